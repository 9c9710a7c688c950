/*
 * Creates the main window's views and places them by hand. The constructor builds the tree and
 * keeps the views in members, which serve as outlets; layout() computes the frames from the
 * current bounds, the bar heights and the constants of three constraints. It runs at the end of
 * construction, after a change of size and from queueDidFinishSetUp(), so a constant changed
 * elsewhere shows at the next of these. Coordinates start at the bottom left, so the title bar
 * parts are placed down from the height.
 */
#include "app/src/QZMainWindowContentView.h"

#include "app/src/ui/util/controls/QZEventIgnoringViews.h"

#include "interfaces/QZCore/Localized.h"

#include <algorithm>
#include <string>

namespace {

// A borderless button of the bottom bar: a symbol, with its title for
// assistive technology and as its tool tip.
std::shared_ptr<appkit::Button> makeBarButton(const std::string& title, const std::string& symbol,
                                              const std::string& identifier) {
    auto button = appkit::Button::withImage(symbol);
    button->setTitle(Localized(title));
    button->setToolTip(Localized(title));
    button->setAccessibilityLabel(Localized(title));
    button->setIdentifier(identifier);
    return button;
}

std::shared_ptr<appkit::LayoutConstraint> makeConstraint(appkit::View& view,
                                                         appkit::LayoutAttribute attribute, double constant) {
    // Ties an attribute to a constant, with no second view. Others can change that number later:
    // layout() reads constant() back and sets the frame from it.
    auto constraint =
        std::make_shared<appkit::LayoutConstraint>(&view, attribute, nullptr, attribute, constant);
    view.addConstraint(constraint);
    return constraint;
}

} // namespace

QZMainWindowContentView::QZMainWindowContentView(appkit::Rect frame) : appkit::View(frame) {
    setIdentifier("content");

    // Subviews added later lie in front: the canvas is at the back, then come the queue, the title
    // bar blur, the loading indicator and the status bar. The queue can therefore run under the
    // bars without covering them.
    canvas = std::make_shared<QZDropZoneView>();
    canvas->setIdentifier("canvas");
    addSubview(canvas);

    // Hidden until the queue holds a download (the queue controller fades it in).
    scrollView = std::make_shared<appkit::ScrollView>();
    scrollView->setIdentifier("scrollView");
    scrollView->setHidden(true);
    collectionView = std::make_shared<QZCollectionView>();
    collectionView->setIdentifier("queue");
    gridLayout = std::make_shared<QZQueueManagerBase::Layout>();
    collectionView->setCollectionViewLayout(gridLayout);
    scrollView->setDocumentView(collectionView);
    addSubview(scrollView);
    // Until set-up moves it under the bars, the queue sits between them.
    scrollViewTopConstraint = makeConstraint(*scrollView, appkit::LayoutAttribute::top, kTitleBarHeight);
    scrollViewBottomConstraint =
        makeConstraint(*scrollView, appkit::LayoutAttribute::bottom, kBottomBarHeight);

    // Shown once the queue is scrolled.
    titleBarBlurView = std::make_shared<WindowDraggingVisualEffectView>();
    titleBarBlurView->setIdentifier("titleBarBlur");
    titleBarBlurView->setMaterial(appkit::VisualEffectMaterial::titlebar);
    titleBarBlurView->setBlendingMode(appkit::VisualEffectBlendingMode::withinWindow);
    titleBarBlurView->setHidden(true);
    titleBarBlurHeightConstraint =
        makeConstraint(*titleBarBlurView, appkit::LayoutAttribute::height, kTitleBarHeight);
    addSubview(titleBarBlurView);

    // Shown while the engine works through links.
    loadingIndicator = std::make_shared<QZView>();
    loadingIndicator->setIdentifier("loadingIndicator");
    loadingIndicator->setCornerRadius(6);
    loadingIndicator->setBackgroundColor(appkit::Color::windowBackgroundColor());
    loadingIndicator->setHidden(true);
    loadingSpinner = std::make_shared<appkit::ProgressIndicator>(appkit::Rect{8, 3, 16, 16});
    loadingSpinner->setStyle(appkit::ProgressIndicatorStyle::spinning);
    loadingSpinner->setDisplayedWhenStopped(false);
    loadingLabel = appkit::TextField::labelWithString(Localized("Processing Links..."));
    // The spinner spans 8 to 24. For an indicator of width W the label runs from 30 to 30 + (W -
    // 38) = W - 8, which leaves a margin of 8 at both ends.
    loadingLabel->setFrame({30, 3, kLoadingIndicatorWidth - 38, 16});
    loadingLabel->setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
    loadingIndicator->addSubview(loadingSpinner);
    loadingIndicator->addSubview(loadingLabel);
    addSubview(loadingIndicator);

    // Like the title bar, the bar's background moves the window.
    statusBarView = std::make_shared<WindowDraggingVisualEffectView>();
    statusBarView->setIdentifier("statusBar");
    // The controls sit in a view of their own, not directly in the bar, so that a glass view can
    // take them over by adopting this one view.
    statusBarContent = std::make_shared<appkit::View>();
    statusBarContent->setIdentifier("statusBarContent");
    statusBarView->addSubview(statusBarContent);
    addSubview(statusBarView);

    loadFromPasteboardButton = HMTooltipButton::make(Localized("Add"));
    loadFromPasteboardButton->setIdentifier("loadFromPasteboard");
    loadFromPasteboardButton->setImageName("plus");
    loadFromPasteboardButton->setImagePosition(appkit::ImagePosition::imageOnly);
    loadFromPasteboardButton->setBordered(false);
    loadFromPasteboardButton->setAccessibilityLabel(Localized("Add"));
    downloadFolderPopUp = std::make_shared<appkit::PopUpButton>();
    downloadFolderPopUp->setIdentifier("downloadFolder");
    downloadFolderPopUp->setToolTip(Localized("Download Folder"));
    downloadFolderPopUp->setAccessibilityLabel(Localized("Download Folder"));
    downloadFolderPopUp->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    downloadFolderCell = QZDownloadDestinationPopUpButtonCell::make();
    downloadFolderCell->setControlView(downloadFolderPopUp);
    statisticsLabel = appkit::TextField::labelWithString({});
    statisticsLabel->setIdentifier("statistics");
    statisticsLabel->setAlignment(appkit::TextAlignment::center);
    statisticsLabel->setLineBreakMode(appkit::LineBreakMode::byTruncatingTail);
    statisticsLabel->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    historyButton = makeBarButton("History", "clock", "history");
    searchButton = makeBarButton("Search", "magnifyingglass", "search");
    settingsButton = makeBarButton("Settings", "gearshape", "settings");
    supportButton = makeBarButton("Support", "questionmark.circle", "support");
    for (const std::shared_ptr<appkit::View>& view :
         {std::static_pointer_cast<appkit::View>(loadFromPasteboardButton),
          std::static_pointer_cast<appkit::View>(downloadFolderPopUp),
          std::static_pointer_cast<appkit::View>(statisticsLabel),
          std::static_pointer_cast<appkit::View>(historyButton),
          std::static_pointer_cast<appkit::View>(searchButton),
          std::static_pointer_cast<appkit::View>(settingsButton),
          std::static_pointer_cast<appkit::View>(supportButton)}) {
        statusBarContent->addSubview(view);
    }
    // The base constructor took the frame before these views existed, so the first layout is asked
    // for here. It has to stay last, because layout() dereferences the members made above.
    layout();
}

void QZMainWindowContentView::setFrame(appkit::Rect frame) {
    // Compared before the base class stores the new frame. A mere move needs no layout, since
    // subview frames are relative to this view.
    const bool resized = frame.size != this->frame().size;
    appkit::View::setFrame(frame);
    if (resized) {
        layout();
    }
}

void QZMainWindowContentView::awakeFromNib() {
    gridLayout->awakeFromNib();
    canvas->awakeFromNib();
    downloadFolderCell->awakeFromNib();
}

void QZMainWindowContentView::queueDidFinishSetUp() {
    // The frames must follow the constants changed by the queue's set-up before the scroll
    // position is set. With a top inset of 40 the clip view scrolls to y = -40, so the queue
    // starts below the inset, not under it.
    layout();
    scrollView->contentView().scrollToPoint({0, -scrollView->contentInsets().top});
}

void QZMainWindowContentView::layout() {
    const double width = bounds().width();
    const double height = bounds().height();

    canvas->setFrame(
        {0, kBottomBarHeight, width, std::max(0.0, height - kBottomBarHeight - kTitleBarHeight)});

    // Read from the constraints, not from the bar heights, because set-up changes them. In a view
    // 600 high, two constants of 0 give a queue 600 high that runs under both bars.
    const double top = scrollViewTopConstraint->constant();
    const double bottom = scrollViewBottomConstraint->constant();
    scrollView->setFrame({0, bottom, width, std::max(0.0, height - top - bottom)});
    // Read after the scroll view got its frame, which resizes the clip view. The queue takes the
    // clip's width but keeps its own height if that is larger: in a clip 600 high, a document of
    // 1400 stays 1400 and one of 200 grows to 600.
    const appkit::Size clip = scrollView->contentView().frame().size;
    const appkit::Rect document = collectionView->frame();
    collectionView->setFrame({0, 0, clip.width, std::max(document.height(), clip.height)});

    const double blurHeight = titleBarBlurHeightConstraint->constant();
    titleBarBlurView->setFrame({0, height - blurHeight, width, blurHeight});

    const double indicatorWidth = std::min(kLoadingIndicatorWidth, width);
    loadingIndicator->setFrame(
        {width - indicatorWidth, height - kTitleBarHeight, indicatorWidth, kTitleBarHeight});

    // The bar, or the glass that took its content over.
    statusBarView->setFrame({0, 0, width, kBottomBarHeight});
    // The parent is looked up at each layout because the content may have moved into glass since
    // the last one; without a parent the cast gives null and the plain branch runs. At a width of
    // 1000 the glass is 980 wide, with 10 free on either side.
    if (auto* glass = dynamic_cast<appkit::GlassEffectView*>(statusBarContent->superview())) {
        glass->setFrame({10, 10, std::max(0.0, width - 20), kBottomBarHeight});
    } else {
        statusBarContent->setFrame(statusBarView->bounds());
    }
    _layoutBarContent(statusBarContent->bounds());
}

void QZMainWindowContentView::_layoutBarContent(appkit::Rect bounds) {
    const double y = (bounds.height() - kBarButtonSize) / 2;
    loadFromPasteboardButton->setFrame({kBarMargin, y, kBarButtonSize, kBarButtonSize});
    const double popUpHeight = 22;
    const double folderX = kBarMargin + kBarButtonSize + kBarMargin;
    downloadFolderPopUp->setFrame(
        {folderX, (bounds.height() - popUpHeight) / 2, kDownloadFolderWidth, popUpHeight});
    const double leftEnd = folderX + kDownloadFolderWidth + kBarMargin;
    // Right to left from the bar's end: support, settings, search, history.
    double x = bounds.width() - kBarMargin;
    // Each pass steps left by a button and then a spacing, so x ends one spacing left of the
    // history button.
    for (const auto& button : {supportButton, settingsButton, searchButton, historyButton}) {
        x -= kBarButtonSize;
        button->setFrame({x, y, kBarButtonSize, kBarButtonSize});
        x -= kBarButtonSpacing;
    }
    // The statistics line is centred in the bar, clear of the controls on both sides.
    const double side = std::max(leftEnd, bounds.width() - x);
    // The wider group counts on both sides, which keeps the label's middle at the bar's middle.
    // With a width of 1000, leftEnd 220 and x 840, side is max(220, 160) = 220 and the label runs
    // from 220 to 780. In a bar too narrow for both sides its width is clamped to 0.
    const double labelHeight = 16;
    statisticsLabel->setFrame(
        {side, (bounds.height() - labelHeight) / 2, std::max(0.0, bounds.width() - 2 * side), labelHeight});
}
