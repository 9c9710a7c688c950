#pragma once
// The menu-bar item's view: the icon, the percentage while downloads run, a
// pulse while links are processed, the popover with the compact queue on a
// click, the application menu on a right click or force click, and dropped
// links. Made in code only. It follows the queue as an overall-progress and
// link-processing observer while it is in a window (that is, while the
// status item shows it).
#include "app/src/ui/util/progress/QZProgressObservers.h"

#include "platform/appkit/Popover.h"
#include "platform/appkit/View.h"

#include <memory>
#include <string>
#include <vector>

class QZProgressManager;
class QZStatusBarItemPopoverContentViewController;

class QZStatusBarItemView final : public appkit::View,
                                  public QZOverallProgressObserver,
                                  public QZLinkProcessingProgressObserver {
public:
    // Extra width while a percentage shows.
    static constexpr double kPercentageWidth = 30;
    static constexpr double kIconInset = 3;
    static constexpr double kTextFontSize = 11;
    static constexpr const char* kIconImageName = "StatusBarItemIcon";
    static constexpr const char* kActiveColorName = "StatusBarActiveColor";
    static constexpr const char* kNoWindowLogLine = "Attempting to show popover when there's no window.";
    static constexpr const char* kAccessibilityValue = "Kestro";

    // Make with std::make_shared; `frame` is (0, 0, thickness, thickness).
    explicit QZStatusBarItemView(appkit::Rect frame);
    ~QZStatusBarItemView() override;

    // Closes the popover when it is shown, else shows it (once the view has a
    // window; without one it tries once more a second later).
    void _togglePopover();
    [[nodiscard]] const std::shared_ptr<appkit::Popover>& popover() const { return _popover; }
    // The popover's content controller, made when missing.
    std::shared_ptr<QZStatusBarItemPopoverContentViewController> popoverContentViewController();

    // The overall progress shown, within 0...1.
    [[nodiscard]] double progress() const { return _progress; }
    // Clamps, resizes the status item and redraws.
    void setProgress(double progress);
    // Whether the view pulses (links are being processed).
    [[nodiscard]] bool isPulsating() const { return _pulsating; }
    // The percentage text for `progress`, empty at 0 and at 1 ("45%" for 0.456).
    [[nodiscard]] static std::string percentageText(double progress);

    // QZOverallProgressObserver, QZLinkProcessingProgressObserver.
    void overallProgressDidUpdate(double progress) override;
    void linkProcessingDidBegin() override;
    void linkProcessingDidEnd(const std::vector<QZDownloadsController::ProcessedURL>& failed) override;

    // appkit::View.
    void draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) override;
    void setFrame(appkit::Rect frame) override;
    void viewDidMoveToWindow() override;
    void mouseUp(const appkit::Event& event) override;
    void rightMouseUp(const appkit::Event& event) override;
    void pressureChange(const appkit::Event& event) override;
    appkit::DragOperation draggingEntered(appkit::DraggingInfo& info) override;
    bool performDragOperation(appkit::DraggingInfo& info) override;
    [[nodiscard]] std::string accessibilityValueDescription() const { return kAccessibilityValue; }
    // The accessibility press: toggles the popover, reports success.
    bool accessibilityPerformPress();

private:
    void _ensurePopoverContent();
    void _showPopoverIfPossible();
    void _popUpApplicationMenu();
    void _registerWithProgressManager();
    void _unregisterFromProgressManager();

    std::shared_ptr<appkit::Popover> _popover;
    double _progress = 0;
    // The owner's defaultWidth (the view is made at that width).
    double _defaultWidth = 0;
    std::weak_ptr<QZProgressManager> _registeredManager;
    bool _pulsating = false;
    bool _registered = false;
};
