#pragma once
// The main window's content as the main interface lays it out. Back to front:
// the drop zone over the queue's area; the queue, a collection view with the
// grid layout in a scroll view that reaches under the title bar and under the
// bottom bar (its content insets keep the tiles clear of both); the blurred
// strip under the title bar, shown once the queue is scrolled; the loading
// indicator hanging from the right end of the title bar; and the bottom bar
// with the add button, the download folder's pop-up, the statistics line and
// the history, search, settings and support buttons.
//
// There is no layout engine: layout() computes every frame from the view's
// size and from the constants of the three constraints the queue controller
// adjusts at set-up (the scroll view's top and bottom, the blur's height), so
// it runs on every resize and once more after set-up. On systems that float
// the bottom bar in a glass view the glass takes the bar's place.
#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/table_view/QZDownloadDestinationPopUpButtonCell.h"
#include "app/src/ui/open_links/QZDropZoneView.h"
#include "app/src/ui/util/queue/QZQueueManagerBase.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/VisualEffectView.h"

#include <memory>

class QZMainWindowContentView final : public appkit::View {
public:
    static constexpr double kTitleBarHeight = 22;
    static constexpr double kBottomBarHeight = 28;
    static constexpr double kBarButtonSize = 24;
    static constexpr double kBarMargin = 6;
    static constexpr double kBarButtonSpacing = 4;
    static constexpr double kLoadingIndicatorWidth = 200;
    static constexpr double kDownloadFolderWidth = 160;

    explicit QZMainWindowContentView(appkit::Rect frame);

    void setFrame(appkit::Rect frame) override;
    // Computes every frame for the current size.
    void layout();
    // The interface's own set-up once the outlets are connected: the grid
    // layout, the drop zone and the download folder's cell wake.
    void awakeFromNib();
    // After the queue controller's set-up: the frames follow the constraints
    // it changed, and the queue shows its first tile below the title bar.
    void queueDidFinishSetUp();

    // The views, as the interface's outlets reach them.
    std::shared_ptr<QZDropZoneView> canvas;
    std::shared_ptr<appkit::ScrollView> scrollView;
    std::shared_ptr<QZCollectionView> collectionView;
    std::shared_ptr<QZQueueManagerBase::Layout> gridLayout;
    std::shared_ptr<appkit::VisualEffectView> titleBarBlurView;
    std::shared_ptr<QZView> loadingIndicator;
    std::shared_ptr<appkit::ProgressIndicator> loadingSpinner;
    std::shared_ptr<appkit::TextField> loadingLabel;
    // The bar below the queue, and the one view inside it that holds its controls.
    std::shared_ptr<appkit::VisualEffectView> statusBarView;
    std::shared_ptr<appkit::View> statusBarContent;
    std::shared_ptr<HMTooltipButton> loadFromPasteboardButton;
    // Where downloads go; its cell builds the menu and writes the preference.
    std::shared_ptr<appkit::PopUpButton> downloadFolderPopUp;
    std::shared_ptr<QZDownloadDestinationPopUpButtonCell> downloadFolderCell;
    std::shared_ptr<appkit::TextField> statisticsLabel;
    std::shared_ptr<appkit::Button> historyButton;
    std::shared_ptr<appkit::Button> searchButton;
    std::shared_ptr<appkit::Button> settingsButton;
    std::shared_ptr<appkit::Button> supportButton;

    // The constraints the queue controller's set-up changes (records only).
    std::shared_ptr<appkit::LayoutConstraint> scrollViewTopConstraint;
    std::shared_ptr<appkit::LayoutConstraint> scrollViewBottomConstraint;
    std::shared_ptr<appkit::LayoutConstraint> titleBarBlurHeightConstraint;

private:
    void _layoutBarContent(appkit::Rect bounds);
};
