#pragma once
// The script command that queues every link found in a text (its argument
// under "inText"), with no destination and the default post-processing. Its
// result: 1 when links were handed to the engine, 0 when there was no text
// or it held no link.
#include "platform/scripting/ScriptCommand.h"

class QZOpenAllURLsInTextCommand final : public scripting::ScriptCommand {
public:
    static constexpr const char* kCommandName = "queue-text";
    static constexpr const char* kTextArgument = "inText";

    explicit QZOpenAllURLsInTextCommand(foundation::Dictionary arguments = {})
        : scripting::ScriptCommand(kCommandName, std::move(arguments)) {}

    static constexpr int kNothingQueued = 0;
    static constexpr int kQueued = 1;

    foundation::Value performDefaultImplementation() override;
};
