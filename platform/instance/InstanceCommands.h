#pragma once
// The commands of the instance channel beyond "open" and "ping", by name: the
// parts of the application that answer requests from other programs (script
// commands, intents) register theirs, and the running instance's server
// hands each request to the one of its name.
//
//   instance::InstanceCommands::shared().add("startDownloads",
//       [](const instance::InstanceRequest& request, instance::InstanceServer::Reply reply) {
//           reply(instance::InstanceReply::ok({{"code", 1}}));
//       });
//
// Main thread only, as the handlers run there.
#include "platform/instance/InstanceServer.h"

#include <functional>
#include <map>
#include <string>

namespace instance {

class InstanceCommands final {
public:
    using Handler = std::function<void(const InstanceRequest&, InstanceServer::Reply)>;

    static InstanceCommands& shared();

    // Replaces a handler of the same name.
    void add(const std::string& name, Handler handler);
    void remove(const std::string& name);
    [[nodiscard]] bool contains(const std::string& name) const { return _handlers.count(name) != 0; }

    // Runs the handler of the request's command; a command nobody registered
    // is answered "unknownCommand".
    void handle(const InstanceRequest& request, const InstanceServer::Reply& reply) const;
    // handle() as the server's request handler.
    [[nodiscard]] Handler serverHandler();

private:
    std::map<std::string, Handler> _handlers;
};

} // namespace instance
