#pragma once
// The main window's Touch Bar: start or pause and stop the queue, the global
// post-processing choice, removing finished downloads and the history. The
// controller builds the bar once, makes its four items and is the target of
// their controls; it keeps no queue state of its own: every action reads the
// queue when it runs. The main window's queue keeps the queue controls'
// enabled states and the start segment's image current; the settings menu
// keeps the post-processing segment in step with the preference.
//
// The application delegate sits above this library, so the two commands the
// bar hands to it are installed by the delegate at launch
// (setPostprocessingOption, clearFinishedDownloads); until then they do
// nothing. Main thread only.
#include "app/src/ui/touch_bar/QZTouchBar.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDownloadsController.h"

#include "platform/appkit/SegmentedControl.h"

#include <functional>
#include <memory>
#include <string>

class QZTouchBarController final : public QZTouchBarDelegate,
                                   public std::enable_shared_from_this<QZTouchBarController> {
public:
    // Item identifiers (NSTouchBarItem.Identifier members).
    static constexpr const char* startPauseStop = "StartPauseStop";
    static constexpr const char* postprocessing = "Postprocessing";
    static constexpr const char* clear = "Clear";
    static constexpr const char* history = "History";

    // Image assets of the controls.
    static constexpr const char* kPlayImage = "PlayTouchBar";
    static constexpr const char* kPauseImage = "PauseTouchBar";
    static constexpr const char* kStopImage = "StopTouchBar";
    static constexpr const char* kClearImage = "ClearTouchBar";
    static constexpr const char* kHistoryImage = "HistoryTouchBar";

    // Action names of the controls.
    static constexpr const char* kStartPauseOrStopAction = "_startPauseOrStop:";
    static constexpr const char* kChangePostprocessingAction = "_changePostprocessing:";
    static constexpr const char* kClearAction = "_clear";
    static constexpr const char* kShowHistoryAction = "_showHistory";

    // Made on first access, kept for the process.
    static std::shared_ptr<QZTouchBarController> shared();
    static void resetSharedForTesting();

    // Made on first read and never remade.
    [[nodiscard]] std::shared_ptr<QZTouchBar> touchBar();

    // QZTouchBarDelegate: the item of one of the four identifiers, null for any other.
    std::shared_ptr<QZTouchBarItem> makeItemForIdentifier(QZTouchBar& touchBar,
                                                          const std::string& identifier) override;

    // The delegate's setPostprocessingOption(to:) and clearFinishedDownloads(_:),
    // installed at launch.
    std::function<void(QZPostprocessingPreference)> setPostprocessingOption;
    std::function<void()> clearFinishedDownloads;

    // Actions of the controls.
    // Segment 0: pauses every running download when one runs, else starts the
    // first waiting one; segment 1: stops every running download.
    void _startPauseOrStop(appkit::SegmentedControl& sender);
    // The selected segment's index is the preference's raw value; without a
    // selection nothing happens.
    void _changePostprocessing(appkit::SegmentedControl& sender);
    void _clear();
    void _showHistory();

    // The queue the actions work on: QZDownloadsController::shared() unless
    // a test set its own.
    [[nodiscard]] std::shared_ptr<QZDownloadsController> engine() const;
    void setEngineForTesting(std::shared_ptr<QZDownloadsController> engine) { _engine = std::move(engine); }

private:
    std::shared_ptr<QZTouchBarItem> _makeStartPauseStopItem();
    std::shared_ptr<QZTouchBarItem> _makePostprocessingItem();
    std::shared_ptr<QZTouchBarItem> _makeButtonItem(const char* identifier, const char* imageName,
                                                    const char* actionName, const std::string& title,
                                                    void (QZTouchBarController::*action)());

    std::shared_ptr<QZTouchBar> _touchBar;
    std::shared_ptr<QZDownloadsController> _engine;
};
