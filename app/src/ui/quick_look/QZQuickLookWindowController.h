#pragma once
// The preview window of a download: a dark window that plays the media of
// the engine's preview quality, with the download's title in a title bar
// that fades while the pointer rests, and two buttons that step to the
// previous and the next download of the queue.
//
// At most one exists: shared() makes it on the first preview (its window is
// built from the interface named kInterfaceName) and it is dropped when its
// window closes, so the next preview makes a new one. Main thread only.
#include "app/src/ui/quick_look/QZPlayerView.h"
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZQuickLookWindowController final : public appkit::WindowDelegate,
                                          public std::enable_shared_from_this<QZQuickLookWindowController> {
public:
    static constexpr const char* kInterfaceName = "QZQuickLookWindowController";
    static constexpr const char* kVibrantDarkAppearanceName = "NSAppearanceNameVibrantDark";
    static constexpr double kTitleBarHeight = 28;
    static constexpr double kGlassTitleBarHeight = 30;
    // Wider media opens at half its size.
    static constexpr int kWidestFullSizeMedia = 2048;

    // The one controller, made when there is none.
    static std::shared_ptr<QZQuickLookWindowController> shared();
    // The one controller while its window is open, or none.
    static std::shared_ptr<QZQuickLookWindowController> existing() { return _shared; }

    // init(windowNibName:); use shared().
    explicit QZQuickLookWindowController(std::string windowNibName);
    ~QZQuickLookWindowController() override;
    QZQuickLookWindowController(const QZQuickLookWindowController&) = delete;
    QZQuickLookWindowController& operator=(const QZQuickLookWindowController&) = delete;

    [[nodiscard]] const std::string& windowNibName() const { return _windowNibName; }

    // The download being previewed (held strongly).
    [[nodiscard]] const std::shared_ptr<QZDownloader>& downloader() const { return _downloader; }
    void setDownloader(std::shared_ptr<QZDownloader> downloader) { _downloader = std::move(downloader); }

    // Shows the media and title of the current download: playback starts at
    // once; a size the engine knows sizes the window (halved beyond 2048
    // points wide). Without a preview quality the window shows nothing.
    void _reloadMedia();
    // Actions of the stepping buttons: the previous or next download of the
    // queue; at either end the pressed button shakes and nothing changes.
    void next(appkit::View& sender);
    void previous(appkit::View& sender);

    // The window, loaded when first asked for.
    [[nodiscard]] const std::shared_ptr<appkit::Window>& window();
    [[nodiscard]] bool isWindowLoaded() const { return _window != nullptr; }
    void showWindow();

    // Outlets (weak).
    [[nodiscard]] std::shared_ptr<QZPlayerView> playerView() const { return _playerView.lock(); }
    [[nodiscard]] std::shared_ptr<appkit::LayoutConstraint> titleBarHeightConstraint() const {
        return _titleBarHeightConstraint.lock();
    }
    [[nodiscard]] std::shared_ptr<appkit::TextField> titleLabel() const { return _titleLabel.lock(); }
    [[nodiscard]] const std::shared_ptr<appkit::Button>& previousButton() const { return _previousButton; }
    [[nodiscard]] const std::shared_ptr<appkit::Button>& nextButton() const { return _nextButton; }

    void windowDidLoad();
    // appkit::WindowDelegate
    void windowWillClose(appkit::Window& window) override;

    // The queue stepped through (QZDownloadsController.shared's downloaders).
    using QueueProvider = std::function<std::vector<std::shared_ptr<QZDownloader>>()>;
    static QueueProvider queue;
    static void resetForTesting();

private:
    void _loadWindow();
    void _step(appkit::View& sender, int direction);

    static inline std::shared_ptr<QZQuickLookWindowController> _shared;

    std::string _windowNibName;
    std::shared_ptr<QZDownloader> _downloader;
    std::shared_ptr<appkit::Window> _window;
    // What the interface holds; the outlets point into it.
    std::shared_ptr<appkit::View> _titleBarView;
    std::shared_ptr<appkit::LayoutConstraint> _titleBarHeight;
    std::shared_ptr<appkit::Button> _previousButton;
    std::shared_ptr<appkit::Button> _nextButton;
    std::weak_ptr<QZPlayerView> _playerView;
    std::weak_ptr<appkit::LayoutConstraint> _titleBarHeightConstraint;
    std::weak_ptr<appkit::TextField> _titleLabel;
};
