/*
 * Keeps a sorted list of downloaders in step with a collection view. Queue events, preference
 * changes and progress updates lead to a re-sort of _downloaders, and the difference from the
 * previous order goes to the view as item updates. The data source methods read that same list, so
 * it has to be updated before the view is told of a change. Progress-driven sorts are coalesced by
 * a one-shot timer and state-driven statistics updates are limited by a time stamp. create() must
 * run _init() before anything else, because engine() goes through the progress manager stored
 * there.
 */
#include "app/src/ui/util/queue/QZQueueManagerBase.h"

#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/util/progress/QZQueueServices.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/foundation/Bundle.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

// Decides between the glass layout and the older one in _setUpScrollView().
bool isAtLeastMacOS26() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

// Case-insensitive and locale-free: the default Unicode case folding.
std::string fold(const std::string& text) {
    // The folded text is later compared byte by byte as UTF-8, not by a language's collation:
    // "Straße" and "STRASSE" both fold to "strasse", while "é" sorts after "z".
    std::string out;
    icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(out);
    return out;
}

} // namespace

// ---- sorting ---------------------------------------------------------------------

QZQueueManagerBase::QueueSorting QZQueueManagerBase::storedSorting() {
    // An absent key reads as 0 and an unknown value such as 7 takes the default branch, so both
    // give the engine's queue order.
    switch (QZPreferences::shared()->integer(kQueueSortingKey, 0)) {
    case 1:
        return QueueSorting::name;
    case 2:
        return QueueSorting::progress;
    default:
        return QueueSorting::queueOrder;
    }
}

QZQueueManagerBase::Direction QZQueueManagerBase::storedDirection() {
    return QZPreferences::shared()->integer(kQueueSortingDirectionKey, 0) == 1 ? Direction::descending
                                                                               : Direction::ascending;
}

std::string QZQueueManagerBase::name(QueueSorting sorting) {
    switch (sorting) {
    case QueueSorting::name:
        return "name";
    case QueueSorting::progress:
        return "progress";
    case QueueSorting::queueOrder:
        break;
    }
    // Returned after the switch, so a value outside the enumeration still gets a name.
    return "queueOrder";
}

std::string QZQueueManagerBase::name(Direction direction) {
    return direction == Direction::descending ? "descending" : "ascending";
}

// Fills just the fields that isOrderedBefore() reads for the same sorting and leaves the others at
// their defaults. Keys built for one sorting must therefore not be compared under another.
QZQueueManagerBase::SortKey QZQueueManagerBase::sortKey(const QZDownloader& downloader, QueueSorting sorting,
                                                        std::optional<std::size_t> engineIndex) {
    SortKey key;
    switch (sorting) {
    case QueueSorting::queueOrder:
        key.engineIndex = engineIndex.value_or(SIZE_MAX);
        break;
    case QueueSorting::progress: {
        auto state = downloader.state();
        key.finished = state == QZDownloader::State::finished;
        key.waiting = state == QZDownloader::State::waitingToStart;
        // An error counts as a failure only once the download has finished; before that the flag
        // stays false.
        key.failed = key.finished && downloader.error().has_value();
        double fraction = downloader.progress().fraction;
        // NaN compares false with everything, which would break the strict weak ordering that
        // std::stable_sort requires.
        key.fraction = std::isnan(fraction) ? 0 : fraction;
        key.foldedTitle = fold(downloader.metadata().title.value_or(""));
        break;
    }
    case QueueSorting::name:
        key.foldedTitle = fold(downloader.metadata().title.value_or(""));
        break;
    }
    return key;
}

// Under progress the groups come out as waiting, running, failed, succeeded. For example, a
// waiting download, one at 0.4, one at 0.7, a failed "z" and a finished "a" are ordered exactly
// like that, although "a" precedes "z" by title.
bool QZQueueManagerBase::isOrderedBefore(const SortKey& a, const SortKey& b, QueueSorting sorting) {
    switch (sorting) {
    case QueueSorting::name:
        return a.foldedTitle < b.foldedTitle;
    case QueueSorting::progress:
        // Unfinished downloads first.
        if (a.finished != b.finished) {
            return !a.finished;
        }
        if (a.finished) {
            // Failures before successes, then by title.
            if (a.failed != b.failed) {
                return a.failed;
            }
            return a.foldedTitle < b.foldedTitle;
        }
        // Waiting downloads before running ones; waiting ones by title.
        if (a.waiting != b.waiting) {
            return a.waiting;
        }
        if (a.waiting) {
            return a.foldedTitle < b.foldedTitle;
        }
        // Both are neither finished nor waiting here, so the least advanced one comes first.
        return a.fraction < b.fraction;
    case QueueSorting::queueOrder:
        break;
    }
    // A downloader missing from the engine's queue carries SIZE_MAX, so it
    // sorts after every listed one and the order stays consistent.
    return a.engineIndex < b.engineIndex;
}

namespace {

// Where each listed downloader stands in the engine's queue (SIZE_MAX: not
// in it). The list is usually in the queue's order or its reverse, which a
// walk along both finds without building a table.
std::vector<std::size_t> enginePositions(const std::vector<std::shared_ptr<QZDownloader>>& list,
                                         const std::vector<std::shared_ptr<QZDownloader>>& queue) {
    // A successful walk fills every slot. A failed one may leave some slots filled, which is
    // harmless because the table pass below overwrites all of them.
    std::vector<std::size_t> positions(list.size(), SIZE_MAX);
    // Matches the list against the queue in one pass; j never moves back, so the cost is linear.
    // With the list C, B, A and the queue A, B, C, the forward walk finds C at 2 and then runs out
    // of queue looking for B. The reversed walk finds A at 0, B at 1 and C at 2, giving the
    // positions 2, 1, 0.
    auto walk = [&](bool reversed) {
        std::size_t j = 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            std::size_t i = reversed ? list.size() - 1 - k : k;
            while (j < queue.size() && queue[j] != list[i]) {
                ++j;
            }
            if (j == queue.size()) {
                return false;
            }
            // Stepping past the match keeps one queue entry from serving two list entries.
            positions[i] = j++;
        }
        return true;
    };
    if (walk(false) || walk(true)) {
        return positions;
    }
    // Reached when the list is in some other order or holds a downloader that the queue lacks.
    // Lookup is by object address, not by title or URL.
    std::unordered_map<const QZDownloader*, std::size_t> table;
    table.reserve(queue.size());
    for (std::size_t i = 0; i < queue.size(); ++i) {
        table.emplace(queue[i].get(), i);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto it = table.find(list[i].get());
        positions[i] = it == table.end() ? SIZE_MAX : it->second;
    }
    return positions;
}

} // namespace

std::vector<std::shared_ptr<QZDownloader>>
QZQueueManagerBase::sorted(const std::vector<std::shared_ptr<QZDownloader>>& list, QueueSorting sorting,
                           Direction direction, const QZDownloadsController& engine) {
    // The other overload moves the pointers out of its argument, so the caller's list is copied
    // first.
    return sorted(std::vector<std::shared_ptr<QZDownloader>>(list), sorting, direction, engine);
}

std::vector<std::shared_ptr<QZDownloader>>
QZQueueManagerBase::sorted(std::vector<std::shared_ptr<QZDownloader>>&& list, QueueSorting sorting,
                           Direction direction, const QZDownloadsController& engine) {
    // One look at the engine's queue, instead of one search per comparison.
    std::vector<std::size_t> positions;
    if (sorting == QueueSorting::queueOrder) {
        positions = enginePositions(list, engine.downloaders());
    }
    std::vector<SortKey> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::optional<std::size_t> index;
        // The missing position becomes an empty optional here, and sortKey() turns it back into
        // SIZE_MAX.
        if (sorting == QueueSorting::queueOrder && positions[i] != SIZE_MAX) {
            index = positions[i];
        }
        // The entries are dereferenced without a check, so the list must not contain null
        // pointers.
        keys.push_back(sortKey(*list[i], sorting, index));
    }
    // Indices are sorted rather than downloaders, so keys and list stay aligned and the strings in
    // the keys are never moved.
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    auto before = [&](std::size_t a, std::size_t b) { return isOrderedBefore(keys[a], keys[b], sorting); };
    // A list already in order is its own stable sort.
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        std::stable_sort(order.begin(), order.end(), before);
    }
    // Because everything is reversed, downloaders missing from the engine's queue come first in a
    // descending queue order, and two equal titles A, B come out as B, A.
    if (direction == Direction::descending) {
        // The exact reverse of the ascending order, ties included.
        std::reverse(order.begin(), order.end());
    }
    std::vector<std::shared_ptr<QZDownloader>> result;
    result.reserve(list.size());
    for (std::size_t i : order) {
        // Each index occurs once in the order, so no pointer is moved from twice.
        result.push_back(std::move(list[i]));
    }
    return result;
}

// ---- life ------------------------------------------------------------------------

QZQueueManagerBase::QZQueueManagerBase() = default;

// Cancels a coalesced sort that is still pending. The timer's callback holds just a weak
// reference, so it does not keep the controller alive.
QZQueueManagerBase::~QZQueueManagerBase() {
    if (_rowAnimationTimer) {
        _rowAnimationTimer->invalidate();
    }
}

// Time comes from the main run loop's clock, so the time stamps compared in
// downloaderDidUpdateState() share one source.
double QZQueueManagerBase::_now() const {
    return foundation::RunLoop::main().now().timeIntervalSinceReferenceDate();
}

// Kept out of the constructor because weak_from_this() and shared_from_this() work only once a
// shared_ptr owns the object, which create() sees to.
void QZQueueManagerBase::_init(std::shared_ptr<QZProgressManager> progressManager) {
    _progressManager = std::move(progressManager);
    // Starts the refresh interval now, so state changes in the first half second do not refresh
    // the statistics.
    _lastStatisticsUpdate = _now();
    // The closure is held by the notification center; a strong reference in it would keep this
    // controller alive.
    std::weak_ptr<QZQueueManagerBase> weak = weak_from_this();
    _notificationTokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        kQueueOrderingDidChangeNotification, nullptr, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_queueOrderingDidChange();
            }
        }));
    _progressManager->addQueueStateObserver(
        std::static_pointer_cast<QZQueueStateObserver>(shared_from_this()));
}

// Compares addresses, so two downloaders with equal contents remain distinct. The index found is
// also the item number in the collection view.
std::optional<std::size_t> QZQueueManagerBase::_position(const QZDownloader& downloader) const {
    for (std::size_t i = 0; i < _downloaders.size(); ++i) {
        if (_downloaders[i].get() == &downloader) {
            return i;
        }
    }
    return std::nullopt;
}

// ---- set-up ------------------------------------------------------------------------

void QZQueueManagerBase::awakeFromNib() {
    if (_didHandleAwakeFromNib) {
        return;
    }
    // Set before the work starts, so a call made during set-up returns at once as well.
    _didHandleAwakeFromNib = true;
    _updateUI();
    updateStatisticsLabel();
    _pasteboardDidChange();

    std::weak_ptr<QZQueueManagerBase> weak = weak_from_this();
    auto& center = foundation::NotificationCenter::defaultCenter();
    _notificationTokens.push_back(center.addObserver(kAppearanceSettingsDidChangeNotification, nullptr,
                                                     [weak](const foundation::Notification&) {
                                                         if (auto self = weak.lock()) {
                                                             self->_updateUI();
                                                         }
                                                     }));
    // The pasteboard can change while another application is active, so the button's tooltip is
    // brought up to date on return.
    _notificationTokens.push_back(center.addObserver(appkit::Application::didBecomeActiveNotification,
                                                     nullptr, [weak](const foundation::Notification&) {
                                                         if (auto self = weak.lock()) {
                                                             self->_pasteboardDidChange();
                                                         }
                                                     }));

    if (collectionView) {
        // The item factory stays with the view, so it holds the progress manager weakly and passes
        // on null once the manager is gone.
        std::weak_ptr<QZProgressManager> manager = _progressManager;
        collectionView->registerItemClass(QZDownloadCollectionViewItem::reuseIdentifier, [manager] {
            return std::make_shared<QZDownloadCollectionViewItem>(manager.lock());
        });
        collectionView->registerForDraggedTypes(
            {appkit::PasteboardType::string, appkit::PasteboardType::URL});
        collectionView->setDataSource(
            std::static_pointer_cast<appkit::CollectionViewDataSource>(shared_from_this()));
        collectionView->setDelegate(
            std::static_pointer_cast<appkit::CollectionViewDelegate>(shared_from_this()));
        // Comes after the item class and the data source are set, since loading items asks this
        // object for them and makeItem() needs the registered class.
        collectionView->reloadData();
    }
    _setUpScrollView();
}

void QZQueueManagerBase::_setUpScrollView() {
    appkit::ScrollView* scrollView = collectionView ? appkit::enclosingScrollView(*collectionView) : nullptr;
    if (!scrollView) {
        return;
    }
    bool glass = isAtLeastMacOS26();
    // Otherwise the scroll view could replace the insets that are set by hand below.
    scrollView->setAutomaticallyAdjustsContentInsets(false);
    // Starting from the current insets keeps the left and right values.
    appkit::EdgeInsets insets = scrollView->contentInsets();
    insets.top = glass ? 28 : 22;
    insets.bottom = 28;
    scrollView->setContentInsets(insets);
    if (glass) {
        if (auto blur = _titleBarBlurView.lock()) {
            for (const auto& constraint : blur->constraints()) {
                // Only the first height constraint found is changed.
                if (constraint->firstAttribute() == appkit::LayoutAttribute::height) {
                    constraint->setConstant(30);
                    break;
                }
            }
        }
    }
    if (auto top = _scrollViewTopLayoutConstraint.lock()) {
        top->setConstant(0);
    }
    if (auto bottom = _scrollViewBottomLayoutConstraint.lock()) {
        bottom->setConstant(0);
    }
    if (auto bar = _accessoryView.lock()) {
        bar->setHidden(false);
        bar->setBlendingMode(appkit::VisualEffectBlendingMode::withinWindow);
        bar->setMaterial(appkit::VisualEffectMaterial::sidebar);
    }
    std::weak_ptr<QZQueueManagerBase> weak = weak_from_this();
    // The scroll view outlives this observation: the controller lives as long as its view tree.
    _scrollViewNotificationTokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::ScrollView::didLiveScrollNotification, scrollView,
        [weak, scrollView](const foundation::Notification&) {
            if (auto self = weak.lock()) {
                self->_updateScrollView(*scrollView);
            }
        }));
    // Must come last: it replaces the bottom inset set above and hides the bar that was just
    // shown.
    if (glass) {
        _replaceAccessoryBarWithGlass();
    }
}

// Moves the accessory content into a floating glass view. If the bar has subviews, its first one
// becomes the content and the glass goes next to the bar. If it has none, the view holding the bar
// becomes the content and the glass goes into that view's parent.
void QZQueueManagerBase::_replaceAccessoryBarWithGlass() {
    auto bar = _accessoryView.lock();
    appkit::ScrollView* scrollView = collectionView ? appkit::enclosingScrollView(*collectionView) : nullptr;
    if (!bar || !scrollView) {
        return;
    }
    std::shared_ptr<appkit::View> content;
    appkit::View* container = nullptr;
    if (!bar->subviews().empty()) {
        // The glass floats beside the bar, which is hidden below: inside it,
        // the glass would be hidden too.
        content = bar->subviews().front();
        container = bar->superview();
    } else {
        appkit::View* holder = bar->superview();
        if (!holder) {
            return;
        }
        bar->removeFromSuperview();
        content = holder->shared_from_this();
        // Read before setContentView() takes the content, because the holder's parent may be a
        // different view afterwards.
        container = holder->superview();
    }
    if (!container) {
        return;
    }
    double height = content->frame().height();
    auto glassView = std::make_shared<appkit::GlassEffectView>();
    glassView->setContentView(content);
    // Half the height as radius gives fully rounded ends.
    glassView->setCornerRadius(height / 2);
    // 10 points from the container's left and right edges, bottom 10 above its bottom.
    container->addSubview(glassView);
    // A container narrower than 20 points gives a width of 0 instead of a negative one.
    glassView->setFrame({10, 10, std::max(0.0, container->frame().width() - 20), height});
    appkit::EdgeInsets insets = scrollView->contentInsets();
    // Leaves 10 points below the glass and 10 above it, so the last row can scroll clear: a height
    // of 36 gives an inset of 56.
    insets.bottom = height + 20;
    scrollView->setContentInsets(insets);
    bar->setHidden(true);
}

void QZQueueManagerBase::_updateUI() {
    if (statisticsLabel) {
        statisticsLabel->setTextColor(appkit::Color::textColor());
        statisticsLabel->setAlphaValue(0.75);
    }
}

void QZQueueManagerBase::_updateScrollView(appkit::ScrollView& scrollView) {
    auto blur = _titleBarBlurView.lock();
    if (!blur) {
        return;
    }
    double y = scrollView.documentVisibleRect().minY();
    double t = scrollView.contentInsets().top;
    // At rest the content starts at minus the top inset, so nothing lies under the title bar yet
    // and the blur is not needed.
    if (y <= -t) {
        blur->setHidden(true);
        return;
    }
    blur->setHidden(false);
    // Fades in over the height of the inset: with t = 28, y = -14 gives 0.5, and any y from 0 up
    // gives 1. The division is reached only when y lies between -t and 0, so t is positive there.
    blur->setAlphaValue(t + y < t ? (t + y) / t : 1.0);
}

void QZQueueManagerBase::_pasteboardDidChange() {
    auto button = _loadFromPasteboardButton.lock();
    if (!button) {
        return;
    }
    auto& pasteboard = appkit::Pasteboard::general();
    // Any string on the pasteboard counts; its text is not examined for links here.
    bool hasLinks = pasteboard.hasType(appkit::PasteboardType::string) || pasteboard.canReadURL();
    button->setUserTooltip(hasLinks ? Localized("Add From Pasteboard") : Localized("Add..."));
}

// ---- sorting and animation -----------------------------------------------------------

void QZQueueManagerBase::_sortDownloaders(bool applyTableAnimation) {
    // Copied before the move below empties the member; the comparison needs the previous order.
    auto old = _downloaders;
    _downloaders = sorted(std::move(_downloaders), storedSorting(), storedDirection(), *engine());
    if (applyTableAnimation) {
        _applyTableAnimation(old, _downloaders);
    }
}

void QZQueueManagerBase::_applyTableAnimation(
    const std::vector<std::shared_ptr<QZDownloader>>& old,
    const std::vector<std::shared_ptr<QZDownloader>>& reorderingTo) {
    // Expects two orders of the same downloaders. Positions whose occupant changed are reloaded in
    // place instead of being moved: going from A, B, C to A, C, B reloads items 1 and 2.
    if (old == reorderingTo || !collectionView) {
        return;
    }
    appkit::IndexPathSet changed;
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (i >= reorderingTo.size() || old[i] != reorderingTo[i]) {
            changed.insert({0, static_cast<long>(i)});
        }
    }
    if (!changed.empty()) {
        collectionView->reloadItems(changed);
    }
}

void QZQueueManagerBase::_performCoalescedProgressSort() {
    // A pending timer absorbs further requests and is not postponed by them. Updates at 0, 0.1 and
    // 0.2 seconds lead to one sort at about 0.25, so steady progress cannot hold the sort off.
    if (_rowAnimationTimer) {
        return;
    }
    std::weak_ptr<QZQueueManagerBase> weak = weak_from_this();
    _rowAnimationTimer =
        foundation::Timer::scheduledTimer(kCoalescedSortDelay, false, [weak](foundation::Timer& timer) {
            timer.invalidate();
            auto self = weak.lock();
            if (!self) {
                return;
            }
            self->_sortDownloaders(true);
            // Cleared after the sort, so requests arriving during it do not schedule another;
            // later ones can.
            self->_rowAnimationTimer.reset();
        });
}

void QZQueueManagerBase::_queueOrderingDidChange() {
    _sortDownloaders(true);
}

// ---- statistics ---------------------------------------------------------------------------

void QZQueueManagerBase::updateStatisticsLabel() {
    if (!statisticsLabel) {
        return;
    }
    auto animation = QZViewAnimation::of(*statisticsLabel);
    std::string text = engine()->downloaderStatistics(false);
    QZDebugLog("Updating stats to " + text);
    // The platform's current implicit animation duration.
    animation->setStringValue(text, 0.25);
    // A refresh from any caller restarts the interval that downloaderDidUpdateState() checks.
    _lastStatisticsUpdate = _now();
}

// ---- queue events -------------------------------------------------------------------------

void QZQueueManagerBase::queueDidAddDownloader(const std::shared_ptr<QZDownloader>& downloader) {
    if (!downloader) {
        return;
    }
    // The previous order is kept to work out below what the view shows after the insert.
    std::vector<std::shared_ptr<QZDownloader>> old = std::move(_downloaders);
    std::vector<std::shared_ptr<QZDownloader>> appended;
    appended.reserve(old.size() + 1);
    appended.assign(old.begin(), old.end());
    appended.push_back(downloader);
    // The list has to hold the new downloader before insertItems(), because the view's item count
    // is read from it.
    _downloaders = sorted(std::move(appended), storedSorting(), storedDirection(), *engine());
    updateStatisticsLabel();
    auto position = _position(*downloader);
    if (collectionView && position) {
        std::size_t p = *position;
        collectionView->insertItems({appkit::IndexPath{0, static_cast<long>(p)}});
        // The insert shows what the view held before, shifted around the new
        // tile. When the sort also moved others, those positions show another
        // download now, so each of them is reloaded in place.
        appkit::IndexPathSet changed;
        for (std::size_t i = 0; i < _downloaders.size(); ++i) {
            // Reconstructs the view's content after the insert. If the old order was A, B, C and D
            // arrives to make A, D, C, B, the insert at 1 shows A, D, B, C, so items 2 and 3 are
            // reloaded. If only D is new, nothing is.
            const auto& shown = i < p ? old[i] : (i == p ? downloader : old[i - 1]);
            if (shown != _downloaders[i]) {
                changed.insert({0, static_cast<long>(i)});
            }
        }
        if (!changed.empty()) {
            collectionView->reloadItems(changed);
        }
    }
    _progressManager->addDownloaderProgressObserver(
        std::static_pointer_cast<QZDownloaderProgressObserver>(shared_from_this()), *downloader);
}

void QZQueueManagerBase::queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>& downloader) {
    if (!downloader) {
        return;
    }
    auto position = _position(*downloader);
    if (!position) {
        return;
    }
    // Erased before deleteItems(), so that the item count already matches when the view asks for
    // it. An unlisted downloader has returned above without touching the view.
    _downloaders.erase(_downloaders.begin() + static_cast<long>(*position));
    if (collectionView) {
        collectionView->deleteItems({appkit::IndexPath{0, static_cast<long>(*position)}});
    }
    updateStatisticsLabel();
    _progressManager->removeDownloaderProgressObserver(this, *downloader);
    if (collectionView) {
        // Fewer items can change the scroll position without a live scroll, so the title bar blur
        // is updated by hand.
        if (auto* scrollView = appkit::enclosingScrollView(*collectionView)) {
            _updateScrollView(*scrollView);
        }
    }
}

void QZQueueManagerBase::downloaderDidBegin(const std::shared_ptr<QZDownloader>&) {
    // Sorts at once under every sorting, without the timer; if the order stays the same, no item
    // is reloaded.
    _sortDownloaders(true);
    updateStatisticsLabel();
}

void QZQueueManagerBase::downloaderDidFinish(const std::shared_ptr<QZDownloader>&) {
    _sortDownloaders(true);
    updateStatisticsLabel();
}

void QZQueueManagerBase::downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>&,
                                                     const QZDownloader::Progress&) {
    // Progress enters the sort key only under this sorting, so under the others a re-sort would be
    // wasted work.
    if (storedSorting() == QueueSorting::progress) {
        _performCoalescedProgressSort();
    }
}

void QZQueueManagerBase::downloaderDidUpdateState(const std::shared_ptr<QZDownloader>&, QZDownloader::State) {
    if (storedSorting() == QueueSorting::progress) {
        _performCoalescedProgressSort();
    }
    // State changes can come in quick succession, so they refresh the text at most every half
    // second: after a refresh at 10.0, a change at 10.3 is passed over and one at 10.6 refreshes.
    if (_now() - _lastStatisticsUpdate >= kStatisticsRefreshInterval) {
        updateStatisticsLabel();
    }
}

// ---- actions --------------------------------------------------------------------------------

void QZQueueManagerBase::loadFromPasteboard() {
    // True means the links were taken. False, which is also the answer when no handler is
    // installed, falls through to the open-links sheet.
    if (QZQueueServices::handOverPasteboard(appkit::Pasteboard::general())) {
        return;
    }
    QZQueueServices::run(QZQueueServices::openLinksSheet);
}

void QZQueueManagerBase::openHistory() {
    QZQueueServices::run(QZQueueServices::showHistory);
}

void QZQueueManagerBase::openUserGuidedExtraction() {
    QZQueueServices::run(QZQueueServices::showUserGuidedExtraction);
}

// ---- data source and drag delegate -------------------------------------------------------------

long QZQueueManagerBase::numberOfItemsInSection(appkit::CollectionView&, long) {
    // Inserts and deletes sent to the view must agree with this count, which is why the list is
    // changed first.
    return static_cast<long>(_downloaders.size());
}

std::shared_ptr<appkit::CollectionViewItem>
QZQueueManagerBase::itemForRepresentedObjectAt(appkit::CollectionView& view,
                                               const appkit::IndexPath& indexPath) {
    auto item = std::dynamic_pointer_cast<QZDownloadCollectionViewItem>(
        view.makeItem(QZDownloadCollectionViewItem::reuseIdentifier, indexPath));
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An index out of range yields an item with no downloader assigned here.
    if (item && indexPath.item >= 0 && static_cast<std::size_t>(indexPath.item) < _downloaders.size()) {
        item->setDownloader(_downloaders[static_cast<std::size_t>(indexPath.item)]);
    }
    return item;
}

namespace {

// The finished state covers failed downloads too, so the error has to be checked separately.
bool isFinishedWithoutError(const QZDownloader& downloader) {
    return downloader.state() == QZDownloader::State::finished && !downloader.error();
}

} // namespace

// One unsuitable or out-of-range item refuses the whole drag; an empty set is accepted.
bool QZQueueManagerBase::canDragItemsAt(appkit::CollectionView&, const appkit::IndexPathSet& indexPaths,
                                        const appkit::Event&) {
    for (const auto& path : indexPaths) {
        if (path.item < 0 || static_cast<std::size_t>(path.item) >= _downloaders.size() ||
            !isFinishedWithoutError(*_downloaders[static_cast<std::size_t>(path.item)])) {
            return false;
        }
    }
    return true;
}

std::optional<appkit::PasteboardObject>
QZQueueManagerBase::pasteboardWriterForItemAt(appkit::CollectionView&, const appkit::IndexPath& path) {
    if (path.item < 0 || static_cast<std::size_t>(path.item) >= _downloaders.size()) {
        return std::nullopt;
    }
    const auto& downloader = *_downloaders[static_cast<std::size_t>(path.item)];
    // A download without a file of its own contributes nothing to the drag.
    if (!downloader.producesFile() || !isFinishedWithoutError(downloader)) {
        return std::nullopt;
    }
    if (auto file = downloader.fileURL()) {
        return appkit::PasteboardObject{*file};
    }
    return std::nullopt;
}
