// The window's interface: what its interface file holds, built in code. The
// outlets point into it; the actions go to the controller.
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/ViewController.h"

namespace {

// The vertical layout follows from this size: the page gets 720 - 44 - 3 = 673 points, the
// progress bar starts at 673, and the banner fills 676 to 720.
constexpr appkit::Rect kContentRect{0, 0, 1100, 720};
constexpr double kBannerHeight = 44;
constexpr double kProgressBarHeight = 3;
constexpr double kToolbarHeight = 28;
// Also the step between neighbouring buttons in the address bar, which therefore touch without a
// gap.
constexpr double kButtonSize = 28;

// The window class of the interface: Command-key navigation goes to the
// controller before the window's own handling.
class QZGuidedExtractionWindow final : public appkit::Window {
public:
    // The content view reaches under the title bar, and title and toolbar are drawn as one area.
    QZGuidedExtractionWindow(appkit::Rect rect, std::weak_ptr<QZGuidedExtractionWindowController> controller)
        : appkit::Window(rect, appkit::Window::defaultStyle() | appkit::WindowStyle::fullSizeContentView |
                                   appkit::WindowStyle::unifiedTitleAndToolbar),
          _controller(std::move(controller)) {}

    // A true result from handleKeyDown means the key is used up. Otherwise, or once the controller
    // is gone, the key goes on to the base class, so ordinary window handling still works.
    void keyDown(const appkit::Event& event) override {
        auto controller = _controller.lock();
        if (controller && controller->handleKeyDown(event)) {
            return;
        }
        appkit::Window::keyDown(event);
    }

private:
    // Weak because the controller owns this window through `_window`; a shared pointer here would
    // form a cycle and keep both alive.
    std::weak_ptr<QZGuidedExtractionWindowController> _controller;
};

// A popover's content: a view controller around `view`.
std::shared_ptr<appkit::ViewController> contentController(std::shared_ptr<appkit::View> view) {
    auto controller = std::make_shared<appkit::ViewController>();
    // The size has to be read before the next line moves `view` away. It makes the popover open at
    // the size the view was laid out with.
    controller->setPreferredContentSize(view->frame().size);
    controller->setView(std::move(view));
    return controller;
}

// Makes one borderless button for the address bar, with `x` as its left edge. The title is not
// drawn, since the button shows its image only.
std::shared_ptr<QZBadgedButton> symbolButton(const std::string& symbol, const std::string& title, double x) {
    auto button = std::make_shared<QZBadgedButton>(title);
    button->setBordered(false);
    button->setImagePosition(appkit::ImagePosition::imageOnly);
    button->setSymbolName(symbol);
    button->setFrame({x, 0, kButtonSize, kButtonSize});
    return button;
}

} // namespace

// Builds the views from the outside in and wires their actions. It has to run after a shared
// pointer owns the controller: before that weak_from_this is empty, and the actions, the key
// handling and the delegates would reach nobody. The bookmarks and images popovers must already
// exist, because they are only given a delegate here.
void QZGuidedExtractionWindowController::_buildInterface() {
    std::weak_ptr<QZGuidedExtractionWindowController> weak = weak_from_this();
    // Connects a control to a controller method that takes the sending control. The stored lambda
    // holds the controller weakly, as the controller owns the controls; an action that fires after
    // the controller is gone does nothing.
    auto bind = [weak](appkit::Control& control, const char* name,
                       void (QZGuidedExtractionWindowController::*method)(appkit::Control*)) {
        control.setAction(name, [weak, method](appkit::Control& sender) {
            if (auto self = weak.lock()) {
                ((*self).*method)(&sender);
            }
        });
    };
    // The same for methods that take the sender as a view, such as those that open popovers and
    // need to know which button was pressed.
    auto bindView = [weak](appkit::Control& control, const char* name,
                           void (QZGuidedExtractionWindowController::*method)(appkit::View&)) {
        control.setAction(name, [weak, method](appkit::Control& sender) {
            if (auto self = weak.lock()) {
                ((*self).*method)(sender);
            }
        });
    };

    // The key handling gets the same weak pointer as the actions below.
    _window = std::make_shared<QZGuidedExtractionWindow>(kContentRect, weak);
    _window->setFrameAutosaveName(kInterfaceName);
    _window->setTitle(Localized("User-Guided Extraction"));
    _window->setMinSize({720, 420});
    auto content = std::make_shared<appkit::View>(kContentRect);
    _window->setContentView(content);

    // The width left of the sidebar. The page, the progress bar and the banner share it, so all
    // three end where the sidebar begins.
    const double pageWidth = kContentRect.width() - kSidebarWidth;
    const double height = kContentRect.height();

    // The page, the banner above it and the load progress.
    _webViewEnclosingView = std::make_shared<appkit::View>(
        appkit::Rect{0, 0, pageWidth, height - kBannerHeight - kProgressBarHeight});
    _webViewEnclosingView->setIdentifier("webViewEnclosingView");
    content->addSubview(_webViewEnclosingView);

    _progressBar = std::make_shared<appkit::ProgressIndicator>();
    _progressBar->setFrame({0, height - kBannerHeight - kProgressBarHeight, pageWidth, kProgressBarHeight});
    // The range 0 to 1 matches the fraction that updateLoadProgress passes on unscaled.
    _progressBar->setMinValue(0);
    _progressBar->setMaxValue(1);
    // Stays hidden until _showProgress reveals it; webViewDidFinishMainFrameLoad hides it again.
    _progressBar->setHidden(true);
    content->addSubview(_progressBar);

    _supportedSiteWarningView = std::make_shared<QZAutocollapsingView>(
        appkit::Rect{0, height - kBannerHeight, pageWidth, kBannerHeight});
    auto bannerText = appkit::TextField::labelWithString(Localized(
        "Kestro downloads from this site by itself: you do not need the User-Guided Extraction for it."));
    // The text ends at pageWidth - 368, 8 points before the first button. The buttons are placed
    // from the right edge: they cover -360 to -230, -224 to -144 and -138 to -8. A wider button
    // needs the ones to its left and the text moved as well.
    bannerText->setFrame({12, 12, pageWidth - 380, 20});
    auto neverAgain = appkit::Button::make(Localized("Don't Show Again"));
    neverAgain->setFrame({pageWidth - 360, 8, 130, 28});
    bind(*neverAgain, "dontShowWarningAgain:", &QZGuidedExtractionWindowController::dontShowWarningAgain);
    auto hide = appkit::Button::make(Localized("Hide"));
    hide->setFrame({pageWidth - 224, 8, 80, 28});
    bind(*hide, "hideWarning:", &QZGuidedExtractionWindowController::hideWarning);
    auto more = appkit::Button::make(Localized("More Information"));
    more->setFrame({pageWidth - 138, 8, 130, 28});
    bind(*more,
         "showMoreWarningInformation:", &QZGuidedExtractionWindowController::showMoreWarningInformation);
    _supportedSiteWarningView->addSubview(bannerText);
    _supportedSiteWarningView->addSubview(neverAgain);
    _supportedSiteWarningView->addSubview(hide);
    _supportedSiteWarningView->addSubview(more);
    // Starts collapsed; webViewDidCommitMainFrameLoad decides for each page whether to open it.
    _supportedSiteWarningView->setCollapsed(true);
    content->addSubview(_supportedSiteWarningView);

    // The sidebar with the result list.
    _sidebarSeparator = std::make_shared<appkit::View>(appkit::Rect{pageWidth - 1, 0, 1, height});
    // The line is one point wide and lies over the page's last column. It is added after the page
    // view so that it is drawn on top.
    content->addSubview(_sidebarSeparator);
    auto sidebar = std::make_shared<appkit::View>(appkit::Rect{pageWidth, 0, kSidebarWidth, height});
    // A fixed width: there is no second view, so the constant alone sets it. The sidebar and its
    // content have separate constraints, both starting at kSidebarWidth, so that either width can
    // be changed without the other. Both are kept as members for that purpose.
    _sidebarWidthLayoutConstraint =
        std::make_shared<appkit::LayoutConstraint>(sidebar.get(), appkit::LayoutAttribute::width, nullptr,
                                                   appkit::LayoutAttribute::notAnAttribute, kSidebarWidth);
    sidebar->addConstraint(_sidebarWidthLayoutConstraint);
    auto sidebarContent = std::make_shared<appkit::View>(appkit::Rect{0, 0, kSidebarWidth, height});
    _sidebarContentWidthLayoutConstraint = std::make_shared<appkit::LayoutConstraint>(
        sidebarContent.get(), appkit::LayoutAttribute::width, nullptr,
        appkit::LayoutAttribute::notAnAttribute, kSidebarWidth);
    sidebarContent->addConstraint(_sidebarContentWidthLayoutConstraint);
    _extractedLinksTableView = std::make_shared<appkit::TableView>(appkit::Rect{0, 0, kSidebarWidth, height});
    sidebarContent->addSubview(_extractedLinksTableView);
    sidebar->addSubview(sidebarContent);
    content->addSubview(sidebar);

    // Toolbar item: back and forward.
    _navigationView = std::make_shared<appkit::View>(appkit::Rect{0, 0, 64, kToolbarHeight});
    // The order of the images is fixed by goBackOrForward, which takes segment 0 as back and
    // anything else as forward. With momentary tracking a segment does not stay selected after the
    // click.
    _navigationSegmentedControl = appkit::SegmentedControl::withImages(
        {"chevron.left", "chevron.right"}, appkit::SegmentSwitchTracking::momentary);
    _navigationSegmentedControl->setFrame({0, 0, 64, kToolbarHeight});
    _navigationSegmentedControl->setToolTip(Localized("Back"), 0);
    _navigationSegmentedControl->setToolTip(Localized("Forward"), 1);
    bind(*_navigationSegmentedControl,
         "goBackOrForward:", &QZGuidedExtractionWindowController::goBackOrForward);
    _navigationView->addSubview(_navigationSegmentedControl);

    // Toolbar item: the address field and the page's tools.
    _addressBarView = std::make_shared<appkit::View>(appkit::Rect{0, 0, 640, kToolbarHeight});
    _addressTextField = appkit::TextField::textFieldWithString("");
    _addressTextField->setPlaceholderString(Localized("Enter an address"));
    _addressTextField->setFrame({0, 0, 360, kToolbarHeight});
    bind(*_addressTextField, "go:", &QZGuidedExtractionWindowController::go);
    _spinningProgressIndicator = std::make_shared<appkit::ProgressIndicator>();
    _spinningProgressIndicator->setStyle(appkit::ProgressIndicatorStyle::spinning);
    // The spinner takes no visible space when idle, so it can share the field's area.
    _spinningProgressIndicator->setDisplayedWhenStopped(false);
    // Lies inside the right end of the 360 point address field, from 336 to 352, and is centred in
    // height: (28 - 16) / 2 = 6. It is added after the field so that it appears above it.
    _spinningProgressIndicator->setFrame({336, 6, 16, 16});
    _addressBarView->addSubview(_addressTextField);
    _addressBarView->addSubview(_spinningProgressIndicator);

    // The left edge of the first button, 8 points after the address field. Each later button
    // advances it by 28 before use: options at 368, bookmarks at 396, images at 424, and so on to
    // the results button at 564, which ends at 592 within the 640 point bar. A button added in
    // between shifts those after it.
    double x = 368;
    _optionsButton = symbolButton("slider.horizontal.3", Localized("Options"), x);
    bindView(*_optionsButton, "showOptionsPopover:", &QZGuidedExtractionWindowController::showOptionsPopover);
    auto bookmarksButton = symbolButton("bookmark", Localized("Bookmarks"), x += kButtonSize);
    bindView(*bookmarksButton, "showBookmarks:", &QZGuidedExtractionWindowController::showBookmarks);
    _extractedImageItemsToolbarButton = symbolButton("photo", Localized("Images"), x += kButtonSize);
    bindView(*_extractedImageItemsToolbarButton,
             "showImages:", &QZGuidedExtractionWindowController::showImages);
    _extractedSubtitleItemsToolbarButton =
        symbolButton("captions.bubble", Localized("Subtitles"), x += kButtonSize);
    _muteButton = symbolButton("speaker.wave.3", Localized("Mute"), x += kButtonSize);
    bind(*_muteButton, "toggleMute:", &QZGuidedExtractionWindowController::toggleMute);
    _toggleSidebarButton = symbolButton("sidebar.right", Localized("Sidebar"), x += kButtonSize);
    // The button stays pressed after a click, so it can show whether the sidebar is open.
    _toggleSidebarButton->setButtonType(appkit::ButtonType::pushOnPushOff);
    bind(*_toggleSidebarButton, "toggleSidebar:", &QZGuidedExtractionWindowController::toggleSidebar);
    _helpButton = symbolButton("questionmark.circle", Localized("Help"), x += kButtonSize);
    bind(*_helpButton, "showHelp:", &QZGuidedExtractionWindowController::showHelp);
    _extractedLinksToolbarButton = symbolButton("list.bullet", Localized("Results"), x += kButtonSize);
    bindView(*_extractedLinksToolbarButton,
             "showExtractedLinksPopover:", &QZGuidedExtractionWindowController::showExtractedLinksPopover);
    // The results button alone has its width and right padding as constraints held in members, so
    // both can be changed after the interface is built.
    _extractedLinksToolbarButtonWidthConstraint = std::make_shared<appkit::LayoutConstraint>(
        _extractedLinksToolbarButton.get(), appkit::LayoutAttribute::width, nullptr,
        appkit::LayoutAttribute::notAnAttribute, kExtractedLinksButtonWidth);
    // Reads as: the bar's trailing edge equals the button's trailing edge plus the padding.
    _extractedLinksToolbarButtonRightPaddingConstraint = std::make_shared<appkit::LayoutConstraint>(
        _addressBarView.get(), appkit::LayoutAttribute::trailing, _extractedLinksToolbarButton.get(),
        appkit::LayoutAttribute::trailing, kExtractedLinksButtonRightPadding);
    _extractedLinksToolbarButton->addConstraint(_extractedLinksToolbarButtonWidthConstraint);
    // This constraint relates the bar to the button inside it, so it belongs on the bar, the
    // ancestor of both. The width constraint concerns the button alone and sits on it.
    _addressBarView->addConstraint(_extractedLinksToolbarButtonRightPaddingConstraint);
    // The explicit element type lets the buttons be handled as plain views. The bookmarks button
    // has no member, so after this function the bar is what keeps it.
    for (const auto& button : std::vector<std::shared_ptr<appkit::View>>{
             _optionsButton, bookmarksButton, _extractedImageItemsToolbarButton,
             _extractedSubtitleItemsToolbarButton, _muteButton, _toggleSidebarButton, _helpButton,
             _extractedLinksToolbarButton}) {
        _addressBarView->addSubview(button);
    }

    // Toolbar item: the user agent, with the custom agent's row.
    _userAgentView = std::make_shared<appkit::View>(appkit::Rect{0, 0, 420, kToolbarHeight});
    // toggleUserAgent and _restoreUserAgent rely on this order: 0 is desktop, 1 is mobile and 2 is
    // custom. Reordering the labels means changing both.
    _userAgentSegmentedControl =
        appkit::SegmentedControl::withLabels({Localized("Desktop"), Localized("Mobile"), Localized("Custom")},
                                             appkit::SegmentSwitchTracking::selectOne);
    _userAgentSegmentedControl->setFrame({0, 0, 180, kToolbarHeight});
    // Desktop is the starting state, which _restoreUserAgent leaves as it is when a desktop agent
    // is stored.
    _userAgentSegmentedControl->setSelectedSegment(0);
    bind(*_userAgentSegmentedControl,
         "toggleUserAgent:", &QZGuidedExtractionWindowController::toggleUserAgent);
    // Fills the rest of the view, 188 to 420. Inside it the text field takes 190 points and the
    // presets button starts at 194, ending at the row's 232.
    _customUserAgentRow = std::make_shared<appkit::View>(appkit::Rect{188, 0, 232, kToolbarHeight});
    _customUserAgentTextField = appkit::TextField::textFieldWithString("");
    _customUserAgentTextField->setPlaceholderString(Localized("Custom user agent"));
    _customUserAgentTextField->setFrame({0, 0, 190, kToolbarHeight});
    bind(*_customUserAgentTextField,
         "customUserAgentDidChange:", &QZGuidedExtractionWindowController::customUserAgentDidChange);
    _customUserAgentsPopUpButton = std::make_shared<appkit::PopUpButton>();
    // This first entry serves as a caption. It has no represented object, so changeCustomUserAgent
    // ignores it; the presets are appended below it by _fillUserAgentPresets.
    _customUserAgentsPopUpButton->addItem(Localized("Presets"));
    _customUserAgentsPopUpButton->setFrame({194, 0, 38, kToolbarHeight});
    bind(*_customUserAgentsPopUpButton,
         "changeCustomUserAgent:", &QZGuidedExtractionWindowController::changeCustomUserAgent);
    _customUserAgentRow->addSubview(_customUserAgentTextField);
    _customUserAgentRow->addSubview(_customUserAgentsPopUpButton);
    // Shown only for the custom segment, through _showCustomUserAgentRow.
    _customUserAgentRow->setHidden(true);
    _userAgentView->addSubview(_userAgentSegmentedControl);
    _userAgentView->addSubview(_customUserAgentRow);

    // The options popover.
    auto options = std::make_shared<appkit::View>(appkit::Rect{0, 0, 300, 96});
    _collapseHLSItemsCheckBox = appkit::Button::checkbox(Localized("Collapse HLS streams into one result"));
    // The three boxes are 20 points high and 26 apart, at 64, 38 and 12, which leaves 12 points
    // above the first and below the last in the 96 point view.
    _collapseHLSItemsCheckBox->setFrame({16, 64, 268, 20});
    bind(*_collapseHLSItemsCheckBox,
         "toggleCollapseHLSItems:", &QZGuidedExtractionWindowController::toggleCollapseHLSItems);
    _enablePopupWindowsCheckBox = appkit::Button::checkbox(Localized("Allow pop-up windows"));
    _enablePopupWindowsCheckBox->setFrame({16, 38, 268, 20});
    bind(*_enablePopupWindowsCheckBox,
         "togglePopupWindowsEnabled:", &QZGuidedExtractionWindowController::togglePopupWindowsEnabled);
    _includeCompatibilityLayerButton = appkit::Button::checkbox(Localized("Use the compatibility layer"));
    _includeCompatibilityLayerButton->setFrame({16, 12, 268, 20});
    bind(*_includeCompatibilityLayerButton, "toggleIncludeCompatibilityLayerEnabled:",
         &QZGuidedExtractionWindowController::toggleIncludeCompatibilityLayerEnabled);
    options->addSubview(_collapseHLSItemsCheckBox);
    options->addSubview(_enablePopupWindowsCheckBox);
    options->addSubview(_includeCompatibilityLayerButton);
    _optionsPopover = std::make_shared<appkit::Popover>();
    // A transient popover closes by itself when the user clicks elsewhere.
    _optionsPopover->setBehavior(appkit::PopoverBehavior::transient);
    _optionsPopover->setContentViewController(contentController(options));
    _optionsPopover->setDelegate(weak);

    // The result list's popover, for while the sidebar is hidden.
    auto list = std::make_shared<appkit::View>(appkit::Rect{0, 0, kSidebarWidth, 420});
    // A second table view is needed, because a view can have only one superview and the first one
    // sits in the sidebar. Changes to the number of rows have to reach both.
    _extractedLinksPopoverTableView =
        std::make_shared<appkit::TableView>(appkit::Rect{0, 0, kSidebarWidth, 420});
    list->addSubview(_extractedLinksPopoverTableView);
    _extractedLinksPopover = std::make_shared<appkit::Popover>();
    _extractedLinksPopover->setBehavior(appkit::PopoverBehavior::transient);
    _extractedLinksPopover->setContentViewController(contentController(list));
    _extractedLinksPopover->setDelegate(weak);

    // These two popovers are not created here; this only connects them to the controller, like the
    // two above.
    _bookmarksPopover->setDelegate(weak);
    _imagesPopover->setDelegate(weak);

    _toolbar = std::make_shared<appkit::Toolbar>(kInterfaceName);
    // The delegate is set before the toolbar is attached to the window, so it is in place when the
    // toolbar asks for its items. The three item views above are built by then.
    _toolbar->setDelegate(weak);
    _window->setToolbar(_toolbar);
}
