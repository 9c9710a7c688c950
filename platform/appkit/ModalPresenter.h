#pragma once
// The seam through which everything modal reaches a person: modal alerts,
// alert sheets, window sheets, modal window runs and pop-up menus. Tests use
// ScriptedPresenter; the program plugs in a terminal presenter.
#include "platform/appkit/Geometry.h"
#include "platform/appkit/ModalResponse.h"

#include <functional>
#include <memory>

namespace appkit {

class Alert;
class Menu;
class MenuItem;
class View;
class Window;

// One modal run of a window: Application::stopModal() ends it with a code.
class ModalSession {
public:
    [[nodiscard]] bool isStopped() const { return _stopped; }
    [[nodiscard]] ModalResponse response() const { return _response; }
    void stop(ModalResponse response) {
        if (!_stopped) {
            _stopped = true;
            _response = response;
        }
    }

private:
    bool _stopped = false;
    ModalResponse _response = modalResponseAbort;
};

class ModalPresenter {
public:
    virtual ~ModalPresenter() = default;

    // Shows `alert` and waits for the answer: a button's response. The alert
    // has at least one button. Leaves the suppression box and any accessory
    // text field as the person left them.
    virtual ModalResponse runModalAlert(Alert& alert) = 0;
    // Shows `alert` as a sheet on `parent` (already attached) and calls `done`
    // once with the answer, later, on the main thread.
    virtual void beginAlertSheet(Alert& alert, Window& parent, std::function<void(ModalResponse)> done) = 0;
    // A window was attached to / detached from `parent` as a sheet. The
    // program's own code ends window sheets; these only inform.
    virtual void windowSheetDidBegin(Window& /*sheet*/, Window& /*parent*/) {}
    virtual void windowSheetDidEnd(Window& /*sheet*/, Window& /*parent*/, ModalResponse) {}
    // Runs `window` modally until `session` is stopped (by code running during
    // the run) or the presenter decides the run is over; returns the response.
    virtual ModalResponse runModalWindow(Window& window, ModalSession& session) = 0;
    // Shows a prepared menu; returns the item chosen, or null when dismissed.
    virtual std::shared_ptr<MenuItem> popUpMenu(Menu& /*menu*/, View* /*view*/, Point /*location*/) {
        return nullptr;
    }
};

} // namespace appkit
