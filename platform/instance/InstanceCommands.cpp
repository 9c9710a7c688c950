/*
 * Routes each request to the handler registered under its command name and answers unknown names
 * itself.
 */
#include "platform/instance/InstanceCommands.h"

namespace instance {

InstanceCommands& InstanceCommands::shared() {
    static auto* commands = new InstanceCommands();
    return *commands;
}

void InstanceCommands::add(const std::string& name, Handler handler) {
    // An empty handler removes the name; if stored, calling it in handle() would throw
    // std::bad_function_call.
    if (handler) {
        _handlers[name] = std::move(handler);
    } else {
        _handlers.erase(name);
    }
}

void InstanceCommands::remove(const std::string& name) {
    _handlers.erase(name);
}

void InstanceCommands::handle(const InstanceRequest& request, const InstanceServer::Reply& reply) const {
    auto it = _handlers.find(request.command);
    if (it == _handlers.end()) {
        reply(InstanceReply::failure(InstanceStatus::unknownCommand,
                                     "Unknown command \"" + request.command + "\"."));
        return;
    }
    // A copy: the handler may register or remove commands itself.
    Handler handler = it->second;
    handler(request, reply);
}

InstanceCommands::Handler InstanceCommands::serverHandler() {
    // Captures this, so the object must outlive the returned function. Commands added later are
    // still found, because the lookup happens per request.
    return [this](const InstanceRequest& request, InstanceServer::Reply reply) { handle(request, reply); };
}

} // namespace instance
