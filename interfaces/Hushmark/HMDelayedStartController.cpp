/*
 * Runs an action at a later time, with tasks filed by identifier. startDate() parses the dialog's
 * text into a date; the date-based scheduleDelayedStart() cancels the task filed under that
 * identifier, stores the new one in the tasks() map and sets a main-queue timer for it. A task
 * ends through start() or cancel(), whichever comes first, and both take it out of the map before
 * calling its action.
 */
#include "interfaces/Hushmark/HMDelayedStartController.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/foundation/RunLoop.h"

#include <cctype>
#include <ctime>

namespace {

// The map's strong reference keeps a pending task alive; the timer has only a weak one, so callers
// may drop the returned pointer.
std::map<std::string, std::shared_ptr<HMDelayedStartController::Task>>& tasks() {
    static std::map<std::string, std::shared_ptr<HMDelayedStartController::Task>> map;
    return map;
}

std::string trimmed(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

bool allDigits(const std::string& text) {
    // At most six digits, so the std::stol and std::stoi calls on accepted text cannot overflow.
    if (text.empty() || text.size() > 6) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isdigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

HMDelayedStartController::Task::Task(std::string identifier, foundation::Date startDate,
                                     std::function<void()> startAction, std::function<void()> cancelAction)
    : _identifier(std::move(identifier)), _startDate(startDate), _startAction(std::move(startAction)),
      _cancelAction(std::move(cancelAction)) {}

void HMDelayedStartController::Task::cancel() {
    if (!_pending) {
        return;
    }
    // Cleared before the action runs, so a nested or later start() or cancel() does nothing.
    _pending = false;
    // Erasing the map entry may drop the last other reference to this task; keep holds it until
    // the action has returned. The entry goes only if it is this very task, so a newer one under
    // the same identifier survives.
    auto keep = shared_from_this();
    if (auto it = tasks().find(_identifier); it != tasks().end() && it->second.get() == this) {
        tasks().erase(it);
    }
    if (_cancelAction) {
        _cancelAction();
    }
}

void HMDelayedStartController::Task::start() {
    if (!_pending) {
        return;
    }
    _pending = false;
    auto keep = shared_from_this();
    if (auto it = tasks().find(_identifier); it != tasks().end() && it->second.get() == this) {
        tasks().erase(it);
    }
    if (_startAction) {
        _startAction();
    }
}

std::optional<foundation::Date> HMDelayedStartController::startDate(const std::string& answer,
                                                                    foundation::Date now) {
    std::string text = trimmed(answer);
    // Bare digits are minutes, so "2330" means 2330 minutes from now, not 23:30.
    if (allDigits(text)) {
        long minutes = std::stol(text);
        if (minutes <= 0) {
            return std::nullopt;
        }
        return now.addingTimeInterval(double(minutes) * 60);
    }
    auto colon = text.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string hh = text.substr(0, colon), mm = text.substr(colon + 1);
    // Hours may have one digit but minutes need two: "7:05" passes, "7:5" does not.
    if (!allDigits(hh) || !allDigits(mm) || hh.size() > 2 || mm.size() != 2) {
        return std::nullopt;
    }
    int hour = std::stoi(hh), minute = std::stoi(mm);
    if (hour > 23 || minute > 59) {
        return std::nullopt;
    }
    std::time_t seconds = static_cast<std::time_t>(now.timeIntervalSince1970());
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // -1 lets mktime() work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    std::time_t candidate = std::mktime(&local);
    if (candidate == -1) {
        return std::nullopt;
    }
    // A time already reached today means tomorrow: at 23:45, "23:30" gives the next day's 23:30.
    // The fields are set again because mktime() may have normalised them; it also turns 32 January
    // into 1 February.
    if (double(candidate) <= now.timeIntervalSince1970()) {
        local.tm_mday += 1;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = 0;
        local.tm_isdst = -1;
        candidate = std::mktime(&local);
    }
    return foundation::Date(double(candidate));
}

std::shared_ptr<HMDelayedStartController::Task> HMDelayedStartController::scheduleDelayedStart(
    std::function<void()> startAction, std::function<void()> cancelAction, const std::string& identifier) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("When should the downloads start?"));
    alert->setInformativeText(Localized(
        "Enter a time of day (for example 23:30) or a number of minutes from now (for example 45)."));
    alert->addButton(Localized("Schedule"));
    addCancelButton(*alert);
    auto answer = runModalWithTextField(*alert);
    if (!answer) {
        return nullptr;
    }
    auto date = startDate(*answer, foundation::RunLoop::main().now());
    if (!date) {
        auto invalid = appkit::Alert::make();
        invalid->setMessageText(Localized("This time cannot be understood."));
        invalid->setInformativeText(Localized("Please enter a time such as 23:30, or a number of minutes."));
        addOKButton(*invalid);
        invalid->runModal();
        return nullptr;
    }
    // Only now is an earlier task under this identifier replaced; a dismissed dialog or unreadable
    // text leaves it pending.
    return scheduleDelayedStart(*date, std::move(startAction), std::move(cancelAction), identifier);
}

std::shared_ptr<HMDelayedStartController::Task>
HMDelayedStartController::scheduleDelayedStart(foundation::Date date, std::function<void()> startAction,
                                               std::function<void()> cancelAction,
                                               const std::string& identifier) {
    // Must come before the insertion, or it would cancel the new task. The replaced task's cancel
    // action runs here.
    cancelTask(identifier);
    auto task = std::make_shared<Task>(identifier, date, std::move(startAction), std::move(cancelAction));
    tasks()[identifier] = task;
    double delay = date.timeIntervalSince(foundation::RunLoop::main().now());
    std::weak_ptr<Task> weak = task;
    // A date already past gives a delay of 0. Cancelling does not withdraw the timer; it later
    // finds the task gone or no longer pending.
    foundation::DispatchQueue::main().after(delay > 0 ? delay : 0, [weak] {
        if (auto strong = weak.lock()) {
            strong->start();
        }
    });
    return task;
}

std::shared_ptr<HMDelayedStartController::Task>
HMDelayedStartController::scheduledTask(const std::string& identifier) {
    auto it = tasks().find(identifier);
    return it == tasks().end() ? nullptr : it->second;
}

void HMDelayedStartController::cancelTask(const std::string& identifier) {
    if (auto task = scheduledTask(identifier)) {
        task->cancel();
    }
}

void HMDelayedStartController::resetForTesting() {
    // Drops the tasks without calling their cancel actions; one still held elsewhere stays
    // pending, and its timer can start it.
    tasks().clear();
}
