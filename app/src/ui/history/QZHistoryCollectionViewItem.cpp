/*
 * Shows one history record as a tile with a thumbnail, two lines of text, a row of action buttons
 * and a selection layer that takes the clicks. loadView builds and stacks the views, viewDidLoad
 * connects their actions and fills them, and setting a represented object refreshes them. A click
 * on the selection layer rewrites the grid's selection set, while the buttons act on the tile's
 * own record, looked up at the moment of the click.
 */
#include "app/src/ui/history/QZHistoryCollectionViewItem.h"

#include "app/src/ui/history/QZCompletedDownload+ShowInFinder.h"
#include "app/src/ui/history/QZCompletedDownloadsCollectionView.h"
#include "app/src/ui/main_window/table_view/QZTileAppearance.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"

#include <algorithm>
#include <functional>

namespace {

constexpr appkit::Rect kDefaultTileFrame{0, 0, 300, 96};
constexpr double kPadding = 8;
constexpr double kTitleHeight = 18;
constexpr double kSubtitleHeight = 14;
constexpr double kButtonSize = 20;
constexpr double kButtonSpacing = 4;

// The root view: a QZView that lays the tile out again whenever it is resized.
class TileRootView final : public QZView {
public:
    explicit TileRootView(appkit::Rect frame) : QZView(frame) {}
    std::function<void()> didResize;
    void setFrame(appkit::Rect frame) override {
        // Compared before the base call replaces the old frame; a tile that only moves is not laid
        // out again.
        bool resized = frame.size != this->frame().size;
        QZView::setFrame(frame);
        if (resized && didResize) {
            didResize();
        }
    }
};

bool isAtLeastMacOS26() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

// The view and everything below it, depth first (the kit's view crawler).
void forEachView(appkit::View& view, const std::function<void(appkit::View&)>& body) {
    body(view);
    for (const auto& subview : view.subviews()) {
        forEachView(*subview, body);
    }
}

// A web page the browser may open: http or https with a host.
bool isWebPage(const foundation::URL& url) {
    auto scheme = url.scheme();
    if (!scheme) {
        return false;
    }
    // Folded to lower case first, so a scheme written in capitals is accepted too.
    std::string lower = *scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    auto host = url.host();
    return (lower == "http" || lower == "https") && host && !host->empty();
}

// One row of the button table. actionName doubles as the button's identifier, title is the text
// localized for both tooltip and accessibility label, and method is the handler called on the
// tile.
struct ActionButton {
    const char* actionName;
    const char* symbolName;
    const char* title;
    void (QZHistoryCollectionViewItem::*method)(appkit::Control&);
};

// Row order is the left-to-right order on the tile. viewDidLoad pairs rows and buttons by index,
// so loadView must create exactly one button per row, in this order.
constexpr ActionButton kActionButtons[] = {
    {"copyDownloadURL:", "link", "Copy Link", &QZHistoryCollectionViewItem::copyDownloadURL},
    {"openInBrowser:", "safari", "Open in Browser", &QZHistoryCollectionViewItem::openInBrowser},
    {"redownload:", "arrow.down.circle", "Download Again", &QZHistoryCollectionViewItem::redownload},
    {"showInFinder:", "magnifyingglass", "Show in Finder", &QZHistoryCollectionViewItem::showInFinder},
    {"remove:", "trash", "Remove from History", &QZHistoryCollectionViewItem::remove},
};

} // namespace

// ---- selection view ----------------------------------------------------------

void QZHistoryCollectionViewItem::SelectionView::draw(appkit::GraphicsContext& context, appkit::Rect) {
    if (!isSelected) {
        return;
    }
    // Stroked inside its outline: the path runs half a line width in.
    const double inset = kOutlineWidth / 2;
    // This is the radius at the stroke's outer edge, so the path in the middle of the stroke gets
    // it less the inset. With an outline width of 4 and a thumbnail radius of 5, the inset is 2,
    // the outer radius 7 and the path radius 5.
    double radius = QZThumbnailImageView::cornerRadius() + 2;
    context.strokeRoundedRect(bounds().insetBy(inset, inset), std::max(0.0, radius - inset),
                              appkit::Color::controlAccentColor(), kOutlineWidth);
}

// The click is the control's own: it goes no further up the responder chain.
void QZHistoryCollectionViewItem::SelectionView::mouseDown(const appkit::Event&) {
    if (appkit::Window* w = window()) {
        // The grid takes the keyboard so its delete keys work after the click.
        for (appkit::View* v = superview(); v; v = v->superview()) {
            if (auto* grid = dynamic_cast<QZCompletedDownloadsCollectionView*>(v)) {
                w->makeFirstResponder(grid);
                break;
            }
        }
    }
    // Sent after the change of focus, and also when no window or grid was found.
    sendAction();
}

// ---- tile ----------------------------------------------------------------------

std::shared_ptr<QZHistoryCollectionViewItem> QZHistoryCollectionViewItem::_self() {
    return std::static_pointer_cast<QZHistoryCollectionViewItem>(shared_from_this());
}

std::shared_ptr<QZCompletedDownload> QZHistoryCollectionViewItem::completedDownload() const {
    // The pointer form of any_cast gives null instead of throwing when the object is empty or of
    // another type. The type must match exactly: a shared_ptr to a const record would not be
    // found.
    if (const auto* record = std::any_cast<std::shared_ptr<QZCompletedDownload>>(&representedObject())) {
        return *record;
    }
    return nullptr;
}

// Only creates and stacks the views. viewDidLoad relies on all of them being there when it sets
// targets, frames and contents.
void QZHistoryCollectionViewItem::loadView() {
    auto root = std::make_shared<TileRootView>(kDefaultTileFrame);
    root->setAccessibilityIdentifier(kInterfaceName);
    root->setBackgroundColor(appkit::Color(0.12, 0.12, 0.12, 1));

    _thumbnailImageView = std::make_shared<QZThumbnailImageView>();
    _thumbnailImageView->setAllowsActions(false);
    _titleLabel = std::make_shared<QZDownloadTitleTextField>();
    _titleLabel->setFont(appkit::Font::boldSystemFont(appkit::Font::systemFontSize()));
    _titleLabel->setTextColor(appkit::Color::white());
    _titleLabel->setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
    _hostLabel = appkit::TextField::labelWithString({});
    _hostLabel->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    _hostLabel->setTextColor(appkit::Color(1, 1, 1, 0.7));
    _hostLabel->setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
    _selectionView = std::make_shared<SelectionView>();
    _selectionView->setAccessibilityIdentifier(SelectionView::kClassName);

    root->addSubview(_thumbnailImageView);
    root->addSubview(_titleLabel);
    root->addSubview(_hostLabel);
    // Above the texts (it takes the clicks), below the buttons.
    root->addSubview(_selectionView);
    for (const auto& spec : kActionButtons) {
        auto button = appkit::Button::withImage(spec.symbolName);
        button->setBordered(false);
        button->setImagePosition(appkit::ImagePosition::imageOnly);
        button->setToolTip(Localized(spec.title));
        button->setAccessibilityLabel(Localized(spec.title));
        button->setIdentifier(spec.actionName);
        _actionButtons.push_back(button);
        root->addSubview(button);
    }
    // The tile owns the root view and the root view owns this callback, so a strong pointer in it
    // would keep both alive for good.
    std::weak_ptr<appkit::ViewController> weak = weak_from_this();
    root->didResize = [weak] {
        if (auto self = std::static_pointer_cast<QZHistoryCollectionViewItem>(weak.lock())) {
            self->layoutTile();
        }
    };
    setView(root);
}

void QZHistoryCollectionViewItem::viewDidLoad() {
    appkit::CollectionViewItem::viewDidLoad();
    auto root = std::static_pointer_cast<QZView>(view());
    root->setCornerRadius(isAtLeastMacOS26() ? 12 : 5);
    // Reaches the views that exist now; a subview added later has to be given the appearance
    // separately.
    forEachView(*root, [](appkit::View& v) {
        v.setAppearanceName(std::string(QZTileAppearance::kVibrantDarkAppearanceName));
    });

    auto self = _self();
    _selectionView->setTargetAction(self, "toggleSelection:", &QZHistoryCollectionViewItem::toggleSelection);
    for (std::size_t i = 0; i < std::size(kActionButtons); ++i) {
        _actionButtons[i]->setTargetAction(self, kActionButtons[i].actionName, kActionButtons[i].method);
    }
    layoutTile();
    // A record set before the view was loaded could not be shown then, so it is filled in here.
    _updateUI();
}

void QZHistoryCollectionViewItem::layoutTile() {
    if (!isViewLoaded()) {
        return;
    }
    const auto b = view()->bounds();
    // The thumbnail is 16:9 at full height but at most half the tile. On the default 300 by 96
    // tile, 96 * 16 / 9 is about 171, so the limit of 150 applies; the texts then start at x 158
    // and are 134 wide.
    const double thumbnailWidth = std::min(b.height() * 16 / 9, b.width() / 2);
    _thumbnailImageView->setFrame({0, 0, thumbnailWidth, b.height()});
    const double x = thumbnailWidth + kPadding;
    const double width = std::max(0.0, b.width() - x - kPadding);
    // Heights count from the bottom edge. On a 96 high tile the title sits at 96 - 8 - 18 = 70 and
    // the second line at 70 - 14 - 2 = 54, clear of the buttons, which reach from 4 to 24.
    const appkit::Rect title{x, b.height() - kPadding - kTitleHeight, width, kTitleHeight};
    _titleLabel->setFrame(title);
    _hostLabel->setFrame({x, title.minY() - kSubtitleHeight - 2, width, kSubtitleHeight});
    _selectionView->setFrame(b);
    // Each button moves the next one on by 24. From x 158 the five start at 158, 182, 206, 230 and
    // 254, and the last ends at 274, inside the default width of 300.
    double buttonX = x;
    for (const auto& button : _actionButtons) {
        button->setFrame({buttonX, kPadding / 2, kButtonSize, kButtonSize});
        buttonX += kButtonSize + kButtonSpacing;
    }
}

// Looks for the identifier that loadView gave each button, so the result is null for an unknown
// name and also before the view is loaded.
std::shared_ptr<appkit::Button>
QZHistoryCollectionViewItem::actionButton(const std::string& actionName) const {
    for (const auto& button : _actionButtons) {
        if (button->identifier() == actionName) {
            return button;
        }
    }
    return nullptr;
}

void QZHistoryCollectionViewItem::setRepresentedObject(std::any object) {
    // The base class must store the object first, because _updateUI reads the record back through
    // representedObject().
    appkit::CollectionViewItem::setRepresentedObject(std::move(object));
    _updateUI();
}

void QZHistoryCollectionViewItem::setSelected(bool selected) {
    appkit::CollectionViewItem::setSelected(selected);
    if (isViewLoaded()) {
        // A plain field that does not redraw by itself, hence the explicit setNeedsDisplay.
        _selectionView->isSelected = isSelected();
        _selectionView->setNeedsDisplay();
    }
}

std::optional<std::string> QZHistoryCollectionViewItem::host(const QZCompletedDownload& record) {
    // The referer takes precedence. The website address is used only when there is no referer at
    // all: a referer without a host gives no host rather than falling back.
    std::optional<foundation::URL> url = record.refererURL;
    if (!url) {
        url = foundation::URL::make(record.originalWebSiteURLString.value_or(""));
    }
    if (!url) {
        return std::nullopt;
    }
    auto host = url->host();
    if (!host || host->empty()) {
        return std::nullopt;
    }
    return host;
}

// The date is always the first part; host and picture size join only when known. A size needs both
// sides to be at least 1, so 1920 by 1080 adds "1920x1080" and 1920 by 0 adds nothing.
std::string QZHistoryCollectionViewItem::subtitle(const QZCompletedDownload& record) {
    std::vector<std::string> parts;
    parts.push_back(foundation::DateFormatter::localizedString(record.date,
                                                               foundation::DateFormatter::Style::shortStyle,
                                                               foundation::DateFormatter::Style::shortStyle));
    if (auto h = host(record)) {
        parts.push_back(*h);
    }
    if (record.width >= 1 && record.height >= 1) {
        parts.push_back(std::to_string(record.width) + "x" + std::to_string(record.height));
    }
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) {
            text += kSubtitleSeparator;
        }
        text += part;
    }
    return text;
}

void QZHistoryCollectionViewItem::_updateUI() {
    auto record = completedDownload();
    // Labels and image view do not exist before loadView, so filling needs both a record and a
    // loaded view; whichever arrives second triggers it.
    if (!record || !isViewLoaded()) {
        return;
    }
    _thumbnailImageView->setImage(record->previewImage());
    _titleLabel->setStringValue(record->title);
    _hostLabel->setStringValue(subtitle(*record));
}

// ---- selection -----------------------------------------------------------------

// The selection set of the collection view is the one state: the outlines
// follow it, so what Command-Delete removes is what the user sees outlined.
void QZHistoryCollectionViewItem::toggleSelection(appkit::Control&) {
    appkit::CollectionView* grid = collectionView();
    if (!grid) {
        return;
    }
    auto path = grid->indexPath(*this);
    if (!path) {
        return;
    }
    auto* historyGrid = dynamic_cast<QZCompletedDownloadsCollectionView*>(grid);
    appkit::IndexPathSet selection = grid->selectionIndexPaths();
    const bool command = appkit::Event::isCommandKeyDown();
    const bool shift = appkit::Event::isShiftKeyDown();
    // Command flips this tile alone and wins over Shift when both are held. Shift with nothing
    // selected has no range to extend, so it takes the same path and selects the tile.
    if (command || (shift && selection.empty())) {
        if (!selection.erase(*path)) {
            selection.insert(*path);
        }
    } else if (shift) {
        std::optional<appkit::IndexPath> anchor = historyGrid ? historyGrid->selectionAnchor() : std::nullopt;
        // The anchor can outlive its tile: with 5 items left, an anchor at item 7 is refused. The
        // first selected path then stands in, and there is one, because an empty selection went
        // into the branch above.
        if (!anchor || anchor->item >= grid->numberOfItemsInSection(anchor->section)) {
            anchor = *selection.begin();
        }
        // A Shift-click on the anchor itself takes that tile out of the selection.
        if (*anchor == *path) {
            selection.erase(*path);
        } else {
            // Ordered so the range works in both directions: anchor 6 and a click on 3 add items 3
            // to 6. Tiles already selected outside the range stay selected.
            long from = std::min(anchor->item, path->item);
            long to = std::max(anchor->item, path->item);
            for (long item = from; item <= to; ++item) {
                selection.insert({path->section, item});
            }
        }
    } else {
        // A plain click leaves exactly this tile selected, even if it was one of several before.
        selection = {*path};
    }
    grid->setSelectionIndexPaths(std::move(selection));
    if (historyGrid) {
        // Moved by every click that gets this far, Shift-clicks included. After a click on 2 and a
        // Shift-click on 5, a Shift-click on 8 adds 5 to 8.
        historyGrid->setSelectionAnchor(*path);
    }
}

// ---- record actions --------------------------------------------------------------

void QZHistoryCollectionViewItem::copyDownloadURL(appkit::Control&) {
    auto record = completedDownload();
    if (!record || !record->originalWebSiteURLString) {
        return;
    }
    auto& pasteboard = appkit::Pasteboard::general();
    // Cleared only after the checks above, so a record without an address leaves the user's
    // clipboard as it was.
    pasteboard.clearContents();
    pasteboard.declareTypes({appkit::PasteboardType::string});
    pasteboard.setString(*record->originalWebSiteURLString, appkit::PasteboardType::string);
    QZSystemNotificationCenter::shared()->showNotification(QZSystemNotification::makeConfirmation(
        Localized("Copied"), std::nullopt, foundation::makeUUIDString()));
}

void QZHistoryCollectionViewItem::openInBrowser(appkit::Control&) {
    auto record = completedDownload();
    if (!record) {
        return;
    }
    auto url = foundation::URL::make(record->originalWebSiteURLString.value_or(""));
    // Only a web page goes to the browser; a stored address of another kind
    // could name a local program or file.
    if (url && isWebPage(*url)) {
        appkit::Workspace::shared().open(*url);
    }
}

void QZHistoryCollectionViewItem::redownload(appkit::Control&) {
    auto record = completedDownload();
    if (!record || !record->originalWebSiteURLString) {
        return;
    }
    auto url = foundation::URL::make(*record->originalWebSiteURLString);
    if (!url) {
        return;
    }
    // The stored website address goes in as a new link; the existing record is not changed here.
    QZIntakeEngine::shared().processLinks({*url}, std::nullopt,
                                          QZDownloader::PostProcessingOption::followPreference);
}

void QZHistoryCollectionViewItem::showInFinder(appkit::Control&) {
    // The leading :: in the call selects the free function; the plain name would find this method,
    // which takes a control and not a record.
    if (auto record = completedDownload()) {
        ::showInFinder(*record);
    }
}

void QZHistoryCollectionViewItem::remove(appkit::Control&) {
    if (auto record = completedDownload()) {
        // Concerns this tile's record only, whatever is selected in the grid. The local strong
        // reference keeps the record alive through the call, even if the tile loses its
        // represented object meanwhile.
        QZCompletedDownloadsController::shared()->removeCompletedDownload(record);
    }
}
