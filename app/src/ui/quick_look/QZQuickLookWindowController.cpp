/*
 * Builds the preview window in code, plays the current download in it and steps through the queue.
 * A caller sets a downloader and calls _reloadMedia, which loads the window if needed; the buttons
 * reach the same method through _step, which first swaps the downloader. The static _shared
 * pointer owns the controller until windowWillClose drops it. The window and the buttons refer
 * back to the controller weakly, so they do not prolong its life.
 */
#include "app/src/ui/quick_look/QZQuickLookWindowController.h"

#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/foundation/Bundle.h"

#include <algorithm>

namespace {

constexpr appkit::Rect kInitialContentRect{0, 0, 640, 360};
constexpr double kButtonSize = 22;

// Returns a list of shared pointers, so the downloaders in it stay alive while _step searches it.
std::vector<std::shared_ptr<QZDownloader>> sharedQueue() {
    return QZDownloadsController::shared()->downloaders();
}

bool usesGlass() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

} // namespace

QZQuickLookWindowController::QueueProvider QZQuickLookWindowController::queue = sharedQueue;

void QZQuickLookWindowController::resetForTesting() {
    queue = sharedQueue;
    // Closing a visible window stops its media through windowWillClose, which also drops _shared.
    // The reset below covers a controller whose window was not loaded or not visible.
    if (_shared && _shared->_window && _shared->_window->isVisible()) {
        _shared->_window->close();
    }
    _shared.reset();
}

std::shared_ptr<QZQuickLookWindowController> QZQuickLookWindowController::shared() {
    if (!_shared) {
        // The window is not loaded in the constructor: weak_from_this() is still empty there, and
        // the button actions and the delegate would get a pointer that never locks.
        _shared = std::make_shared<QZQuickLookWindowController>(kInterfaceName);
    }
    return _shared;
}

QZQuickLookWindowController::QZQuickLookWindowController(std::string windowNibName)
    : _windowNibName(std::move(windowNibName)) {}

QZQuickLookWindowController::~QZQuickLookWindowController() {
    // Another holder may keep the window longer than this controller, so the delegate is cleared.
    if (_window) {
        _window->setDelegate({});
    }
}

const std::shared_ptr<appkit::Window>& QZQuickLookWindowController::window() {
    if (!_window) {
        _loadWindow();
    }
    return _window;
}

void QZQuickLookWindowController::showWindow() {
    window()->makeKeyAndOrderFront();
}

// The interface: a window filled by the player view, and over its picture a
// title bar holding the title and the two stepping buttons.
void QZQuickLookWindowController::_loadWindow() {
    // The member is set first because windowDidLoad, called at the end, works on _window, and
    // window() would otherwise start a second load.
    _window = std::make_shared<appkit::Window>(
        kInitialContentRect, appkit::WindowStyle::titled | appkit::WindowStyle::closable |
                                 appkit::WindowStyle::resizable | appkit::WindowStyle::fullSizeContentView);
    _window->setTitlebarAppearsTransparent(true);

    auto player = std::make_shared<QZPlayerView>(kInitialContentRect);
    // The origin is at the bottom left, so the bar starts at 360 - 28 = 332 to sit along the top
    // edge.
    _titleBarView = std::make_shared<appkit::View>(appkit::Rect{
        0, kInitialContentRect.height() - kTitleBarHeight, kInitialContentRect.width(), kTitleBarHeight});
    _titleBarHeight = std::make_shared<appkit::LayoutConstraint>(
        _titleBarView.get(), appkit::LayoutAttribute::height, nullptr,
        appkit::LayoutAttribute::notAnAttribute, kTitleBarHeight);
    _titleBarView->addConstraint(_titleBarHeight);
    auto label = appkit::TextField::labelWithString("");
    label->setAlignment(appkit::TextAlignment::center);
    // Two button widths stay free on each side, which keeps the title centred: x is 44 and the
    // width is 640 - 88 = 552.
    label->setFrame(
        {2 * kButtonSize, 0, std::max(0.0, kInitialContentRect.width() - 4 * kButtonSize), kTitleBarHeight});

    // The actions hold the controller weakly; it owns the buttons, so a strong capture would form
    // a cycle and keep both alive.
    std::weak_ptr<QZQuickLookWindowController> weak = weak_from_this();
    _previousButton = std::make_shared<appkit::Button>();
    _previousButton->setImageName("chevron.left");
    _previousButton->setFrame({0, 3, kButtonSize, kButtonSize});
    _previousButton->setAction("previous:", [weak](appkit::Control& sender) {
        if (auto self = weak.lock()) {
            self->previous(sender);
        }
    });
    _nextButton = std::make_shared<appkit::Button>();
    _nextButton->setImageName("chevron.right");
    _nextButton->setFrame({kInitialContentRect.width() - kButtonSize, 3, kButtonSize, kButtonSize});
    _nextButton->setAction("next:", [weak](appkit::Control& sender) {
        if (auto self = weak.lock()) {
            self->next(sender);
        }
    });
    _titleBarView->addSubview(_previousButton);
    _titleBarView->addSubview(label);
    _titleBarView->addSubview(_nextButton);
    player->addSubview(_titleBarView);
    player->setTitleBarView(_titleBarView);
    _window->setContentView(player);

    // The outlets are weak, with the view tree and the members above as owners. They are filled in
    // before windowDidLoad, which reads the height constraint.
    _playerView = player;
    _titleBarHeightConstraint = _titleBarHeight;
    _titleLabel = label;
    player->updateTrackingAreas();
    player->awakeFromNib();
    windowDidLoad();
}

void QZQuickLookWindowController::windowDidLoad() {
    // The constraint was made with 28 points and becomes 30 on macOS 26 and later.
    if (auto constraint = titleBarHeightConstraint()) {
        constraint->setConstant(usesGlass() ? kGlassTitleBarHeight : kTitleBarHeight);
    }
    // The stand-in window has no background dragging of its own: the player
    // view, which fills it, moves the window when its picture is dragged.
    _window->setDelegate(weak_from_this());
    _window->setAppearanceName(std::string(kVibrantDarkAppearanceName));
}

void QZQuickLookWindowController::_reloadMedia() {
    if (!_window) {
        _loadWindow();
    }
    auto player = playerView();
    auto label = titleLabel();
    // Without a downloader the quality is null too, so the branch below can use _downloader
    // without another check.
    const auto quality = _downloader ? _downloader->qualityForQuickLook() : nullptr;
    if (quality && quality->url) {
        auto media = avkit::Player::make(*quality->url);
        if (player) {
            player->setPlayer(media);
        }
        media->play();
        // A zero in either dimension counts as an unknown size, and the window then keeps the size
        // it has.
        if (quality->width != 0 && quality->height != 0) {
            // The width alone decides, and both sides are halved to keep the proportions: 3840 x
            // 2160 opens at 1920 x 1080, while a width of exactly 2048 is not halved.
            const bool halve = quality->width > kWidestFullSizeMedia;
            const double width = halve ? quality->width / 2.0 : quality->width;
            const double height = halve ? quality->height / 2.0 : quality->height;
            _window->setContentSize({width, height});
        }
        if (label) {
            label->setStringValue(_downloader->metadata().title.value_or(""));
        }
        return;
    }
    if (label) {
        label->setStringValue("");
    }
    // Detaching the player removes the picture of the download shown before.
    if (player) {
        player->setPlayer(nullptr);
    }
}

void QZQuickLookWindowController::_step(appkit::View& sender, int direction) {
    if (!_downloader) {
        return;
    }
    // The queue is read again on each step, so additions, removals and reordering since the last
    // one count. An empty provider gives an empty list, and the search below then ends the step.
    const auto downloaders = queue ? queue() : std::vector<std::shared_ptr<QZDownloader>>{};
    const auto it = std::find(downloaders.begin(), downloaders.end(), _downloader);
    // A download that has left the queue has no neighbours, so the step does nothing, not even a
    // wobble.
    if (it == downloaders.end()) {
        return;
    }
    // Signed arithmetic lets the target go below zero: from index 0 a step back gives -1. With
    // three downloads a step on from index 2 gives 3, and both cases wobble the button.
    const auto index = static_cast<long>(it - downloaders.begin());
    const auto target = index + direction;
    if (target < 0 || target >= static_cast<long>(downloaders.size())) {
        QZViewAnimation::of(sender)->wobble();
        return;
    }
    _downloader = downloaders[static_cast<std::size_t>(target)];
    _reloadMedia();
}

void QZQuickLookWindowController::next(appkit::View& sender) {
    _step(sender, +1);
}

void QZQuickLookWindowController::previous(appkit::View& sender) {
    _step(sender, -1);
}

// Playback is paused before the player is detached. Dropping _shared may destroy this controller,
// so it has to stay the last step, with no member used after it.
void QZQuickLookWindowController::windowWillClose(appkit::Window&) {
    if (auto player = playerView()) {
        if (const auto& media = player->player()) {
            media->pause();
        }
        player->setPlayer(nullptr);
    }
    // The window keeps itself alive until its close is done.
    _shared.reset();
}
