#include "app/src/ui/history/QZHistoryWindowController.h"

#include "app/src/ui/history/QZHistoryCollectionViewItem.h"
#include "app/src/ui/history/QZHistoryOperations.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"
#include "app/src/ui/util/queue/QZQueueManagerBaseLayout.h"
#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/Hushmark/HushmarkPreferences.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Font.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr appkit::Rect kContentRect{0, 0, 760, 520};
constexpr appkit::Size kMinimumSize{720, 320};
constexpr double kToolbarHeight = 52;
constexpr double kControlHeight = 28;
constexpr double kControlSpacing = 8;
constexpr double kSearchFieldWidth = 180;

bool isAtLeastMacOS26() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

struct BarButton {
    const char* actionName;
    const char* title;
    double width;
};

constexpr BarButton kBarButtons[] = {
    {"addFromQueue:", "Add From Queue", 116},
    {"export:", "Export...", 76},
    {"importFromXML:", "Import...", 76},
    {"clear:", "Clear...", 64},
};

} // namespace

// ---- creation ------------------------------------------------------------------

std::shared_ptr<QZHistoryWindowController> QZHistoryWindowController::shared() {
    static auto controller = make();
    return controller;
}

std::shared_ptr<QZHistoryWindowController>
QZHistoryWindowController::make(std::shared_ptr<QZProgressManager> progressManager) {
    return std::shared_ptr<QZHistoryWindowController>(
        new QZHistoryWindowController(std::move(progressManager)));
}

QZHistoryWindowController::QZHistoryWindowController(std::shared_ptr<QZProgressManager> progressManager)
    : _progressManager(std::move(progressManager)),
      _controller(std::make_shared<QZCompletedDownloadsArrayController>()) {}

QZHistoryWindowController::~QZHistoryWindowController() = default;

const std::shared_ptr<QZHistoryWindow>& QZHistoryWindowController::window() {
    if (!_window) {
        _loadWindow();
        _windowDidLoad();
    }
    return _window;
}

void QZHistoryWindowController::showWindow() {
    window()->makeKeyAndOrderFront();
}

// What the interface file holds, then what waking from it does.
void QZHistoryWindowController::_loadWindow() {
    auto self = shared_from_this();
    _window = std::make_shared<QZHistoryWindow>(kContentRect, appkit::Window::defaultStyle() |
                                                                  appkit::WindowStyle::fullSizeContentView);
    _window->setTitle(Localized("History"));
    _window->setFrameAutosaveName(kInterfaceName);
    _window->setMinSize(kMinimumSize);
    _window->setDelegate(self);

    auto content = std::make_shared<appkit::VisualEffectView>(kContentRect);
    _window->setContentView(content);

    _scrollView = std::make_shared<appkit::ScrollView>(kContentRect);
    _collectionView = std::make_shared<QZCompletedDownloadsCollectionView>(kContentRect);
    _collectionView->setIdentifier("history");
    _collectionView->controller = self;
    _collectionView->setSelectable(true);
    _collectionView->setAllowsMultipleSelection(true);
    _collectionView->setDataSource(self);
    _scrollView->setDocumentView(_collectionView);
    content->addSubview(_scrollView);

    _noDownloadsLabel = appkit::TextField::labelWithString(Localized("No Downloads"));
    _noDownloadsLabel->setIdentifier("noDownloads");
    _noDownloadsLabel->setFont(appkit::Font::systemFont(18));
    _noDownloadsLabel->setTextColor(appkit::Color::secondaryLabelColor());
    _noDownloadsLabel->setAlignment(appkit::TextAlignment::center);
    content->addSubview(_noDownloadsLabel);

    _toolbarBackgroundView = std::make_shared<appkit::VisualEffectView>();
    content->addSubview(_toolbarBackgroundView);

    _historyTitleView = std::make_shared<appkit::View>(appkit::Rect{0, 0, 120, kControlHeight});
    auto title = appkit::TextField::labelWithString(Localized("History"));
    title->setFont(appkit::Font::boldSystemFont(15));
    title->setFrame({0, 4, 120, 20});
    _historyTitleView->addSubview(title);

    _searchControlsView = std::make_shared<appkit::View>();
    double x = 0;
    std::weak_ptr<QZHistoryWindowController> weak = self;
    for (const auto& spec : kBarButtons) {
        auto button = appkit::Button::make(Localized(spec.title));
        button->setIdentifier(spec.actionName);
        button->setFrame({x, 0, spec.width, kControlHeight});
        x += spec.width + kControlSpacing;
        _buttons.push_back(button);
        _searchControlsView->addSubview(button);
    }
    button("addFromQueue:")
        ->setTargetAction(self, "addFromQueue:", &QZHistoryWindowController::_showAddFromQueueMenu);
    button("export:")->setTargetAction(self, "export:", &QZHistoryWindowController::exportHistory);
    button("importFromXML:")
        ->setTargetAction(self, "importFromXML:", &QZHistoryWindowController::importFromXML);
    button("clear:")->setTargetAction(self, "clear:", &QZHistoryWindowController::clear);
    _searchField = appkit::SearchField::make(Localized("Search"));
    _searchField->setIdentifier("search");
    _searchField->setFrame({x, 0, kSearchFieldWidth, kControlHeight});
    _searchField->setTargetAction(self, "search:", &QZHistoryWindowController::search);
    _searchControlsView->addSubview(_searchField);
    _searchControlsView->setFrameSize({x + kSearchFieldWidth, kControlHeight});

    _addFromQueueSubmenu = appkit::Menu::make(Localized("Add From Queue"));

    // The front shows the toolbar's views in the window's title bar.
    auto toolbar = std::make_shared<appkit::Toolbar>(kInterfaceName);
    toolbar->setDelegate(self);
    _window->setToolbar(toolbar);

    _layoutContent();

    // awakeFromNib
    _reload();
    localize(*_window, foundation::Bundle::main());
    localize(*_historyTitleView, foundation::Bundle::main());
    localize(*_searchControlsView, foundation::Bundle::main());
}

void QZHistoryWindowController::_windowDidLoad() {
    HMAnalytics::shared()->reportEvent(kOpenEvent);
    localize(*_window, foundation::Bundle::main());
    _window->setTitleVisibility(appkit::WindowTitleVisibility::hidden);

    if (isAtLeastMacOS26()) {
        _toolbarBackgroundView->setHidden(true);
        auto insets = _scrollView->contentInsets();
        insets.top = 8;
        _scrollView->setContentInsets(insets);
        _window->setMovableByWindowBackground(true);
        _window->setStyleMask(_window->styleMask() & ~appkit::WindowStyle::fullSizeContentView);
    } else {
        _window->setTitlebarAppearsTransparent(true);
        _window->setMovableByWindowBackground(true);
    }

    _addFromQueueSubmenu->setDelegate(shared_from_this());

    auto layout = std::make_shared<QZGroupCollectionViewControllerLayout>();
    _collectionView->setCollectionViewLayout(layout);
    layout->awakeFromNib();
    layout->setPreferredColumnWidth(kPreferredColumnWidth);
    layout->setMaximumColumnWidth(kMaximumColumnWidth);

    _collectionView->registerItemClass(QZHistoryCollectionViewItem::reuseIdentifier,
                                       [] { return std::make_shared<QZHistoryCollectionViewItem>(); });
    _collectionView->reloadData();
    _layoutContent();

    _updateAppearance();
    std::weak_ptr<QZHistoryWindowController> weak = weak_from_this();
    _appearanceObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        AppearanceSettingsDidChange, nullptr, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_updateAppearance();
            }
        });

    auto manager = _progressManager ? _progressManager : QZProgressManager::shared();
    manager->addQueueStateObserver(shared_from_this());
}

std::shared_ptr<appkit::Button> QZHistoryWindowController::button(const std::string& actionName) const {
    for (const auto& candidate : _buttons) {
        if (candidate->identifier() == actionName) {
            return candidate;
        }
    }
    return nullptr;
}

// ---- layout --------------------------------------------------------------------

void QZHistoryWindowController::_layoutContent() {
    auto* content = _window ? _window->contentView() : nullptr;
    if (!content) {
        return;
    }
    const appkit::Size size = _window->contentRect().size;
    content->setFrame({0, 0, size.width, size.height});
    const double gridHeight = std::max(0.0, size.height - kToolbarHeight);
    _scrollView->setFrame({0, 0, size.width, gridHeight});
    _toolbarBackgroundView->setFrame({0, gridHeight, size.width, kToolbarHeight});
    const double labelWidth = std::min(size.width, 320.0);
    _noDownloadsLabel->setFrame({(size.width - labelWidth) / 2, gridHeight / 2 - 12, labelWidth, 24});

    // The grid is as tall as its rows (at least the visible height), so the
    // scroll view can show every tile.
    double height = gridHeight;
    if (auto* layout =
            dynamic_cast<appkit::CollectionViewGridLayout*>(_collectionView->collectionViewLayout().get())) {
        _collectionView->setFrame({0, 0, size.width, _collectionView->frame().height()});
        long count = _collectionView->numberOfItemsInSection(0);
        if (count > 0) {
            const appkit::Rect last = layout->frameForItem(static_cast<std::size_t>(count - 1));
            height = std::max(height, last.maxY() + layout->margins().bottom);
        }
    }
    _collectionView->setFrame({0, 0, size.width, height});
}

void QZHistoryWindowController::windowDidResize(appkit::Window&) {
    _layoutContent();
}

// ---- the list ----------------------------------------------------------------------

void QZHistoryWindowController::_reload() {
    // The selection (and the Shift anchor) follow their records, not their
    // places: a reload that puts new records first must not make
    // Command-Delete remove records that were never selected.
    _controller->arrangedObjectsDidChange = nullptr;
    _controller->clearContent();
    _controller->setManagedObjectContext(QZCompletedDownloadsController::shared()->viewContext());
    _controller->setEntityName(QZCompletedDownloadsArrayController::kEntityName);
    std::weak_ptr<QZHistoryWindowController> weak = weak_from_this();
    _controller->arrangedObjectsDidChange = [weak] {
        if (auto self = weak.lock()) {
            self->_arrangedObjectsDidChange();
        }
    };
    _controller->fetch();
}

void QZHistoryWindowController::_arrangedObjectsDidChange() {
    if (!_collectionView) {
        return;
    }
    const auto& arranged = _controller->arrangedObjects();
    // The records selected now, and the anchor's, by identity.
    std::unordered_map<const QZCompletedDownload*, bool> selected;
    const QZCompletedDownload* anchorRecord = nullptr;
    auto recordAt = [this](long item) -> const QZCompletedDownload* {
        return item >= 0 && static_cast<std::size_t>(item) < _shownRecords.size()
                   ? _shownRecords[static_cast<std::size_t>(item)].get()
                   : nullptr;
    };
    for (const auto& path : _collectionView->selectionIndexPaths()) {
        if (auto* record = recordAt(path.item)) {
            selected[record] = true;
        }
    }
    if (const auto& anchor = _collectionView->selectionAnchor()) {
        anchorRecord = recordAt(anchor->item);
    }

    _shownRecords = arranged;
    _collectionView->reloadData();

    appkit::IndexPathSet selection;
    std::optional<appkit::IndexPath> anchor;
    if (!selected.empty() || anchorRecord) {
        for (std::size_t i = 0; i < _shownRecords.size(); ++i) {
            const QZCompletedDownload* record = _shownRecords[i].get();
            if (selected.count(record)) {
                selection.insert({0, static_cast<long>(i)});
            }
            if (record == anchorRecord) {
                anchor = appkit::IndexPath{0, static_cast<long>(i)};
            }
        }
    }
    _collectionView->setSelectionIndexPaths(std::move(selection));
    _collectionView->setSelectionAnchor(anchor);
    _noDownloadsLabel->setHidden(!_shownRecords.empty());
    _layoutContent();
}

long QZHistoryWindowController::numberOfItemsInSection(appkit::CollectionView&, long section) {
    return section == 0 ? static_cast<long>(_shownRecords.size()) : 0;
}

std::shared_ptr<appkit::CollectionViewItem>
QZHistoryWindowController::itemForRepresentedObjectAt(appkit::CollectionView& view,
                                                      const appkit::IndexPath& path) {
    auto item = view.makeItem(QZHistoryCollectionViewItem::reuseIdentifier, path);
    if (item && path.item >= 0 && static_cast<std::size_t>(path.item) < _shownRecords.size()) {
        item->setRepresentedObject(_shownRecords[static_cast<std::size_t>(path.item)]);
    }
    return item;
}

void QZHistoryWindowController::search(appkit::Control&) {
    std::string text = _searchField->stringValue();
    // Not trimmed: a text of spaces searches for spaces.
    _controller->setFilterText(text.empty() ? std::nullopt : std::optional<std::string>(std::move(text)));
}

void QZHistoryWindowController::removeSelection() {
    if (!_collectionView) {
        return;
    }
    std::vector<std::shared_ptr<QZCompletedDownload>> records;
    for (const auto& path : _collectionView->selectionIndexPaths()) {
        if (path.item >= 0 && static_cast<std::size_t>(path.item) < _shownRecords.size()) {
            records.push_back(_shownRecords[static_cast<std::size_t>(path.item)]);
        }
    }
    auto store = QZCompletedDownloadsController::shared();
    for (const auto& record : records) {
        store->removeCompletedDownload(record);
    }
}

void QZHistoryWindowController::clear(appkit::Control&) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("Do you really want to clear all history?"));
    alert->setInformativeText(Localized("This action cannot be undone."));
    addCancelButton(*alert);
    alert->addButton(Localized("Clear"))->setHasDestructiveAction(true);
    if (alert->runModal() == appkit::alertSecondButtonReturn) {
        QZCompletedDownloadsController::shared()->clearAndSave();
        _reload();
    }
}

// ---- add from queue ----------------------------------------------------------------

void QZHistoryWindowController::_showAddFromQueueMenu(appkit::Control& sender) {
    _addFromQueueSubmenu->popUp(nullptr, {0, sender.frame().height()}, &sender);
}

void QZHistoryWindowController::menuWillOpen(appkit::Menu& menu) {
    if (&menu != _addFromQueueSubmenu.get()) {
        return;
    }
    menu.removeAllItems();
    auto add = [](const std::weak_ptr<QZDownloader>& weak) {
        if (auto downloader = weak.lock()) {
            QZCompletedDownloadsController::shared()->addCompletedDownload(*downloader);
        }
    };
    const auto downloaders = QZIntakeEngine::shared().downloaders();
    std::vector<std::weak_ptr<QZDownloader>> listed;
    for (const auto& downloader : downloaders) {
        // A download without a title yet is offered under its link.
        std::string title = downloader->metadata().title.value_or(downloader->url().absoluteString());
        std::weak_ptr<QZDownloader> weak = downloader;
        listed.push_back(weak);
        menu.addItem(QZMenuItem::make(title, std::nullopt, [add, weak](QZMenuItem&) { add(weak); }));
    }
    if (menu.numberOfItems() == 0) {
        menu.addItem(Localized("No Downloads in Queue"));
    } else {
        menu.addSeparator();
        menu.addItem(QZMenuItem::make(Localized("Add All"), std::nullopt, [add, listed](QZMenuItem&) {
            for (const auto& weak : listed) {
                add(weak);
            }
        }));
    }
    menu.update();
}

// ---- toolbar -------------------------------------------------------------------------

std::vector<std::string> QZHistoryWindowController::toolbarDefaultItemIdentifiers(appkit::Toolbar&) {
    return {historyTitle, appkit::ToolbarItem::flexibleSpace, searchControls};
}

std::vector<std::string> QZHistoryWindowController::toolbarAllowedItemIdentifiers(appkit::Toolbar& toolbar) {
    return toolbarDefaultItemIdentifiers(toolbar);
}

std::shared_ptr<appkit::ToolbarItem>
QZHistoryWindowController::toolbarItemForItemIdentifier(appkit::Toolbar&, const std::string& identifier,
                                                        bool) {
    if (identifier == historyTitle) {
        auto item = std::make_shared<appkit::ToolbarItem>(identifier);
        item->setView(_historyTitleView);
        if (isAtLeastMacOS26()) {
            item->setBordered(false);
        }
        return item;
    }
    if (identifier == searchControls) {
        auto item = std::make_shared<appkit::ToolbarItem>(identifier);
        item->setView(_searchControlsView);
        return item;
    }
    return nullptr;
}

// ---- appearance and the queue ------------------------------------------------------

void QZHistoryWindowController::_updateAppearance() {
    if (!_window) {
        return;
    }
    _window->setAppearanceName(std::nullopt);
    if (auto* content = dynamic_cast<appkit::VisualEffectView*>(_window->contentView())) {
        _toolbarBackgroundView->setMaterial(appkit::VisualEffectMaterial::titlebar);
        content->setState(appkit::VisualEffectState::active);
        content->setMaterial(appkit::VisualEffectMaterial::sidebar);
    }
}

void QZHistoryWindowController::queueDidFinishDownload(const std::shared_ptr<QZDownloader>&) {
    _reload();
}
