#pragma once
// The application object: launch, activation, the delegate, termination,
// modal runs, the window list and the seams (modal presenter, display).
//
// The program's main makes its delegate, sets it, and calls finishLaunching():
//   will finish launching -> open URLs given at launch (if any) -> did finish
//   launching -> when nothing was opened, applicationShouldOpenUntitledFile
//   and then applicationOpenUntitledFile.
// terminate() asks applicationShouldTerminate: now terminates, cancel does
// nothing, later waits for replyToApplicationShouldTerminate(). Terminating
// calls applicationWillTerminate, posts the will-terminate notification and
// runs the termination handler (the program exits there; tests read
// isTerminated()). Nothing here exits the process. terminateWithoutQuestions()
// is a quit nobody waits to answer (the system asks the program to end): the
// delegate still decides, and reads isTerminatingWithoutQuestions() to know
// it must not ask.
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/Responder.h"

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class Alert;
class Application;
class Display;
class Menu;
class ModalPresenter;
class ModalSession;
class Window;

// The platform's raw values.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };
enum class TerminateReply { terminateCancel = 0, terminateNow = 1, terminateLater = 2 };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillFinishLaunching(Application&) {}
    virtual void applicationDidFinishLaunching(Application&) {}
    virtual TerminateReply applicationShouldTerminate(Application&) { return TerminateReply::terminateNow; }
    virtual void applicationWillTerminate(Application&) {}
    virtual bool applicationShouldTerminateAfterLastWindowClosed(Application&) { return false; }
    // Open URLs (files and links): the platform's application(_:open:).
    virtual void application(Application&, const std::vector<foundation::URL>& /*urls*/) {}
    virtual bool applicationShouldHandleReopen(Application&, bool /*hasVisibleWindows*/) { return true; }
    virtual bool applicationShouldOpenUntitledFile(Application&) { return true; }
    virtual bool applicationOpenUntitledFile(Application&) { return false; }
    virtual void applicationWillBecomeActive(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidResignActive(Application&) {}
    virtual std::shared_ptr<Menu> applicationDockMenu(Application&) { return nullptr; }
};

class Application : public Responder {
public:
    static std::shared_ptr<Application> shared();
    // Drops the shared application and every process-wide appkit state
    // (modifier flags, pasteboards, the workspace backend) so a test starts fresh.
    static void resetSharedForTesting();

    Application();
    ~Application() override;

    // Delegate (weak).
    [[nodiscard]] std::shared_ptr<ApplicationDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate) { _delegate = std::move(delegate); }

    // Launch.
    void finishLaunching(const std::vector<foundation::URL>& urlsToOpen = {});
    [[nodiscard]] bool isRunning() const { return _launched; }
    // Delivers opened URLs to the delegate (a URL-scheme request, a document
    // opened while running). Before launch finishes they wait for it.
    void openURLs(const std::vector<foundation::URL>& urls);
    // The user clicked the application again (Dock, file manager).
    void reopen();

    // Activation.
    [[nodiscard]] ActivationPolicy activationPolicy() const { return _policy; }
    bool setActivationPolicy(ActivationPolicy policy);
    void activate(bool ignoringOtherApps = true);
    void deactivate();
    [[nodiscard]] bool isActive() const { return _active; }
    void hide();
    void unhide();
    [[nodiscard]] bool isHidden() const { return _hidden; }

    // Termination.
    void terminate();
    void terminateWithoutQuestions();
    [[nodiscard]] bool isTerminatingWithoutQuestions() const { return _withoutQuestions; }
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    [[nodiscard]] bool isTerminationPending() const { return _terminationPending; }
    [[nodiscard]] bool isTerminated() const { return _terminated; }
    void setTerminationHandler(std::function<void()> handler) { _terminationHandler = std::move(handler); }

    // Modal runs, through the presenter.
    ModalResponse runModal(Window& window);
    ModalResponse runModal(Alert& alert);
    // Ends the innermost modal window run (ignored when none runs).
    void stopModal(ModalResponse response = modalResponseStop);
    void stopModalWithCode(ModalResponse response) { stopModal(response); }
    void abortModal() { stopModal(modalResponseAbort); }
    [[nodiscard]] Window* modalWindow() const;

    // Windows: every live window in the order made; ordered: the visible ones,
    // front first. Key and main windows.
    [[nodiscard]] std::vector<Window*> windows() const;
    [[nodiscard]] std::vector<Window*> orderedWindows() const;
    [[nodiscard]] Window* keyWindow() const;
    [[nodiscard]] Window* mainWindow() const;

    // Menus.
    [[nodiscard]] const std::shared_ptr<Menu>& mainMenu() const { return _mainMenu; }
    void setMainMenu(std::shared_ptr<Menu> menu) { _mainMenu = std::move(menu); }
    [[nodiscard]] const std::shared_ptr<Menu>& windowsMenu() const { return _windowsMenu; }
    void setWindowsMenu(std::shared_ptr<Menu> menu) { _windowsMenu = std::move(menu); }
    [[nodiscard]] const std::shared_ptr<Menu>& servicesMenu() const { return _servicesMenu; }
    void setServicesMenu(std::shared_ptr<Menu> menu) { _servicesMenu = std::move(menu); }
    // The Dock menu the delegate gives, or null.
    [[nodiscard]] std::shared_ptr<Menu> dockMenu();
    // The object that answers Services messages (weak).
    [[nodiscard]] std::shared_ptr<void> servicesProvider() const { return _servicesProvider.lock(); }
    void setServicesProvider(std::weak_ptr<void> provider) { _servicesProvider = std::move(provider); }
    [[nodiscard]] const std::optional<std::string>& appearanceName() const { return _appearanceName; }
    void setAppearanceName(std::optional<std::string> name) { _appearanceName = std::move(name); }

    // Seams. Defaults: a ScriptedPresenter answering the first button, and a
    // HeadlessDisplay.
    [[nodiscard]] ModalPresenter& modalPresenter() const { return *_presenter; }
    void setModalPresenter(std::shared_ptr<ModalPresenter> presenter);
    [[nodiscard]] Display& display() const { return *_display; }
    void setDisplay(std::shared_ptr<Display> display);

    // Notification names (object: the application).
    static constexpr const char* willFinishLaunchingNotification =
        "NSApplicationWillFinishLaunchingNotification";
    static constexpr const char* didFinishLaunchingNotification =
        "NSApplicationDidFinishLaunchingNotification";
    static constexpr const char* didBecomeActiveNotification = "NSApplicationDidBecomeActiveNotification";
    static constexpr const char* didResignActiveNotification = "NSApplicationDidResignActiveNotification";
    static constexpr const char* willTerminateNotification = "NSApplicationWillTerminateNotification";

private:
    friend class Window;
    // The shared application if one exists; never makes one.
    static Application* existing();
    void windowWillClose(Window& window);
    void windowDidOrderIn(Window& window);
    void windowDidOrderOut(Window& window);
    void windowBecameKey(Window* window);
    void windowBecameMain(Window* window);
    void forgetWindow(Window& window);
    void reallyTerminate();

    std::weak_ptr<ApplicationDelegate> _delegate;
    bool _launched = false;
    bool _launching = false;
    std::vector<foundation::URL> _pendingURLs;
    ActivationPolicy _policy = ActivationPolicy::regular;
    bool _active = false;
    bool _hidden = false;
    bool _terminationPending = false;
    bool _terminated = false;
    bool _withoutQuestions = false;
    std::function<void()> _terminationHandler;
    std::vector<std::pair<Window*, ModalSession*>> _modalStack;
    std::vector<Window*> _order; // visible windows, front first
    Window* _keyWindow = nullptr;
    Window* _mainWindow = nullptr;
    std::shared_ptr<Menu> _mainMenu;
    std::shared_ptr<Menu> _windowsMenu;
    std::shared_ptr<Menu> _servicesMenu;
    std::weak_ptr<void> _servicesProvider;
    std::optional<std::string> _appearanceName;
    std::shared_ptr<ModalPresenter> _presenter;
    std::shared_ptr<Display> _display;
};

} // namespace appkit
