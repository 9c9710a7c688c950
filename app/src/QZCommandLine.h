#pragma once
// The script commands and shortcuts intents from the command line. Each one
// is carried to the running Kestro over the single-instance channel, run
// there like the platform's scripting or shortcuts would run it, and its
// result code printed:
//
//   kestro --script start                      -1, 0 or 1
//   kestro --script queue-text TEXT...         0 or 1
//   kestro --intent download-urls [--postprocessing N] [--destination DIR] URL...
//   kestro --intent download-text [--postprocessing N] [--destination DIR] TEXT...
//                                              3 (in progress), 4 (success) or 5 (failure)
//
// The program's main calls run() first and returns its status when it has
// one; the running instance answers the channel's "script" and "intent"
// commands once the application delegate registered them
// (registerInstanceCommands(), at the end of launch).
#include "platform/instance/InstanceCommands.h"
#include "platform/instance/InstanceMessage.h"
#include "platform/instance/InstanceServer.h"
#include "platform/instance/InstanceSocket.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace QZCommandLine {

// Channel commands and the names of their scripts and intents.
inline constexpr const char* kScriptCommand = "script";
inline constexpr const char* kIntentCommand = "intent";
inline constexpr const char* kStartScript = "start";
inline constexpr const char* kQueueTextScript = "queue-text";
inline constexpr const char* kDownloadURLsIntent = "download-urls";
inline constexpr const char* kDownloadTextIntent = "download-text";

// Exit statuses of run(): the instance answered (its code is on the output),
// the instance could not be reached or refused, the command line is wrong.
inline constexpr int kAnswered = 0;
inline constexpr int kNotDelivered = 1;
inline constexpr int kUsageError = 2;

inline constexpr const char* kUsage =
    "Usage: kestro --script start\n"
    "       kestro --script queue-text TEXT...\n"
    "       kestro --intent download-urls [--postprocessing N] [--destination DIR] URL...\n"
    "       kestro --intent download-text [--postprocessing N] [--destination DIR] TEXT...\n"
    "Runs a script command or a shortcut in the running Kestro and prints its result code.\n"
    "N is 0 (the global setting), 1 (none), 2 (MP4), 3 (audio only), 4 (Morphel) or 5 (custom script).\n";

// What a command line asks for: a request for the instance, or the reason it
// cannot be one.
struct UsageError {
    std::string message;
};
// None when the arguments (argv[0] first) name no script or intent.
[[nodiscard]] std::optional<std::variant<instance::InstanceRequest, UsageError>>
parse(const std::vector<std::string>& arguments);

// Runs the script or intent the arguments name in the running instance,
// writes its result code to `out` and problems to `err`; none when the
// arguments name neither (the program goes on as usual).
[[nodiscard]] std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& err,
                                     const std::filesystem::path& socketPath = instance::defaultSocketPath());

// The running instance's side, on the main queue: runs a "script" or
// "intent" request (its arguments: "name" and the script's or intent's
// parameters) and replies {"code": <result code>}; an unknown name is
// answered "unknownCommand", malformed parameters "badRequest".
void handleInstanceRequest(const instance::InstanceRequest& request, instance::InstanceServer::Reply reply);
// Registers handleInstanceRequest() for both commands in `commands`.
void registerInstanceCommands(instance::InstanceCommands& commands = instance::InstanceCommands::shared());

} // namespace QZCommandLine
