#pragma once
// The controller behind one view of the download queue: data source and drag
// delegate of the queue's collection view, keeper of its own ordered copy of
// the engine's downloaders (sorted by the user's choice), which it turns into
// inserts, deletes and in-place reloads, and of the one-line statistics text.
// It also offers the add-from-pasteboard button and lets finished files be
// dragged out of the queue.
//
// Made with create<T>() (it registers with the progress manager, which holds
// it weakly); the code that builds the view tree sets the outlets and then
// calls awakeFromNib(), as loading an interface file does.
//
//     auto manager = QZQueueManagerBase::create<QZSimpleRowQueueManager>();
//     manager->collectionView = collectionView;
//     manager->awakeFromNib();
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZProgressObservers.h"
#include "app/src/ui/util/queue/QZQueueManagerBaseLayout.h"
#include "interfaces/Hushmark/HMTooltipButton.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/CollectionView.h"
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/VisualEffectView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

class QZQueueManagerBase : public appkit::CollectionViewDataSource,
                           public appkit::CollectionViewDelegate,
                           public QZQueueStateObserver,
                           public QZDownloaderProgressObserver,
                           public std::enable_shared_from_this<QZQueueManagerBase> {
public:
    // The sort key, stored as "QZQueueSorting": 1 name, 2 progress, anything
    // else the engine's queue order.
    enum class QueueSorting : int { queueOrder = 0, name = 1, progress = 2 };
    // QueueSorting.Direction, stored as "QZQueueSortingDirection": 1
    // descending, anything else ascending.
    enum class QueueSortingDirection : int { ascending = 0, descending = 1 };
    using Direction = QueueSortingDirection;
    using Layout = QZGroupCollectionViewControllerLayout;
    using _Layout = _QZGroupCollectionViewControllerLayout;

    static constexpr const char* kQueueSortingKey = QZPrefKeys::queueSorting.key;
    static constexpr const char* kQueueSortingDirectionKey = QZPrefKeys::queueSortingDirection.key;
    // QueueOrderingDidChange: posted after either sorting preference changes.
    static constexpr const char* kQueueOrderingDidChangeNotification = "QZQueueOrderingDidChange";
    // The kit's appearance notification.
    static constexpr const char* kAppearanceSettingsDidChangeNotification = "AppearanceSettingsDidChange";
    static constexpr double kCoalescedSortDelay = 0.25;
    static constexpr double kStatisticsRefreshInterval = 0.5;

    // The stored choices, read afresh at every sort.
    [[nodiscard]] static QueueSorting storedSorting();
    [[nodiscard]] static Direction storedDirection();
    // "queueOrder", "name", "progress"; "ascending", "descending".
    [[nodiscard]] static std::string name(QueueSorting sorting);
    [[nodiscard]] static std::string name(Direction direction);

    // What the comparator reads of one downloader, taken once per sort.
    struct SortKey {
        std::string foldedTitle;            // case-folded, no locale; "" without a title
        bool finished = false;              // state 5
        bool waiting = false;               // state 1
        bool failed = false;                // has an error
        double fraction = 0;                // NaN counts as 0
        std::size_t engineIndex = SIZE_MAX; // SIZE_MAX: not in the engine's queue
    };
    [[nodiscard]] static SortKey sortKey(const QZDownloader& downloader, QueueSorting sorting,
                                         std::optional<std::size_t> engineIndex);
    // Is a before b. A strict weak ordering for every sorting: a downloader
    // missing from the engine's queue sorts after every listed one.
    [[nodiscard]] static bool isOrderedBefore(const SortKey& a, const SortKey& b, QueueSorting sorting);
    // The list sorted by `sorting` (stable), reversed as a whole when descending.
    [[nodiscard]] static std::vector<std::shared_ptr<QZDownloader>>
    sorted(const std::vector<std::shared_ptr<QZDownloader>>& list, QueueSorting sorting, Direction direction,
           const QZDownloadsController& engine);
    [[nodiscard]] static std::vector<std::shared_ptr<QZDownloader>>
    sorted(std::vector<std::shared_ptr<QZDownloader>>&& list, QueueSorting sorting, Direction direction,
           const QZDownloadsController& engine);

    // Makes a controller (or a subclass) and registers it with the progress
    // manager. A null manager means QZProgressManager::shared().
    template <class T = QZQueueManagerBase, class... Args>
    static std::shared_ptr<T> create(std::shared_ptr<QZProgressManager> progressManager = nullptr,
                                     Args&&... args) {
        auto manager = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        manager->_init(progressManager ? std::move(progressManager) : QZProgressManager::shared());
        return manager;
    }

    ~QZQueueManagerBase() override;
    QZQueueManagerBase(const QZQueueManagerBase&) = delete;
    QZQueueManagerBase& operator=(const QZQueueManagerBase&) = delete;

    // Outlets (the view tree's builder sets them before awakeFromNib()).
    std::weak_ptr<appkit::VisualEffectView> _accessoryView;
    std::weak_ptr<appkit::LayoutConstraint> _scrollViewBottomLayoutConstraint;
    std::weak_ptr<appkit::LayoutConstraint> _scrollViewTopLayoutConstraint;
    std::weak_ptr<appkit::View> _titleBarBlurView;
    std::weak_ptr<HMTooltipButton> _loadFromPasteboardButton;
    // A QZCollectionView in every queue view; held by its base type here so
    // this library does not depend on the main window's.
    std::shared_ptr<appkit::CollectionView> collectionView;
    std::shared_ptr<appkit::TextField> statisticsLabel;

    // Set-up, once however often it is called.
    virtual void awakeFromNib();

    // The displayed order (item i shows downloader i).
    [[nodiscard]] const std::vector<std::shared_ptr<QZDownloader>>& downloaders() const {
        return _downloaders;
    }
    [[nodiscard]] const std::shared_ptr<QZProgressManager>& progressManager() const {
        return _progressManager;
    }
    [[nodiscard]] const std::shared_ptr<QZDownloadsController>& engine() const {
        return _progressManager->engine();
    }
    [[nodiscard]] bool isCoalescedSortPending() const { return _rowAnimationTimer != nullptr; }
    // Seconds since the reference date of the last statistics refresh.
    [[nodiscard]] double lastStatisticsUpdate() const { return _lastStatisticsUpdate; }

    // Overridable operations.
    virtual void _applyTableAnimation(const std::vector<std::shared_ptr<QZDownloader>>& old,
                                      const std::vector<std::shared_ptr<QZDownloader>>& reorderingTo);
    virtual void _pasteboardDidChange();
    virtual void _performCoalescedProgressSort();
    virtual void _queueOrderingDidChange();
    virtual void _sortDownloaders(bool applyTableAnimation);
    virtual void updateStatisticsLabel();
    virtual void _updateScrollView(appkit::ScrollView& scrollView);
    virtual void _updateUI();

    // QZDownloaderProgressObserver.
    void downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>&,
                                     const QZDownloader::Metadata&) override {}
    void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>& downloader,
                                     const QZDownloader::Progress& progress) override;
    void downloaderDidUpdateState(const std::shared_ptr<QZDownloader>& downloader,
                                  QZDownloader::State state) override;
    void downloaderDidBegin(const std::shared_ptr<QZDownloader>& downloader) override;
    void downloaderDidFinish(const std::shared_ptr<QZDownloader>& downloader) override;

    // Actions.
    virtual void loadFromPasteboard();
    virtual void openHistory();
    virtual void openUserGuidedExtraction();

    // QZQueueStateObserver.
    void queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) override;
    void queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) override;

    // Collection-view data source and drag delegate.
    long numberOfItemsInSection(appkit::CollectionView&, long section) override;
    std::shared_ptr<appkit::CollectionViewItem>
    itemForRepresentedObjectAt(appkit::CollectionView& view, const appkit::IndexPath& indexPath) override;
    long numberOfSections(appkit::CollectionView&) override { return 1; }
    std::optional<appkit::PasteboardObject>
    pasteboardWriterForItemAt(appkit::CollectionView&, const appkit::IndexPath& indexPath) override;
    bool canDragItemsAt(appkit::CollectionView&, const appkit::IndexPathSet& indexPaths,
                        const appkit::Event&) override;

protected:
    QZQueueManagerBase();
    // Registration with the progress manager and the ordering notification.
    virtual void _init(std::shared_ptr<QZProgressManager> progressManager);
    // The position of a downloader in the displayed list, by identity.
    [[nodiscard]] std::optional<std::size_t> _position(const QZDownloader& downloader) const;
    [[nodiscard]] double _now() const;

    std::vector<foundation::NotificationCenter::Token> _scrollViewNotificationTokens;
    bool _didHandleAwakeFromNib = false;
    std::vector<std::shared_ptr<QZDownloader>> _downloaders;
    double _lastStatisticsUpdate = 0;
    std::shared_ptr<foundation::Timer> _rowAnimationTimer;

private:
    void _setUpScrollView();
    void _replaceAccessoryBarWithGlass();

    std::shared_ptr<QZProgressManager> _progressManager;
    std::vector<foundation::NotificationCenter::Token> _notificationTokens;
};
