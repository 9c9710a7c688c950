/*
 * Builds the content of the menu-bar popover in code and fits its height to the queue. loadView
 * makes the views, the menu and the compact queue's controller; viewDidLoad completes the menu,
 * registers the observers and does the first layout. Queue changes lead to _updateContentSize,
 * which derives a height from the tile count and hands it to the popover, while the root view's
 * didResize callback leads to _layoutView, which places the parts. The controller must be owned by
 * a shared_ptr before its view loads, because the callbacks and observer registrations depend on
 * that.
 */
#include "app/src/ui/status_bar_item/QZStatusBarItemPopoverContentViewController.h"

#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/util/progress/QZQueueServices.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZLayoutView.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Color.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <functional>

namespace {

bool isAtLeastMacOS26() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

constexpr double kStatusViewHeight = 27;
constexpr double kAccessoryBarHeight = 32;
constexpr const char* kNoDownloadsImageName = "NoDownloads";

// The popover can be used while another application is active, so actions that open a window call
// this first to keep that window from appearing behind the other application's.
void bringApplicationToFront() {
    appkit::Application::shared()->activate(true);
}

} // namespace

QZStatusBarItemPopoverContentViewController::QZStatusBarItemPopoverContentViewController(
    std::shared_ptr<QZProgressManager> progressManager)
    : _progressManager(progressManager ? std::move(progressManager) : QZProgressManager::shared()) {
    // The first size is that of an empty queue: the status line plus the empty state.
    // _updateContentSize works out the real height once the view is loaded.
    setPreferredContentSize({kWidth, kStatusViewHeight + kEmptyStateHeight});
}

QZStatusBarItemPopoverContentViewController::~QZStatusBarItemPopoverContentViewController() = default;

// ---- the view (what the interface file holds) ---------------------------------------

void QZStatusBarItemPopoverContentViewController::loadView() {
    double height = kStatusViewHeight + kEmptyStateHeight;
    auto root = std::make_shared<QZLayoutView>(appkit::Rect{0, 0, kWidth, height});

    // The compact queue fills the popover; the status line and the bar float
    // over its ends, and its insets keep the tiles clear of them.
    auto scrollView = std::make_shared<appkit::ScrollView>(appkit::Rect{0, 0, kWidth, height});
    auto collectionView = std::make_shared<QZCollectionView>(appkit::Rect({0, 0}, scrollView->frame().size));
    collectionView->setIdentifier("queue");
    auto layout = std::make_shared<QZQueueManagerBase::Layout>();
    collectionView->setCollectionViewLayout(layout);
    // No interface file is unarchived here, so the layout's awakeFromNib has to be called by hand.
    layout->awakeFromNib();
    scrollView->setDocumentView(collectionView);
    // Later siblings draw over earlier ones, so the scroll view goes in first and the empty state,
    // status line and bar lie above it.
    root->addSubview(scrollView);

    auto noDownloads = std::make_shared<appkit::View>(appkit::Rect{0, 0, kWidth, kEmptyStateHeight});
    auto picture = std::make_shared<appkit::ImageView>(std::optional<std::string>(kNoDownloadsImageName));
    // Half of the 80-point picture is taken from the middle of the popover, which centres it.
    // _layoutView repeats this for other widths.
    picture->setFrame({kWidth / 2 - 40, 80, 80, 80});
    picture->registerForDraggedTypes({appkit::PasteboardType::string, appkit::PasteboardType::URL});
    auto hint =
        appkit::TextField::labelWithString(Localized("Drop links here or copy them to add downloads."));
    hint->setFrame({10, kAccessoryBarHeight + 8, kWidth - 20, 32});
    hint->setAlignment(appkit::TextAlignment::center);
    hint->setMaximumNumberOfLines(2);
    noDownloads->addSubview(picture);
    noDownloads->addSubview(hint);
    root->addSubview(noDownloads);

    // The origin is at the bottom left: the status line is placed at the top by subtracting its
    // height, while the accessory bar further down starts at 0.
    auto statusView = std::make_shared<appkit::View>(
        appkit::Rect{0, height - kStatusViewHeight, kWidth, kStatusViewHeight});
    auto menuButton = appkit::Button::withImage("ellipsis.circle");
    menuButton->setTitle(Localized("Menu"));
    menuButton->setAccessibilityLabel(Localized("Menu"));
    // A 22-point button placed 28 points from the right edge leaves a margin of 6, the same margin
    // that _layoutView uses when there is no trailing constraint.
    menuButton->setFrame({kWidth - 28, 3, 22, 22});
    menuButton->setIdentifier("menuButton");
    // The indicator ends at 8 + kWidth - 44, or 36 points from the right edge, which leaves a gap
    // of 8 before the menu button. It stays hidden until link processing begins.
    auto indicator = std::make_shared<appkit::View>(appkit::Rect{8, 0, kWidth - 44, kStatusViewHeight});
    indicator->setHidden(true);
    auto label = appkit::TextField::labelWithString(Localized("Processing Links..."));
    // The spinner takes 16 points and a gap of 6 follows, so the label starts at 22 and fills the
    // rest of the indicator.
    label->setFrame({22, 5, kWidth - 66, 16});
    auto spinner = std::make_shared<appkit::ProgressIndicator>(appkit::Rect{0, 5, 16, 16});
    spinner->setStyle(appkit::ProgressIndicatorStyle::spinning);
    indicator->addSubview(spinner);
    indicator->addSubview(label);
    statusView->addSubview(indicator);
    statusView->addSubview(menuButton);
    root->addSubview(statusView);

    // The bar holds one view with its controls, which newer systems float in glass.
    _accessoryBar =
        std::make_shared<appkit::VisualEffectView>(appkit::Rect{0, 0, kWidth, kAccessoryBarHeight});
    auto barContent = std::make_shared<appkit::View>(appkit::Rect{0, 0, kWidth, kAccessoryBarHeight});
    auto statistics = appkit::TextField::labelWithString({});
    statistics->setFrame({10, 8, kWidth - 50, 16});
    statistics->setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
    auto addButton = HMTooltipButton::make(Localized("Add"));
    addButton->setImageName("plus");
    addButton->setImagePosition(appkit::ImagePosition::imageOnly);
    addButton->setBordered(false);
    addButton->setFrame({kWidth - 30, 5, 22, 22});
    barContent->addSubview(statistics);
    barContent->addSubview(addButton);
    _accessoryBar->addSubview(barContent);
    root->addSubview(_accessoryBar);
    // The content is remembered apart from the bar because it can be moved into a glass view;
    // _layoutView checks its superview to learn where it is.
    _accessoryBarContent = barContent;
    _scrollView = scrollView;

    // These outlets are weak. Until setView() hands the tree over, the local variables here are
    // what keeps the root and its subviews alive.
    _collectionView = collectionView;
    _linkProcessingIndicatorView = indicator;
    _linkProcessingLabel = label;
    _linkProcessingProgressView = spinner;
    _menuButton = menuButton;
    _noDownloadsImageView = picture;
    _noDownloadsView = noDownloads;
    _statusView = statusView;
    _buildMenu();

    // The compact queue's controller, as the interface file makes it: it
    // registers with the progress manager now, before this controller does.
    _queueManager = QZQueueManagerBase::create<QZSimpleRowQueueManager>(_progressManager);
    // The outlets are filled in before awakeFromNib below, so the queue controller wakes with its
    // views in place.
    _queueManager->collectionView = collectionView;
    _queueManager->statisticsLabel = statistics;
    _queueManager->_accessoryView = _accessoryBar;
    _queueManager->_loadFromPasteboardButton = addButton;
    // A weak capture keeps the button's action from extending the life of the queue controller.
    std::weak_ptr<QZSimpleRowQueueManager> queue = _queueManager;
    addButton->setAction("loadFromPasteboard:", [queue](appkit::Control&) {
        if (auto q = queue.lock()) {
            q->loadFromPasteboard();
        }
    });
    _queueManager->awakeFromNib();
    // The first tile shows below the status line.
    scrollView->contentView().scrollToPoint({0, -scrollView->contentInsets().top});

    // The base class supplies the weak pointer, hence the casts in the callbacks. If the
    // controller is gone, the cast of a null pointer is null as well and the callback does
    // nothing.
    std::weak_ptr<appkit::ViewController> weak = weak_from_this();
    menuButton->setAction("showMenu:", [weak](appkit::Control& sender) {
        if (auto self = std::static_pointer_cast<QZStatusBarItemPopoverContentViewController>(weak.lock())) {
            if (auto menu = self->menu()) {
                menu->popUp(nullptr, {0, 0}, &sender);
            }
        }
    });
    root->didResize = [weak] {
        if (auto self = std::static_pointer_cast<QZStatusBarItemPopoverContentViewController>(weak.lock())) {
            self->_layoutView();
        }
    };
    // The view is set last, when the outlets and callbacks are ready. Until then isViewLoaded() is
    // false and _layoutView returns at once.
    setView(root);
}

void QZStatusBarItemPopoverContentViewController::_layoutView() {
    // Asking for view() before it exists would start loading it, so the check comes first.
    if (!isViewLoaded()) {
        return;
    }
    const appkit::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double height = bounds.height();
    if (auto scrollView = _scrollView.lock()) {
        scrollView->setFrame(bounds);
        if (auto collection = _collectionView.lock()) {
            // The collection view is at least as tall as the visible area and keeps a greater
            // height: in a 300-point popover a height of 420 stays, while 200 becomes 300.
            collection->setFrame({0, 0, width, std::max(collection->frame().height(), height)});
        }
    }
    if (auto empty = _noDownloadsView.lock()) {
        // The empty state leaves room for the status line at the top. The lower limit of 0
        // prevents a negative height when the popover is shorter than that line.
        empty->setFrame({0, 0, width, std::max(0.0, height - kStatusViewHeight)});
        if (auto picture = _noDownloadsImageView.lock()) {
            picture->setFrameOrigin({width / 2 - picture->frame().width() / 2, picture->frame().minY()});
        }
    }
    if (auto status = _statusView.lock()) {
        status->setFrame({0, height - kStatusViewHeight, width, kStatusViewHeight});
        if (auto button = _menuButton.lock()) {
            // The constraint exists on macOS 26 and later, where the margin is 8 instead of 6. At
            // a width of 300 a 22-point button then starts at 270 instead of 272.
            const double trailing = _trailingActionButtonConstraint.expired() ? 6 : 8;
            button->setFrameOrigin({width - trailing - button->frame().width(), button->frame().minY()});
        }
        if (auto indicator = _linkProcessingIndicatorView.lock()) {
            indicator->setFrame({8, 0, std::max(0.0, width - 44), kStatusViewHeight});
        }
    }
    if (_accessoryBar) {
        _accessoryBar->setFrame({0, 0, width, kAccessoryBarHeight});
    }
    if (auto content = _accessoryBarContent.lock()) {
        // When the content sits in a glass view, it is the glass that is placed, 10 points in from
        // the left, right and bottom; a width of 300 gives 280. Otherwise the content fills the
        // bar.
        if (auto* glass = dynamic_cast<appkit::GlassEffectView*>(content->superview())) {
            glass->setFrame({10, 10, std::max(0.0, width - 20), content->frame().height()});
        } else {
            content->setFrame({0, 0, width, kAccessoryBarHeight});
        }
    }
}

void QZStatusBarItemPopoverContentViewController::_buildMenu() {
    _ownedMenu = appkit::Menu::make();
    std::weak_ptr<appkit::ViewController> weak = weak_from_this();
    // Makes one item per call. The title is translated here, so callers pass the English key, and
    // the member pointer is called on the controller if it still exists when the item is chosen.
    auto add = [&](const std::string& title, const std::string& actionName,
                   void (QZStatusBarItemPopoverContentViewController::*method)()) {
        return _ownedMenu->addItem(Localized(title), actionName, [weak, method](appkit::MenuItem&) {
            if (auto self =
                    std::static_pointer_cast<QZStatusBarItemPopoverContentViewController>(weak.lock())) {
                ((*self).*method)();
            }
        });
    };
    using C = QZStatusBarItemPopoverContentViewController;
    add("Start Downloads", "start:", &C::start);
    add("Pause All Downloads", "pauseAllDownloaders:", &C::pauseAllDownloaders);
    add("Delayed Start...", "delayedStart:", &C::delayedStart);
    _ownedMenu->addSeparator();
    add("Clear Finished Downloads", "clearFinishedDownloader:", &C::clearFinishedDownloader);
    add("Clear Inactive Downloads", "clearInactiveDownloads:", &C::clearInactiveDownloads);
    _ownedMenu->addSeparator();
    add("Import from File...", "importFromFile:", &C::importFromFile);
    add("History", "showHistory:", &C::showHistory);
    add("User-Guided Extraction", "showUserGuidedExtraction:", &C::showUserGuidedExtraction);
    add("Log In to a Site...", "showLoginBrowser:", &C::showLoginBrowser);
    _ownedMenu->addSeparator();
    add("Settings...", "preferences:", &C::preferences);
    // This item is kept in a member, so it can be reached later without searching the menu by its
    // title.
    _checkForUpdatesMenuItem = add("Check for Updates...", "checkForUpdates:", &C::checkForUpdates);
    add("Release Notes", "showReleaseNotes:", &C::showReleaseNotes);
    add("Help", "showHelp:", &C::showHelp);
    add("Support...", "showSupport:", &C::showSupport);
    add("About Kestro", "aboutKestro:", &C::aboutKestro);
    add("Quit Kestro", "quit:", &C::quit);
    // _menu is a weak outlet; _ownedMenu is what keeps the menu alive.
    _menu = _ownedMenu;
}

// Runs after loadView and relies on the outlets and the menu made there. The layout and size steps
// come last, once the column count and the button's margin are settled.
void QZStatusBarItemPopoverContentViewController::viewDidLoad() {
    appkit::ViewController::viewDidLoad();
    localize(*view(), foundation::Bundle::main());

    // The debug submenu goes before the menu's last three items.
    if (auto menu = _menu.lock()) {
        auto debugItem = appkit::MenuItem::make(Localized("Debug"));
        debugItem->setSubmenu(QZQueueServices::debugMenu());
        // The position is worked out anew for each insertion, so the three new items keep their
        // order. The 19 items from _buildMenu give positions 16, 17 and 18, which puts the
        // separator, Debug and the second separator just before Support. A menu of fewer than
        // three items takes them at the front.
        auto at = [&] { return menu->numberOfItems() >= 3 ? menu->numberOfItems() - 3 : 0; };
        menu->insertItem(appkit::MenuItem::separatorItem(), at());
        menu->insertItem(debugItem, at());
        menu->insertItem(appkit::MenuItem::separatorItem(), at());
    }
    if (auto button = _menuButton.lock()) {
        button->setContentTintColor(darker(appkit::Color::controlAccentColor(), 0.25));
    }
    // Drops on the picture reach the view beneath it.
    if (auto picture = _noDownloadsImageView.lock()) {
        picture->unregisterDraggedTypes();
    }
    if (auto empty = _noDownloadsView.lock()) {
        if (_progressManager->engine()->numberOfDownloaders() >= 1) {
            empty->setHidden(true);
        }
    }
    // shared_from_this() needs an owning shared_ptr, so a controller made on the stack could not
    // load its view.
    auto self = std::static_pointer_cast<QZStatusBarItemPopoverContentViewController>(shared_from_this());
    _progressManager->addLinkProcessingProgressObserver(self);
    _progressManager->addQueueStateObserver(self);
    if (auto collection = _collectionView.lock()) {
        if (auto layout =
                std::dynamic_pointer_cast<QZQueueManagerBase::Layout>(collection->collectionViewLayout())) {
            // The layout class is shared with the queue controller base, so the single column of
            // the popover is set here on this instance.
            layout->setMaximumNumberOfColumns(1);
        }
    }
    if (isAtLeastMacOS26()) {
        if (auto button = _menuButton.lock()) {
            auto constraint = std::make_shared<appkit::LayoutConstraint>(
                button.get(), appkit::LayoutAttribute::trailing, button->superview(),
                appkit::LayoutAttribute::trailing, -8);
            if (button->superview()) {
                button->superview()->addConstraint(constraint);
            }
            // The outlet is weak and the superview owns the constraint. Without a superview it
            // expires when this block ends, and _layoutView falls back to the margin of 6.
            _trailingActionButtonConstraint = constraint;
            button->setFrameOrigin({kWidth - 8 - button->frame().width(), button->frame().origin.y});
        }
    }
    _layoutView();
    _updateContentSize();
}

void QZStatusBarItemPopoverContentViewController::viewWillAppear() {
    appkit::ViewController::viewWillAppear();
    if (auto picture = _noDownloadsImageView.lock()) {
        picture->unregisterDraggedTypes();
    }
    // The size is worked out again at each appearance, so the popover opens at a height that fits
    // the current queue.
    _updateContentSize();
}

// ---- size ------------------------------------------------------------------------------

void QZStatusBarItemPopoverContentViewController::_updateContentSize() {
    // Room kept above and below the tiles. Systems with glass use 29 at the top and the bar's
    // height plus 14 at the bottom, so a 32-point bar gives 46; older ones use 27 and 32.
    bool glass = isAtLeastMacOS26();
    double top = glass ? 29 : 27;
    double bottom = glass ? (_accessoryBar ? _accessoryBar->frame().height() : kAccessoryBarHeight) + 14 : 32;
    auto collection = _collectionView.lock();
    auto layout =
        collection ? std::dynamic_pointer_cast<QZQueueManagerBase::Layout>(collection->collectionViewLayout())
                   : nullptr;
    // A maximum item height of 0 is taken as a layout that has not been worked out yet, so it is
    // refreshed before its line spacing is read.
    if (layout && layout->maximumItemSize().height == 0) {
        layout->__invalidateLayout();
    }
    long n = collection ? collection->numberOfItemsInSection(0) : 0;
    double h = QZQueueManagerBase::Layout::tileHeight();
    double spacing = layout ? layout->minimumLineSpacing() : 0;
    // The spacing is counted once per tile, including the last. Three tiles of 60 points with a
    // spacing of 2 would give 186, and with 27 above and 32 below a height of 245 before the limit
    // is applied.
    double list = (h + spacing) * static_cast<double>(n);
    double height = 0;
    auto empty = _noDownloadsView.lock();
    // The list height is 0 when there are no tiles, and this selects the empty state with its
    // fixed height.
    if (list != 0) {
        height = top + list + bottom;
        if (empty) {
            empty->setHidden(true);
        }
    } else {
        height = top + kEmptyStateHeight;
        if (empty) {
            empty->setHidden(false);
        }
    }
    // A longer queue stops growing the popover at this limit, and the remaining tiles are reached
    // by scrolling.
    height = std::min(height, kMaximumHeight);
    _contentHeight = height;
    // The view's frame is set directly while it is in no window. Once it is in one, the new size
    // goes through the popover below.
    if (isViewLoaded() && !view()->window()) {
        appkit::Rect frame = view()->frame();
        view()->setFrame({frame.origin, {frame.width(), height}});
    }
    if (auto popover = enclosingPopover.lock()) {
        double width = popover->contentSize().width;
        // The popover's own width is kept, since just the height depends on the queue. A popover
        // without a width yet takes that of the view.
        if (width == 0 && isViewLoaded()) {
            width = view()->frame().width();
        }
        // Animation is switched on before the size changes, so that this change is animated.
        popover->setAnimates(true);
        popover->setContentSize({width, height});
    }
}

void QZStatusBarItemPopoverContentViewController::_updateEmptyState() {
    if (auto empty = _noDownloadsView.lock()) {
        // Uses the engine's count, whereas _updateContentSize goes by the items of the collection
        // view.
        empty->setHidden(_progressManager->engine()->numberOfDownloaders() >= 1);
    }
}

// ---- observers ---------------------------------------------------------------------------

void QZStatusBarItemPopoverContentViewController::linkProcessingDidBegin() {
    // Each effect started below has its counterpart in linkProcessingDidEnd, so an addition here
    // needs one there too.
    _showingLinkProcessing = true;
    if (auto bar = _linkProcessingIndicatorView.lock()) {
        QZViewAnimation::of(*bar)->showWithFadeIn();
    }
    if (auto label = _linkProcessingLabel.lock()) {
        QZViewAnimation::of(*label)->startPulsating();
    }
    if (auto spinner = _linkProcessingProgressView.lock()) {
        spinner->startAnimation();
    }
    // The picture pulsates along with the label, which shows the activity in the empty state as
    // well as in the status line.
    if (auto picture = _noDownloadsImageView.lock()) {
        QZViewAnimation::of(*picture)->startPulsating();
    }
}

void QZStatusBarItemPopoverContentViewController::linkProcessingDidEnd(
    const std::vector<QZDownloadsController::ProcessedURL>&) {
    // Undoes the steps of linkProcessingDidBegin in the same order. The list of processed links is
    // not used, so the status line ends the same way whatever came of them.
    _showingLinkProcessing = false;
    if (auto bar = _linkProcessingIndicatorView.lock()) {
        QZViewAnimation::of(*bar)->hideWithFadeOut();
    }
    if (auto label = _linkProcessingLabel.lock()) {
        QZViewAnimation::of(*label)->stopPulsating();
    }
    if (auto spinner = _linkProcessingProgressView.lock()) {
        spinner->stopAnimation();
    }
    if (auto picture = _noDownloadsImageView.lock()) {
        QZViewAnimation::of(*picture)->stopPulsating();
    }
}

void QZStatusBarItemPopoverContentViewController::queueDidAddDownloader(
    const std::shared_ptr<QZDownloader>&) {
    // The order matters for the empty state: both calls set its visibility, and the second one,
    // based on the engine's count, has the last word.
    _updateContentSize();
    _updateEmptyState();
}

void QZStatusBarItemPopoverContentViewController::queueDidRemoveDownloader(
    const std::shared_ptr<QZDownloader>&) {
    // As with an addition, the size step comes first and the engine's count then decides whether
    // the empty state shows.
    _updateContentSize();
    _updateEmptyState();
}

// ---- actions ------------------------------------------------------------------------------

void QZStatusBarItemPopoverContentViewController::_closePopover() {
    // The popover is held weakly, so this does nothing once it is gone or when none was set.
    if (auto popover = enclosingPopover.lock()) {
        popover->close();
    }
}

void QZStatusBarItemPopoverContentViewController::start() {
    _progressManager->engine()->startDownloads();
}

void QZStatusBarItemPopoverContentViewController::pauseAllDownloaders() {
    auto& engine = *_progressManager->engine();
    // With no download in progress the engine is not asked to pause anything.
    if (engine.numberOfDownloadersInProgress() > 0) {
        engine.pauseAllDownloaders();
    }
}

void QZStatusBarItemPopoverContentViewController::delayedStart() {
    bringApplicationToFront();
    QZQueueServices::run(QZQueueServices::delayedStart);
}

void QZStatusBarItemPopoverContentViewController::clearFinishedDownloader() {
    auto& engine = *_progressManager->engine();
    std::vector<std::shared_ptr<QZDownloader>> finished;
    for (const auto& downloader : engine.downloaders()) {
        // A download can be in the finished state and still carry an error. Such a download stays
        // in the queue, where the user can see it: of two finished ones, one with an error, one is
        // removed.
        if (downloader->state() == QZDownloader::State::finished && !downloader->error()) {
            finished.push_back(downloader);
        }
    }
    // The matches are collected first and removed in a single call, so the queue is not changed
    // while the loop walks it. With no match the engine is not called.
    if (!finished.empty()) {
        engine.removeDownloaders(finished);
    }
}

void QZStatusBarItemPopoverContentViewController::clearInactiveDownloads() {
    // Goes straight to the service: the popover stays as it is and the application is not
    // activated from here.
    QZQueueServices::run(QZQueueServices::clearInactiveDownloads);
}

void QZStatusBarItemPopoverContentViewController::importFromFile() {
    QZQueueServices::run(QZQueueServices::importFromFile);
}

void QZStatusBarItemPopoverContentViewController::showHistory() {
    QZQueueServices::run(QZQueueServices::showHistory);
}

void QZStatusBarItemPopoverContentViewController::showUserGuidedExtraction() {
    // The popover is closed before the application comes forward and the service runs, so it does
    // not stay open beside what the service shows.
    _closePopover();
    bringApplicationToFront();
    QZQueueServices::run(QZQueueServices::showUserGuidedExtraction);
}

void QZStatusBarItemPopoverContentViewController::preferences() {
    bringApplicationToFront();
    QZQueueServices::run(QZQueueServices::showPreferences);
}

void QZStatusBarItemPopoverContentViewController::checkForUpdates() {
    QZQueueServices::run(QZQueueServices::checkForUpdates);
}

void QZStatusBarItemPopoverContentViewController::showReleaseNotes() {
    QZQueueServices::run(QZQueueServices::showReleaseNotes);
}

void QZStatusBarItemPopoverContentViewController::showHelp() {
    // Help opens through the help book manager and not through QZQueueServices, with the page name
    // and its extension passed separately.
    HelpBookManager::shared()->openPage("index", "html");
}

void QZStatusBarItemPopoverContentViewController::showSupport() {
    // Takes the same order as showUserGuidedExtraction: close, activate, then run the service.
    _closePopover();
    bringApplicationToFront();
    QZQueueServices::run(QZQueueServices::showSupport);
}

void QZStatusBarItemPopoverContentViewController::showLoginBrowser() {
    bringApplicationToFront();
    QZQueueServices::run(QZQueueServices::showLoginBrowser);
}

void QZStatusBarItemPopoverContentViewController::aboutKestro() {
    bringApplicationToFront();
    QZQueueServices::run(QZQueueServices::aboutKestro);
}

void QZStatusBarItemPopoverContentViewController::quit() {
    // Uses the application's regular termination, in which AppKit lets the application delegate
    // delay or cancel the quit.
    appkit::Application::shared()->terminate();
}
