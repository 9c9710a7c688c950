#pragma once
// Starts something later: scheduleDelayedStart(with:cancelAction:identifier:)
// asks the user when (an alert with a time of day "HH:MM", the next such
// moment in local time, or a number of minutes from now) and runs the start
// action at that moment on the main queue. Cancelling the task runs the
// cancel action instead. One task per identifier: scheduling again cancels
// the earlier task of that identifier. Main thread only.
#include "platform/foundation/Date.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class HMDelayedStartController final {
public:
    static constexpr const char* defaultTaskIdentifier = "com.brackwell.hushmark.delayed.start";

    class Task final : public std::enable_shared_from_this<Task> {
    public:
        Task(std::string identifier, foundation::Date startDate, std::function<void()> startAction,
             std::function<void()> cancelAction);
        [[nodiscard]] const std::string& identifier() const { return _identifier; }
        [[nodiscard]] foundation::Date startDate() const { return _startDate; }
        // Pending until it starts or is cancelled.
        [[nodiscard]] bool isPending() const { return _pending; }
        // Runs the cancel action instead of the start; nothing once it ran.
        void cancel();

    private:
        friend class HMDelayedStartController;
        void start();
        std::string _identifier;
        foundation::Date _startDate;
        std::function<void()> _startAction;
        std::function<void()> _cancelAction;
        bool _pending = true;
    };

    // Asks the user for the start time; none when they cancelled or the time
    // could not be read (they are told).
    static std::shared_ptr<Task> scheduleDelayedStart(std::function<void()> startAction,
                                                      std::function<void()> cancelAction,
                                                      const std::string& identifier = defaultTaskIdentifier);
    // Without asking: at `date` (a date already past starts on the next turn of the main queue).
    static std::shared_ptr<Task> scheduleDelayedStart(foundation::Date date,
                                                      std::function<void()> startAction,
                                                      std::function<void()> cancelAction,
                                                      const std::string& identifier = defaultTaskIdentifier);

    // The pending task of the identifier, or null.
    [[nodiscard]] static std::shared_ptr<Task>
    scheduledTask(const std::string& identifier = defaultTaskIdentifier);
    static void cancelTask(const std::string& identifier = defaultTaskIdentifier);

    // The moment a typed answer means, seen from `now` in local time:
    // "HH:MM" (24-hour; the next such moment), or whole minutes ("45").
    [[nodiscard]] static std::optional<foundation::Date> startDate(const std::string& answer,
                                                                   foundation::Date now);

    static void resetForTesting();

    HMDelayedStartController() = delete;
};
