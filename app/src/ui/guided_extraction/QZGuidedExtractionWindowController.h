#pragma once
// The user-guided extraction window: the application's built-in browser. It
// loads a page in the engine's page view with a chosen user agent, and the
// engine's resource processor reports the media, images and subtitles the
// page loads, so the user can pick what goes to the queue.
//
// One window at a time: the class keeps its controller in _shared while the
// window is open (show() and openURLInUserGuidedExtraction() make it), and
// drops it when the window closes; the next open starts afresh. The options,
// preferences and browsing history live on in the engine.
//
// Without a desktop session there is no page view: opening the window then
// says so in one line and nothing else happens.
//
// The controller's work is spread over files by concern: this one holds the
// window's life (set-up, close guard, tear-down, toolbar, keys, first-run
// help); +Interface builds the views, +Navigation loads pages and picks the
// user agent, +Options holds the browsing options and tools, +Engine the
// services the engine uses (pop-ups, notices, extensions, resource reports).
#include "app/src/ui/guided_extraction/QZLinksController.h"
#include "app/src/ui/util/controls/QZBadgedButton.h"

#include "interfaces/KestroCore/QZUserGuidedExtractionInterface.h"
#include "interfaces/KestroCore/UGEResourceProcessor.h"
#include "interfaces/KestroCore/WebViewProvider.h"
#include "interfaces/QZCoreUI/QZAutocollapsingView.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/SegmentedControl.h"
#include "platform/appkit/TableView.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZGuidedExtractionWindowController final
    : public appkit::WindowDelegate,
      public appkit::ToolbarDelegate,
      public appkit::PopoverDelegate,
      public UGEResourceProcessorDelegate,
      public WebViewProviderDelegate,
      public QZUserGuidedExtractionInterface,
      public std::enable_shared_from_this<QZGuidedExtractionWindowController> {
public:
    static constexpr const char* kInterfaceName = "QZGuidedExtractionWindowController";
    // NSToolbarItem.Identifier values.
    static constexpr const char* kAddressBarItemIdentifier = "QZAddressBarToolbarItemIdentifier";
    static constexpr const char* kNavigationItemIdentifier = "QZNavigationToolbarItemIdentifier";
    static constexpr const char* kUserAgentItemIdentifier = "QZUserAgentToolbarItemIdentifier";
    static constexpr const char* kFirstRunKey = "QZGuidedExtractionFirstRun_D3_b2";
    static constexpr const char* kDontShowWarningKey = "BWDontShowUGEWarning";
    // Said, in one line, when there is no desktop session to show pages in.
    static constexpr const char* kNeedsDesktopSessionMessage =
        "The User-Guided Extraction needs a desktop session: start Kestro in a graphical session to open "
        "pages in its browser.";
    // How many listed results make closing worth a question.
    static constexpr std::size_t kResultsWorthAsking = 10;
    static constexpr double kSidebarWidth = 320;
    static constexpr double kExtractedLinksButtonWidth = 38;
    static constexpr double kExtractedLinksButtonRightPadding = 12;
    // Sheets hang this far below the top of the window's frame.
    static constexpr double kSheetOffsetFromTop = 38;

    // Makes the one controller when there is none, then shows its window.
    static void show();
    // As show(), then loads `url` (http, https or about:blank only) and
    // makes the window key and front.
    static void openURLInUserGuidedExtraction(const foundation::URL& url);
    // The open controller, or none; dropped when its window closes.
    static inline std::shared_ptr<QZGuidedExtractionWindowController> _shared;
    // Whether an address from outside may be opened in the window.
    [[nodiscard]] static bool acceptsExternalURL(const foundation::URL& url);

    // Where the one line about the missing desktop session goes (the log
    // always has it); the program's front sets it.
    static inline std::function<void(const std::string&)> needsDesktopSessionHandler;

    QZGuidedExtractionWindowController();
    ~QZGuidedExtractionWindowController() override;
    QZGuidedExtractionWindowController(const QZGuidedExtractionWindowController&) = delete;
    QZGuidedExtractionWindowController& operator=(const QZGuidedExtractionWindowController&) = delete;

    // True while chosen links are handed to the queue; cleared on the main
    // thread when that ends, so a caller there can wait by running the loop.
    bool _isAddingLinksToQueue = false;

    // The window, loaded (windowDidLoad()) when first asked for.
    [[nodiscard]] const std::shared_ptr<appkit::Window>& window();
    [[nodiscard]] bool isWindowLoaded() const { return _window != nullptr; }
    // Loads the window when needed and brings it to the front.
    void showWindow();

    // The engine's page view, made on first use; none without a desktop session.
    [[nodiscard]] std::shared_ptr<WebViewProvider> webViewProvider();
    // The page view when it was made, without making one.
    [[nodiscard]] const std::shared_ptr<WebViewProvider>& existingWebViewProvider() const {
        return _webViewProvider;
    }
    [[nodiscard]] const std::shared_ptr<UGEResourceProcessor>& resourceProcessor() const {
        return _resourceProcessor;
    }
    // The page the window shows (the engine's current page address).
    [[nodiscard]] std::optional<foundation::URL> currentURL() const;

    // MARK: Window life
    void windowDidLoad();
    void updateNavigationSegments();
    // Command-"[" or Command-left arrow go back, "]" or right arrow forward;
    // answers whether it took the key (every other key is the window's).
    bool handleKeyDown(const appkit::Event& event);

    // MARK: Page loading, navigation and user agents
    void loadURL(const foundation::URL& url);
    void go(appkit::Control* sender);
    void reload(appkit::Control* sender);
    void goBackOrForward(appkit::Control* sender);
    void toggleUserAgent(appkit::Control* sender);
    void changeCustomUserAgent(appkit::Control* sender);
    void customUserAgentDidChange(appkit::Control* sender);
    void dontShowWarningAgain(appkit::Control* sender);
    void hideWarning(appkit::Control* sender);
    void showMoreWarningInformation(appkit::Control* sender);

    // MARK: Browsing options and tools
    void toggleCollapseHLSItems(appkit::Control* sender);
    void togglePopupWindowsEnabled(appkit::Control* sender);
    void toggleIncludeCompatibilityLayerEnabled(appkit::Control* sender);
    void toggleMute(appkit::Control* sender);
    void toggleSidebar(appkit::Control* sender);
    void performFindPanelAction(appkit::Control* sender);
    void exportToPDF(appkit::Control* sender);
    void showHelp(appkit::Control* sender);
    void selectAddressBar(appkit::Control* sender);
    void clear(appkit::Control* sender);
    void showOptionsPopover(appkit::View& sender);
    void showExtractedLinksPopover(appkit::View& sender);
    void showBookmarks(appkit::View& sender);
    void showImages(appkit::View& sender);
    // What fills the bookmarks and images popovers (their panels are built
    // elsewhere); a plain empty panel until they are set.
    static inline std::function<std::shared_ptr<appkit::ViewController>(QZGuidedExtractionWindowController&)>
        makeBookmarksViewController;
    static inline std::function<std::shared_ptr<appkit::ViewController>(QZGuidedExtractionWindowController&)>
        makeImagesViewController;

    // MARK: The list
    [[nodiscard]] QZLinksController& linksController() { return _linksController; }
    // Takes the items out of the list and the engine's file items.
    void _removeLinksFromTableView(const std::vector<std::shared_ptr<UGEExtractedItem>>& items);
    void _updateExtractedLinksButtonBadges();

    // MARK: appkit::WindowDelegate
    bool windowShouldClose(appkit::Window& window) override;
    void windowWillClose(appkit::Window& window) override;
    void windowDidBecomeKey(appkit::Window& window) override;
    appkit::Rect windowWillPositionSheet(appkit::Window& window, appkit::Window& sheet,
                                         appkit::Rect defaultRect) override;
    // MARK: appkit::ToolbarDelegate
    std::vector<std::string> toolbarAllowedItemIdentifiers(appkit::Toolbar& toolbar) override;
    std::vector<std::string> toolbarDefaultItemIdentifiers(appkit::Toolbar& toolbar) override;
    std::shared_ptr<appkit::ToolbarItem>
    toolbarItemForItemIdentifier(appkit::Toolbar& toolbar, const std::string& identifier,
                                 bool willBeInsertedIntoToolbar) override;
    // MARK: appkit::PopoverDelegate
    void popoverWillClose(appkit::Popover& popover) override;
    [[nodiscard]] bool popoverShouldDetach(appkit::Popover& popover) const;
    // MARK: UGEResourceProcessorDelegate
    void resourceProcessorDidAddItem(UGEResourceProcessor& processor,
                                     const std::shared_ptr<UGEExtractedItem>& item) override;
    void resourceProcessorDidCollapseItem(UGEResourceProcessor& processor,
                                          const std::shared_ptr<UGEDownloaderItem>& item) override;
    void
    resourceProcessorDidRemoveItems(UGEResourceProcessor& processor,
                                    const std::vector<std::shared_ptr<UGEExtractedItem>>& items) override;
    void resourceProcessorWillBeProcessing(UGEResourceProcessor& processor, const webkit::URLRequest& request,
                                           const webkit::URLResponse& response) override;
    // MARK: WebViewProviderDelegate
    void webViewDidCommitMainFrameLoad(const std::optional<foundation::URL>& to,
                                       const std::optional<foundation::URL>& previousURL) override;
    void webViewDidFinishMainFrameLoad() override;
    void updateLoadProgress(double fraction) override;
    void webViewDidFailMainFrameLoad(const foundation::Error& error) override;
    // MARK: QZUserGuidedExtractionInterface
    void addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) override;
    void evaluateJavaScript(const std::string& script, webkit::JavaScriptCompletion completion) override;
    // Hands a loaded request to every engine extension whose pattern matches.
    void runExtensions(const webkit::URLRequest& request, const webkit::URLResponse& response);

    // MARK: Outlets (what the interface holds)
    std::shared_ptr<appkit::View> _addressBarView;
    std::shared_ptr<appkit::TextField> _addressTextField;
    std::shared_ptr<appkit::TextField> _customUserAgentTextField;
    std::shared_ptr<appkit::PopUpButton> _customUserAgentsPopUpButton;
    std::shared_ptr<appkit::Button> _collapseHLSItemsCheckBox;
    std::shared_ptr<appkit::Button> _enablePopupWindowsCheckBox;
    std::shared_ptr<appkit::Popover> _extractedLinksPopover;
    std::shared_ptr<appkit::TableView> _extractedLinksPopoverTableView;
    std::shared_ptr<QZBadgedButton> _extractedImageItemsToolbarButton;
    std::shared_ptr<QZBadgedButton> _extractedSubtitleItemsToolbarButton;
    std::shared_ptr<QZBadgedButton> _extractedLinksToolbarButton;
    std::shared_ptr<appkit::LayoutConstraint> _extractedLinksToolbarButtonRightPaddingConstraint;
    std::shared_ptr<appkit::LayoutConstraint> _extractedLinksToolbarButtonWidthConstraint;
    std::shared_ptr<appkit::TableView> _extractedLinksTableView;
    std::shared_ptr<appkit::Button> _helpButton;
    std::shared_ptr<appkit::SegmentedControl> _navigationSegmentedControl;
    std::shared_ptr<appkit::View> _navigationView;
    std::shared_ptr<QZBadgedButton> _muteButton;
    std::shared_ptr<appkit::Button> _optionsButton;
    std::shared_ptr<appkit::Popover> _optionsPopover;
    std::shared_ptr<QZAutocollapsingView> _supportedSiteWarningView;
    std::shared_ptr<appkit::ProgressIndicator> _progressBar;
    std::shared_ptr<appkit::View> _sidebarSeparator;
    std::shared_ptr<appkit::LayoutConstraint> _sidebarContentWidthLayoutConstraint;
    std::shared_ptr<appkit::LayoutConstraint> _sidebarWidthLayoutConstraint;
    std::shared_ptr<appkit::ProgressIndicator> _spinningProgressIndicator;
    std::shared_ptr<appkit::Button> _includeCompatibilityLayerButton;
    std::shared_ptr<appkit::Button> _toggleSidebarButton;
    std::shared_ptr<appkit::View> _userAgentView;
    std::shared_ptr<appkit::SegmentedControl> _userAgentSegmentedControl;
    std::shared_ptr<appkit::View> _webViewEnclosingView;
    std::shared_ptr<appkit::Popover> _bookmarksPopover;
    std::shared_ptr<appkit::Popover> _imagesPopover;

private:
    static std::shared_ptr<QZGuidedExtractionWindowController> _sharedOrNew();
    static void _sayNeedsDesktopSession();
    void _loadWindow();
    void _buildInterface();
    void _showQuickHelp();
    // Sets the page view's agent from the stored record and the controls from it.
    void _restoreUserAgent();
    void _fillUserAgentPresets();
    void _setUserAgent(const std::string& agent);
    void _showCustomUserAgentRow(bool shows);
    void _showProgress();
    void _updateMuteButton(bool muted);
    void _updateSidebarVisibility(bool animated);
    void _updateExtractedLinksButtonVisibility(bool animated);
    void _setSupportedSiteWarningCollapsed(bool collapsed);

    std::shared_ptr<appkit::Window> _window;
    std::shared_ptr<appkit::Toolbar> _toolbar;
    std::shared_ptr<UGEResourceProcessor> _resourceProcessor;
    std::shared_ptr<WebViewProvider> _webViewProvider;
    QZLinksController _linksController;
    std::shared_ptr<appkit::View> _customUserAgentRow;
    // The window has closed: nothing of it is made again.
    bool _closed = false;
};
