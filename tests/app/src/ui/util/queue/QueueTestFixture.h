#pragma once
// A queue view as an interface file builds it: a collection view with the
// grid layout inside a scroll view, the statistics line, the add button and
// the title-bar blur, driven by a queue controller over the test's queue.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/util/queue/QZQueueManagerBase.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"

#include "platform/appkit/CollectionView.h"
#include "platform/appkit/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

namespace queuetest {

class QueueViewTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        scrollView = std::make_shared<appkit::ScrollView>(appkit::Rect{0, 0, 1000, 600});
        collectionView = std::make_shared<appkit::CollectionView>(appkit::Rect{0, 0, 1000, 600});
        layout = std::make_shared<QZQueueManagerBase::Layout>();
        collectionView->setCollectionViewLayout(layout);
        layout->awakeFromNib();
        scrollView->setDocumentView(collectionView);
        label = appkit::TextField::labelWithString({});
        button = HMTooltipButton::make();
        blur = std::make_shared<appkit::View>(appkit::Rect{0, 570, 1000, 28});
        accessory = std::make_shared<appkit::VisualEffectView>(appkit::Rect{0, 0, 1000, 32});
        queue = makeQueue();
    }
    void TearDown() override {
        queue.reset();
        ProgressTest::TearDown();
    }

    std::shared_ptr<QZQueueManagerBase> makeQueue() {
        auto q = QZQueueManagerBase::create<QZQueueManagerBase>(manager);
        q->collectionView = collectionView;
        q->statisticsLabel = label;
        q->_loadFromPasteboardButton = button;
        q->_titleBarBlurView = blur;
        q->_accessoryView = accessory;
        q->awakeFromNib();
        return q;
    }

    static void setSorting(int sorting, int direction = 0) {
        QZPreferences::shared()->setInteger(sorting, QZQueueManagerBase::kQueueSortingKey);
        QZPreferences::shared()->setInteger(direction, QZQueueManagerBase::kQueueSortingDirectionKey);
    }
    static void postOrderingChange() {
        foundation::NotificationCenter::defaultCenter().post(
            QZQueueManagerBase::kQueueOrderingDidChangeNotification);
    }

    // The titles in the displayed order.
    [[nodiscard]] std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& d : queue->downloaders()) {
            out.push_back(d->metadata().title.value_or(""));
        }
        return out;
    }
    // Every tile shows the downloader of its position.
    [[nodiscard]] bool tilesMatch() const {
        const auto& items = collectionView->visibleItems();
        if (items.size() != queue->downloaders().size()) {
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto tile = std::dynamic_pointer_cast<QZDownloadCollectionViewItem>(items[i]);
            if (!tile || tile->downloader() != queue->downloaders()[i]) {
                return false;
            }
        }
        return true;
    }
    [[nodiscard]] int statisticsRefreshes() const {
        return QZViewAnimation::of(*label)->count(QZViewAnimation::Kind::textChange);
    }

    std::shared_ptr<appkit::ScrollView> scrollView;
    std::shared_ptr<appkit::CollectionView> collectionView;
    std::shared_ptr<QZQueueManagerBase::Layout> layout;
    std::shared_ptr<appkit::TextField> label;
    std::shared_ptr<HMTooltipButton> button;
    std::shared_ptr<appkit::View> blur;
    std::shared_ptr<appkit::VisualEffectView> accessory;
    std::shared_ptr<QZQueueManagerBase> queue;
};

} // namespace queuetest
