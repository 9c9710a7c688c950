/*
 * Stores a command's name and arguments and runs it through one virtual step; a subclass that does
 * not override it answers a null value.
 */
#include "platform/scripting/ScriptCommand.h"

namespace scripting {

ScriptCommand::ScriptCommand(std::string commandName, foundation::Dictionary arguments)
    : _commandName(std::move(commandName)), _arguments(std::move(arguments)) {}

ScriptCommand::~ScriptCommand() = default;

foundation::Value ScriptCommand::performDefaultImplementation() {
    return {};
}

foundation::Value ScriptCommand::executeCommand() {
    return performDefaultImplementation();
}

} // namespace scripting
