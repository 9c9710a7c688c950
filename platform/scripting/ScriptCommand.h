#pragma once
// One command of the application's scripting definition, as a script sent
// it: its name and its arguments by key. The application subclasses it per
// command and answers in performDefaultImplementation(); executeCommand()
// runs it. Arguments here are plain values (texts, numbers, lists), so the
// raw and the evaluated arguments are the same.
//
// A command never raises a script error of its own; a subclass that cannot do
// its work answers a value that says so.
#include "platform/foundation/Value.h"

#include <string>

namespace scripting {

class ScriptCommand {
public:
    explicit ScriptCommand(std::string commandName, foundation::Dictionary arguments = {});
    virtual ~ScriptCommand();
    ScriptCommand(const ScriptCommand&) = delete;
    ScriptCommand& operator=(const ScriptCommand&) = delete;

    [[nodiscard]] const std::string& commandName() const { return _commandName; }
    // The arguments as the script wrote them.
    [[nodiscard]] const foundation::Dictionary& arguments() const { return _arguments; }
    void setArguments(foundation::Dictionary arguments) { _arguments = std::move(arguments); }
    [[nodiscard]] const foundation::Dictionary& evaluatedArguments() const { return _arguments; }

    // The command's work and its result (null: no result).
    virtual foundation::Value performDefaultImplementation();
    // Runs the command and answers its result.
    foundation::Value executeCommand();

private:
    std::string _commandName;
    foundation::Dictionary _arguments;
};

} // namespace scripting
