#pragma once
// The script command that starts the queue's first waiting download when
// nothing downloads. Its result: -1 with an empty queue, 0 when it started
// nothing (something already runs, or nothing waits), 1 when it started one.
#include "platform/scripting/ScriptCommand.h"

class QZStartCommand final : public scripting::ScriptCommand {
public:
    static constexpr const char* kCommandName = "start";

    explicit QZStartCommand(foundation::Dictionary arguments = {})
        : scripting::ScriptCommand(kCommandName, std::move(arguments)) {}

    static constexpr int kEmptyQueue = -1;
    static constexpr int kNothingStarted = 0;
    static constexpr int kStarted = 1;

    foundation::Value performDefaultImplementation() override;
};
