#pragma once
// The history window over the engine's store of completed downloads: a grid
// of tiles, newest first, searchable by title or page address; records can
// be removed one by one, by selection (Command-Delete, Forward Delete) or all
// at once, downloads of the queue added by hand, and the whole history
// exported to or imported from an XML file. The window follows the queue:
// whenever a download finishes it reloads, so the new record shows at once.
//
// One controller for the life of the process (shared(), made on first use);
// callers bring its window to the front with showWindow(). The window and its
// views are built the first time they are needed (window() or showWindow());
// only then does the controller register with the progress manager.
//
// Files: this one (window, grid, search, removal, clearing, the
// add-from-queue menu, the toolbar), +ExportImport (the actions and sheets of
// export and import) and QZHistoryOperations (their background work).
#include "app/src/ui/history/QZCompletedDownloadsArrayController.h"
#include "app/src/ui/history/QZCompletedDownloadsCollectionView.h"
#include "app/src/ui/history/QZHistoryWindow.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"
#include "interfaces/QZCoreUI/QZOperationProgressWindowController.h"
#include "interfaces/QZCoreUI/QZProgressableOperation.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/CollectionView.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/SearchField.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/VisualEffectView.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <string>
#include <vector>

class QZHistoryWindowController final : public appkit::MenuDelegate,
                                        public appkit::ToolbarDelegate,
                                        public appkit::WindowDelegate,
                                        public appkit::CollectionViewDataSource,
                                        public QZQueueStateObserver,
                                        public QZProgressableOperationDelegate,
                                        public std::enable_shared_from_this<QZHistoryWindowController> {
public:
    class OperationBase;
    class ExportOperation;
    class ImportOperation;

    static constexpr const char* kInterfaceName = "QZHistoryWindowController";
    static constexpr const char* historyTitle = "historyTitle";
    static constexpr const char* searchControls = "searchControls";
    static constexpr const char* kOpenEvent = "kestro.history.open";
    static constexpr const char* kExportFileName = "Kestro History Export.xml";
    static constexpr double kPreferredColumnWidth = 300;
    static constexpr double kMaximumColumnWidth = 600;

    // The one controller, made on first use.
    [[nodiscard]] static std::shared_ptr<QZHistoryWindowController> shared();
    // A controller of its own (tests); a null manager means QZProgressManager::shared().
    [[nodiscard]] static std::shared_ptr<QZHistoryWindowController>
    make(std::shared_ptr<QZProgressManager> progressManager = nullptr);
    ~QZHistoryWindowController() override;
    QZHistoryWindowController(const QZHistoryWindowController&) = delete;
    QZHistoryWindowController& operator=(const QZHistoryWindowController&) = delete;

    // The window, built on first use.
    [[nodiscard]] const std::shared_ptr<QZHistoryWindow>& window();
    [[nodiscard]] bool isWindowLoaded() const { return _window != nullptr; }
    // showWindow(nil): builds the window when needed and brings it to the front.
    void showWindow();

    // Actions.
    void search(appkit::Control& sender);
    void clear(appkit::Control& sender);
    void exportHistory(appkit::Control& sender); // export(_:)
    void importFromXML(appkit::Control& sender);
    // Removes the selected records (the grid's delete keys).
    void removeSelection();

    // The records shown, in order.
    [[nodiscard]] const std::vector<std::shared_ptr<QZCompletedDownload>>& arrangedObjects() const {
        return _controller->arrangedObjects();
    }

    // Outlets.
    [[nodiscard]] const std::shared_ptr<appkit::Menu>& addFromQueueSubmenu() const {
        return _addFromQueueSubmenu;
    }
    [[nodiscard]] const std::shared_ptr<appkit::TextField>& noDownloadsLabel() const {
        return _noDownloadsLabel;
    }
    [[nodiscard]] const std::shared_ptr<QZCompletedDownloadsArrayController>& controller() const {
        return _controller;
    }
    [[nodiscard]] const std::shared_ptr<appkit::SearchField>& searchField() const { return _searchField; }
    [[nodiscard]] const std::shared_ptr<QZCompletedDownloadsCollectionView>& collectionView() const {
        return _collectionView;
    }
    [[nodiscard]] const std::shared_ptr<appkit::VisualEffectView>& toolbarBackgroundView() const {
        return _toolbarBackgroundView;
    }
    [[nodiscard]] const std::shared_ptr<appkit::View>& historyTitleView() const { return _historyTitleView; }
    [[nodiscard]] const std::shared_ptr<appkit::View>& searchControlsView() const {
        return _searchControlsView;
    }
    [[nodiscard]] const std::shared_ptr<appkit::ScrollView>& scrollView() const { return _scrollView; }
    // The controls of the search bar, by action name ("clear:", "export:",
    // "importFromXML:", "addFromQueue:").
    [[nodiscard]] std::shared_ptr<appkit::Button> button(const std::string& actionName) const;
    [[nodiscard]] const std::shared_ptr<QZOperationProgressWindowController>&
    operationProgressWindowController() const {
        return _operationProgressWindowController;
    }

    // MenuDelegate: rebuilds the add-from-queue submenu.
    void menuWillOpen(appkit::Menu& menu) override;
    // ToolbarDelegate.
    std::vector<std::string> toolbarDefaultItemIdentifiers(appkit::Toolbar& toolbar) override;
    std::vector<std::string> toolbarAllowedItemIdentifiers(appkit::Toolbar& toolbar) override;
    std::shared_ptr<appkit::ToolbarItem>
    toolbarItemForItemIdentifier(appkit::Toolbar& toolbar, const std::string& identifier,
                                 bool willBeInsertedIntoToolbar) override;
    // WindowDelegate: the views follow the window's size.
    void windowDidResize(appkit::Window& window) override;
    // CollectionViewDataSource: one tile per arranged record.
    long numberOfItemsInSection(appkit::CollectionView& view, long section) override;
    std::shared_ptr<appkit::CollectionViewItem>
    itemForRepresentedObjectAt(appkit::CollectionView& view, const appkit::IndexPath& path) override;
    // QZQueueStateObserver: a finished download reloads the list.
    void queueDidFinishDownload(const std::shared_ptr<QZDownloader>& downloader) override;
    // QZProgressableOperationDelegate: the progress sheet of an export or import ended.
    void progressableOperationDidFinish(QZProgressableOperation& operation) override;

    void _reload();
    void _updateAppearance();
    // Export and import with a file already chosen: make the operation, show its sheet, start it.
    void _export(const foundation::URL& url, bool includeImages);
    void _import(const foundation::URL& url);

private:
    explicit QZHistoryWindowController(std::shared_ptr<QZProgressManager> progressManager);
    void _loadWindow();
    void _windowDidLoad();
    void _layoutContent();
    void _arrangedObjectsDidChange();
    void _showAddFromQueueMenu(appkit::Control& sender);
    void _beginOperationSheet(const std::shared_ptr<OperationBase>& operation);

    std::shared_ptr<QZProgressManager> _progressManager;
    std::shared_ptr<QZHistoryWindow> _window;
    std::shared_ptr<QZOperationProgressWindowController> _operationProgressWindowController;
    std::shared_ptr<appkit::Menu> _addFromQueueSubmenu;
    std::shared_ptr<appkit::TextField> _noDownloadsLabel;
    std::shared_ptr<QZCompletedDownloadsArrayController> _controller;
    std::shared_ptr<appkit::SearchField> _searchField;
    std::shared_ptr<QZCompletedDownloadsCollectionView> _collectionView;
    std::shared_ptr<appkit::VisualEffectView> _toolbarBackgroundView;
    std::shared_ptr<appkit::View> _historyTitleView;
    std::shared_ptr<appkit::View> _searchControlsView;
    std::shared_ptr<appkit::ScrollView> _scrollView;
    std::vector<std::shared_ptr<appkit::Button>> _buttons;
    // What the grid shows (the arranged records as of its last reload).
    std::vector<std::shared_ptr<QZCompletedDownload>> _shownRecords;
    foundation::NotificationCenter::Token _appearanceObservation;
};
