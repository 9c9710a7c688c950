#pragma once
// The preview window's player view: the platform's player view with a title
// bar over the picture that fades out while the pointer rests (3 seconds
// after the view is loaded, then 1.5 seconds after the last movement), and
// a picture that moves the window when dragged. Main thread only; the
// timers run on the main run loop.
#include "platform/avkit/PlayerView.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/Geometry.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <memory>

class QZPlayerView final : public avkit::PlayerView {
public:
    static constexpr double kInitialTitleBarDelay = 3.0;
    static constexpr double kTitleBarDelay = 1.5;

    // A tracking area as the platform has it: a rectangle, its option bits and its owner.
    struct TrackingArea {
        // mouse entered and exited (0x01), mouse moved (0x02), always active (0x80)
        static constexpr std::uint32_t kOptions = 0x83;
        appkit::Rect rect;
        std::uint32_t options = kOptions;
        const appkit::View* owner = nullptr;
    };

    QZPlayerView() = default;
    explicit QZPlayerView(appkit::Rect frame) : avkit::PlayerView(frame) {}
    ~QZPlayerView() override;

    // Outlet: the title bar over the picture (weak).
    [[nodiscard]] std::shared_ptr<appkit::View> titleBarView() const { return _titleBarView.lock(); }
    void setTitleBarView(std::weak_ptr<appkit::View> view) { _titleBarView = std::move(view); }

    // Loaded from the interface: the title bar fades out in 3 seconds.
    void awakeFromNib();
    // Shows the title bar at once; it fades out 1.5 seconds after the last movement.
    void mouseMoved(const appkit::Event& event);
    // Moves the window instead of passing the drag on.
    void mouseDragged(const appkit::Event& event) override;
    // One tracking area over the bounds, replacing the previous one.
    void updateTrackingAreas();

    [[nodiscard]] const std::shared_ptr<TrackingArea>& trackingArea() const { return _trackingArea; }
    // The pending hide, if any.
    [[nodiscard]] const std::shared_ptr<foundation::Timer>& timer() const { return _timer; }

private:
    void _hideTitleBar();
    void _scheduleHide(double delay);

    std::weak_ptr<appkit::View> _titleBarView;
    std::shared_ptr<foundation::Timer> _timer;
    std::shared_ptr<TrackingArea> _trackingArea;
};
