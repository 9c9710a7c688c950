#pragma once
// A window: title, frame, visibility and ordering, key and main status, a
// content view (or a content view controller), and attached sheets. Windows
// are shared objects (make them with std::make_shared); the application lists
// every live window. Nothing is drawn: the application's display is told when
// something changed.
//
// Sheets: beginSheet attaches a window as a sheet (asking the delegate where
// it hangs) and tells the modal presenter; endSheet detaches it and calls the
// completion with the response. Alert sheets go through Alert.
#include "platform/appkit/Geometry.h"
#include "platform/appkit/ModalResponse.h"
#include "platform/appkit/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class Toolbar;
class View;
class ViewController;
class Window;

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // Asked by performClose(); closing goes ahead on true.
    virtual bool windowShouldClose(Window&) { return true; }
    virtual void windowWillClose(Window&) {}
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    virtual void windowDidBecomeMain(Window&) {}
    virtual void windowDidResignMain(Window&) {}
    virtual void windowDidResize(Window&) {}
    virtual void windowDidMove(Window&) {}
    // Where `sheet` hangs from `window` (window coordinates); the default
    // rectangle is the bottom edge of the title bar across the whole width.
    virtual Rect windowWillPositionSheet(Window&, Window& /*sheet*/, Rect defaultRect) { return defaultRect; }
    virtual void windowWillBeginSheet(Window&) {}
    virtual void windowDidEndSheet(Window&) {}
};

enum class WindowStyle : std::uint32_t {
    borderless = 0,
    titled = 1u << 0,
    closable = 1u << 1,
    miniaturizable = 1u << 2,
    resizable = 1u << 3,
    utilityWindow = 1u << 4,
    docModalWindow = 1u << 6,
    nonactivatingPanel = 1u << 7,
    unifiedTitleAndToolbar = 1u << 12,
    fullScreen = 1u << 14,
    fullSizeContentView = 1u << 15,
    hudWindow = 1u << 13,
};
constexpr WindowStyle operator|(WindowStyle a, WindowStyle b) {
    return WindowStyle(std::uint32_t(a) | std::uint32_t(b));
}
constexpr WindowStyle operator&(WindowStyle a, WindowStyle b) {
    return WindowStyle(std::uint32_t(a) & std::uint32_t(b));
}
constexpr WindowStyle operator~(WindowStyle a) {
    return WindowStyle(~std::uint32_t(a));
}
constexpr bool contains(WindowStyle mask, WindowStyle wanted) {
    return (mask & wanted) == wanted;
}

enum class WindowTitleVisibility { visible = 0, hidden = 1 };
enum class BackingStoreType { retained = 0, nonretained = 1, buffered = 2 };

enum class WindowLevel { normal = 0, floating = 3, modalPanel = 8, statusBar = 25, popUpMenu = 101 };

class Window : public Responder, public std::enable_shared_from_this<Window> {
public:
    static constexpr double kTitleBarHeight = 22;
    static WindowStyle defaultStyle() {
        return WindowStyle::titled | WindowStyle::closable | WindowStyle::miniaturizable |
               WindowStyle::resizable;
    }

    explicit Window(Rect contentRect = {0, 0, 480, 270}, WindowStyle style = defaultStyle());
    ~Window() override;

    // Title and style.
    [[nodiscard]] const std::string& title() const { return _title; }
    void setTitle(std::string title);
    [[nodiscard]] WindowStyle styleMask() const { return _style; }
    void setStyleMask(WindowStyle style) { _style = style; }
    [[nodiscard]] bool titlebarAppearsTransparent() const { return _transparentTitlebar; }
    void setTitlebarAppearsTransparent(bool transparent) { _transparentTitlebar = transparent; }
    // Whether a drag on the window's background moves it.
    [[nodiscard]] bool isMovableByWindowBackground() const { return _movableByBackground; }
    void setMovableByWindowBackground(bool movable) { _movableByBackground = movable; }
    [[nodiscard]] WindowLevel level() const { return _level; }
    void setLevel(WindowLevel level) { _level = level; }
    [[nodiscard]] const std::string& frameAutosaveName() const { return _autosaveName; }
    void setFrameAutosaveName(std::string name) { _autosaveName = std::move(name); }
    [[nodiscard]] bool isExcludedFromWindowsMenu() const { return _excludedFromWindowsMenu; }
    void setExcludedFromWindowsMenu(bool excluded) { _excludedFromWindowsMenu = excluded; }
    [[nodiscard]] const std::optional<std::string>& appearanceName() const { return _appearanceName; }
    void setAppearanceName(std::optional<std::string> name) { _appearanceName = std::move(name); }
    [[nodiscard]] bool isReleasedWhenClosed() const { return false; }
    [[nodiscard]] WindowTitleVisibility titleVisibility() const { return _titleVisibility; }
    void setTitleVisibility(WindowTitleVisibility visibility) { _titleVisibility = visibility; }
    [[nodiscard]] BackingStoreType backingType() const { return _backingType; }
    void setBackingType(BackingStoreType type) { _backingType = type; }
    // Putting a toolbar on the window asks its delegate for its items.
    [[nodiscard]] const std::shared_ptr<Toolbar>& toolbar() const { return _toolbar; }
    void setToolbar(std::shared_ptr<Toolbar> toolbar);

    // Geometry (screen coordinates). The content area is the frame less the
    // title bar, unless the content view fills the whole frame.
    [[nodiscard]] Rect frame() const { return _frame; }
    void setFrame(Rect frame, bool display = true);
    [[nodiscard]] Rect contentRect() const;
    void setContentSize(Size size);
    // Centres the window on the display's main screen frame.
    void center();
    [[nodiscard]] Size minSize() const { return _minSize; }
    void setMinSize(Size size) { _minSize = size; }

    // Content.
    [[nodiscard]] View* contentView() const { return _contentView.get(); }
    void setContentView(std::shared_ptr<View> view);
    [[nodiscard]] const std::shared_ptr<ViewController>& contentViewController() const {
        return _contentViewController;
    }
    void setContentViewController(std::shared_ptr<ViewController> controller);
    // The view that holds the content view and the title bar (hit tests that
    // must include the title bar use it). Window coordinates.
    [[nodiscard]] View& frameView() const { return *_frameView; }

    // Ordering and visibility.
    [[nodiscard]] bool isVisible() const { return _visible; }
    virtual void orderFront();
    void orderFrontRegardless() { orderFront(); }
    void orderBack();
    virtual void orderOut();
    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void makeMainWindow();
    [[nodiscard]] bool isKeyWindow() const;
    [[nodiscard]] bool isMainWindow() const;
    // The front-most visible window of the application.
    [[nodiscard]] bool isFront() const;
    [[nodiscard]] virtual bool canBecomeKeyWindow() const { return true; }
    [[nodiscard]] virtual bool canBecomeMainWindow() const { return true; }
    // Asks the delegate's windowShouldClose, then closes.
    void performClose();
    // Closes at once: windowWillClose to the delegate, the will-close
    // notification, then ordered out. Attached sheets are ended first.
    virtual void close();
    [[nodiscard]] bool isMiniaturized() const { return _miniaturized; }
    void miniaturize() { _miniaturized = true; }
    void deminiaturize() { _miniaturized = false; }

    // First responder and events.
    [[nodiscard]] Responder* firstResponder() const { return _firstResponder; }
    bool makeFirstResponder(Responder* responder);
    // Hit-tests mouse events against the frame view and hands them to the
    // view hit; other events go to the first responder.
    virtual void sendEvent(const Event& event);
    // The paste command: sent to the first responder (the window itself when
    // there is none) and passed up the chain view -> ... -> content view -> window.
    void performPaste();
    // performDrag(with:): the user moves the window from a mouse-down event.
    // Headless: nothing moves; the drags are counted.
    void performDrag(const Event& event) {
        (void)event;
        ++_dragCount;
    }
    [[nodiscard]] int dragCount() const { return _dragCount; }

    // Sheets.
    void beginSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion = {});
    void endSheet(Window& sheet, ModalResponse response = modalResponseStop);
    // The first attached sheet, or null.
    [[nodiscard]] Window* attachedSheet() const;
    [[nodiscard]] std::vector<Window*> sheets() const;
    [[nodiscard]] Window* sheetParent() const { return _sheetParent; }
    [[nodiscard]] bool isSheet() const { return _sheetParent != nullptr; }
    // Where the last sheet was hung (after the delegate's answer).
    [[nodiscard]] std::optional<Rect> lastSheetRect() const { return _lastSheetRect; }
    [[nodiscard]] Rect defaultSheetRect() const;

    // Delegate (weak).
    [[nodiscard]] std::shared_ptr<WindowDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<WindowDelegate> delegate) { _delegate = std::move(delegate); }

    // Set by the application while this window runs modally.
    [[nodiscard]] bool isModal() const { return _modal; }

    // Notification names (object: the window).
    static constexpr const char* willCloseNotification = "NSWindowWillCloseNotification";
    static constexpr const char* didBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
    static constexpr const char* didResignKeyNotification = "NSWindowDidResignKeyNotification";

protected:
    void notifyDisplay() const;

private:
    friend class Application;
    friend class Alert;
    friend class View;
    void attachSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion,
                     bool informPresenter);
    void resignKey();
    void resignMain();

    std::string _title;
    WindowStyle _style;
    Rect _frame;
    Size _minSize;
    bool _transparentTitlebar = false;
    bool _movableByBackground = false;
    WindowLevel _level = WindowLevel::normal;
    std::string _autosaveName;
    bool _excludedFromWindowsMenu = false;
    std::optional<std::string> _appearanceName;
    WindowTitleVisibility _titleVisibility = WindowTitleVisibility::visible;
    BackingStoreType _backingType = BackingStoreType::buffered;
    std::shared_ptr<Toolbar> _toolbar;
    std::shared_ptr<View> _frameView;
    std::shared_ptr<View> _contentView;
    std::shared_ptr<ViewController> _contentViewController;
    Responder* _firstResponder = nullptr;
    bool _visible = false;
    bool _miniaturized = false;
    bool _modal = false;
    bool _closing = false;
    std::weak_ptr<WindowDelegate> _delegate;

    struct AttachedSheet {
        std::shared_ptr<Window> window;
        std::function<void(ModalResponse)> completion;
        bool informPresenter = true;
    };
    std::vector<AttachedSheet> _sheets;
    Window* _sheetParent = nullptr;
    std::optional<Rect> _lastSheetRect;
    int _dragCount = 0;
};

} // namespace appkit
