#pragma once
// A queue view as the program builds it: the main window's queue from
// QZLoadMainInterface (a collection view with the grid layout inside a scroll
// view, the statistics line, the add button, the title-bar blur and the
// bottom bar), driven by its queue controller over the test's queue.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/util/queue/QZQueueManagerBase.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"
#include "tests/app/src/ui/support/MainInterfaceTestSupport.h"

#include "platform/appkit/CollectionView.h"
#include "platform/appkit/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

namespace queuetest {

class QueueViewTest : public interfacetest::MainInterfaceTest {
protected:
    void SetUp() override {
        MainInterfaceTest::SetUp();
        takeInterface();
    }
    // Builds the interface again, after a test changed what its set-up reads.
    void reloadInterface() {
        loadInterface();
        takeInterface();
    }
    void takeInterface() {
        scrollView = interface.contentView->scrollView;
        collectionView = interface.contentView->collectionView;
        layout = content->gridLayout;
        label = interface.contentView->statisticsLabel;
        button = interface.contentView->loadFromPasteboardButton;
        blur = interface.contentView->titleBarBlurView;
        accessory = interface.contentView->statusBarView;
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
};

} // namespace queuetest
