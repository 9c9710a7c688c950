/*
 * Carries a script or an intent from a command line to the running instance and brings its result
 * code back. In the calling process, run() has the words parsed into a request or a usage error,
 * sends the request and turns the outcome into output and an exit status. In the instance,
 * handleInstanceRequest() picks runScript() or runIntent() by the command, and these answer
 * through the reply callback. The two sides share nothing but JSON, so the instance checks the
 * parameters of an intent again.
 */
#include "app/src/QZCommandLine.h"

#include "app/src/QZAppDelegate+DownloadURLsHandler.h"
#include "app/src/QZAppDelegate.h"
#include "app/src/QZDownloadURLsInTextIntent.h"
#include "app/src/QZDownloadURLsIntent.h"
#include "app/src/QZOpenAllURLsInTextCommand.h"
#include "app/src/QZStartCommand.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/JSON.h"
#include "platform/instance/InstanceClient.h"

#include <charconv>
#include <ostream>
#include <system_error>

namespace QZCommandLine {

namespace {

using instance::InstanceReply;
using instance::InstanceRequest;
using instance::InstanceStatus;
using Parsed = std::variant<InstanceRequest, UsageError>;

// How long a command may take in the instance: its work is queue work on the
// main thread, quick unless the instance is busy with a question.
constexpr double kReplyTimeout = 30;

// Keys of the request's JSON arguments. The parsers write them in one process and the instance
// reads them in another, so both must agree on the spelling.
constexpr const char* kNameArgument = "name";
constexpr const char* kURLsArgument = "urls";
constexpr const char* kTextArgument = "text";
constexpr const char* kPostprocessingArgument = "postprocessing";
constexpr const char* kDestinationArgument = "destination";
constexpr const char* kCodeResult = "code";

InstanceRequest request(const char* command, foundation::JSON arguments) {
    InstanceRequest r;
    r.command = command;
    r.arguments = std::move(arguments);
    return r;
}

// Puts one space between the words: "see" and "this" become "see this". Spaces inside a word stay
// as they are.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The words are the program, "--script", the script's name and then its arguments, so fewer than
// three means that the name is missing.
Parsed parseScript(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) {
        return UsageError{"kestro: --script needs a script: start or queue-text."};
    }
    const auto& name = arguments[2];
    // The size check above keeps begin() + 3 within the list; with exactly three words the rest is
    // empty.
    const std::vector<std::string> rest(arguments.begin() + 3, arguments.end());
    if (name == kStartScript) {
        if (!rest.empty()) {
            return UsageError{"kestro: the start script takes no arguments."};
        }
        return request(kScriptCommand, {{kNameArgument, kStartScript}});
    }
    if (name == kQueueTextScript) {
        foundation::JSON body = {{kNameArgument, kQueueTextScript}};
        // Without a text the script itself answers that it queued nothing.
        if (!rest.empty()) {
            body[QZOpenAllURLsInTextCommand::kTextArgument] = joined(rest);
        }
        return request(kScriptCommand, std::move(body));
    }
    return UsageError{"kestro: there is no script named \"" + name + "\"."};
}

// Turns the words after the intent's name into a request, or into a usage error at the first word
// that does not fit, so that nothing is sent for a faulty line. Options may stand before, between
// or after the positional words, and a repeated option overwrites its earlier value. What the
// positional words mean is decided after the loop, by the intent's name.
Parsed parseIntent(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) {
        return UsageError{"kestro: --intent needs an intent: download-urls or download-text."};
    }
    const auto& name = arguments[2];
    if (name != kDownloadURLsIntent && name != kDownloadTextIntent) {
        return UsageError{"kestro: there is no intent named \"" + name + "\"."};
    }
    foundation::JSON body = {{kNameArgument, name}};
    std::vector<std::string> positional;
    // Cleared by the first "--"; from then on each word is positional, so a text may begin with a
    // dash or even be "--" itself.
    bool options = true;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--postprocessing") {
            // The option takes the next word as its value, whatever it looks like, and the
            // increment keeps the loop from reading that word again.
            if (++i == arguments.size()) {
                return UsageError{"kestro: --postprocessing needs a number from 0 to 5."};
            }
            const auto& text = arguments[i];
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars() stops at the first character that is no digit: "3x" gives 3 without an
            // error, and only the comparison of the end refuses it. An empty word gives an error,
            // and "9" is read whole but fails the range.
            if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 5) {
                return UsageError{"kestro: --postprocessing needs a number from 0 to 5, not \"" + text +
                                  "\"."};
            }
            body[kPostprocessingArgument] = value;
        } else if (options && argument == "--destination") {
            if (++i == arguments.size()) {
                return UsageError{"kestro: --destination needs a folder."};
            }
            std::error_code error;
            // The path is made absolute here because the instance may have another working
            // directory. Called in /data, "in/../out" is sent as "/data/out".
            const auto folder = std::filesystem::absolute(arguments[i], error);
            if (error || !std::filesystem::is_directory(folder, error)) {
                return UsageError{"kestro: \"" + arguments[i] + "\" is not a folder."};
            }
            body[kDestinationArgument] = folder.lexically_normal().string();
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            // A lone "-" is too short to count as an option and becomes a positional word.
            return UsageError{"kestro: unknown option \"" + argument + "\"."};
        } else {
            positional.push_back(argument);
        }
    }
    if (name == kDownloadURLsIntent) {
        auto urls = foundation::JSON::array();
        for (const auto& text : positional) {
            auto url = foundation::URL::make(text);
            // A text that parses as a URL but has no scheme is refused as well, and one such word
            // refuses the whole command.
            if (!url || !url->scheme()) {
                return UsageError{"kestro: \"" + text + "\" is not a link."};
            }
            urls.push_back(url->absoluteString());
        }
        // The list is sent even when it is empty, whereas the text intent leaves its key out when
        // there are no words. The instance thus sees an empty list in one case and an unset text
        // in the other.
        body[kURLsArgument] = std::move(urls);
    } else if (!positional.empty()) {
        body[kTextArgument] = joined(positional);
    }
    return request(kIntentCommand, std::move(body));
}

// MARK: The instance's side

const foundation::JSON* member(const foundation::JSON& arguments, const char* key) {
    // Looks a key up without failing: arguments that are no object, a missing key and a JSON null
    // all give nullptr, so callers treat them alike. The pointer leads into the arguments and must
    // not outlive them.
    if (!arguments.is_object()) {
        return nullptr;
    }
    auto it = arguments.find(key);
    return it == arguments.end() || it->is_null() ? nullptr : &*it;
}

// A script's result or an intent's response code.
InstanceReply codeReply(std::int64_t code) {
    return InstanceReply::ok({{kCodeResult, code}});
}

InstanceReply badRequest(std::string message) {
    return InstanceReply::failure(InstanceStatus::badRequest, std::move(message));
}

// Runs the script's command at once and replies before returning, exactly once on each path. A
// result that is not an integer is reported as 0.
void runScript(const std::string& name, const foundation::JSON& arguments,
               const instance::InstanceServer::Reply& reply) {
    if (name == kStartScript) {
        reply(codeReply(QZStartCommand().executeCommand().asInteger().value_or(0)));
        return;
    }
    if (name == kQueueTextScript) {
        foundation::Dictionary scriptArguments;
        if (const auto* text = member(arguments, QZOpenAllURLsInTextCommand::kTextArgument)) {
            scriptArguments[QZOpenAllURLsInTextCommand::kTextArgument] = foundation::valueFromJSON(*text);
        }
        reply(codeReply(
            QZOpenAllURLsInTextCommand(std::move(scriptArguments)).executeCommand().asInteger().value_or(0)));
        return;
    }
    reply(
        InstanceReply::failure(InstanceStatus::unknownCommand, "There is no script named \"" + name + "\"."));
}

// Checks the parameters, builds the intent and passes it to the handler the delegate supplies for
// it. A refusal replies and returns before any handler is asked; otherwise the reply is left to
// the handler's completion.
void runIntent(const std::string& name, const foundation::JSON& arguments,
               const instance::InstanceServer::Reply& reply) {
    auto delegate = QZAppDelegate::sharedDelegate();
    if (!delegate) {
        reply(InstanceReply::failure(InstanceStatus::failed, "Kestro is still starting."));
        return;
    }
    auto postprocessing = QZPostprocessing::followPreference;
    if (const auto* value = member(arguments, kPostprocessingArgument)) {
        // A value of the wrong type is a bad request, while an integer that names no choice is
        // answered with the intent's own failure code, 5.
        if (!value->is_number_integer()) {
            reply(badRequest("The post-processing choice is not a number."));
            return;
        }
        auto known = QZPostprocessingFromRaw(value->get<std::int64_t>());
        if (!known) {
            // A choice the intent cannot represent fails like a missing parameter.
            reply(codeReply(static_cast<std::int64_t>(QZDownloadURLsIntentResponseCode::failure)));
            return;
        }
        postprocessing = *known;
    }
    std::optional<intents::File> destination;
    if (const auto* value = member(arguments, kDestinationArgument)) {
        // A relative path would be resolved against the instance's directory instead of the
        // caller's, so it is refused.
        if (!value->is_string() || !std::filesystem::path(value->get<std::string>()).is_absolute()) {
            reply(badRequest("The destination is not an absolute folder path."));
            return;
        }
        destination = intents::File::withFileURL(foundation::URL::fileURL(value->get<std::string>(), true));
    }

    auto application = appkit::Application::shared();
    if (name == kDownloadURLsIntent) {
        QZDownloadURLsIntent intent;
        // Without the key the intent's links stay unset, which differs from an empty list. The
        // links are gathered in a local list first, so one bad entry refuses the request before
        // the intent holds any of them.
        if (const auto* value = member(arguments, kURLsArgument)) {
            if (!value->is_array()) {
                reply(badRequest("The links are not a list."));
                return;
            }
            std::vector<foundation::URL> urls;
            for (const auto& link : *value) {
                auto url = link.is_string() ? foundation::URL::make(link.get<std::string>()) : std::nullopt;
                if (!url) {
                    reply(badRequest("One of the links is not a link."));
                    return;
                }
                urls.push_back(*url);
            }
            intent.urls = std::move(urls);
        }
        intent.postprocessing = postprocessing;
        intent.destination = destination;
        auto handler = std::dynamic_pointer_cast<QZDownloadURLsIntentHandling>(
            delegate->application(*application, intent));
        // The completion holds its own copy of the reply, so it can still answer after this
        // function has returned.
        handler->handle(intent, [reply](QZDownloadURLsIntentResponse response) {
            reply(codeReply(static_cast<std::int64_t>(response.code)));
        });
        return;
    }
    if (name == kDownloadTextIntent) {
        QZDownloadURLsInTextIntent intent;
        // A missing text is no error here: the intent goes to its handler with the text unset.
        if (const auto* value = member(arguments, kTextArgument)) {
            if (!value->is_string()) {
                reply(badRequest("The text is not text."));
                return;
            }
            intent.text = value->get<std::string>();
        }
        intent.postprocessing = postprocessing;
        intent.destination = destination;
        auto handler = std::dynamic_pointer_cast<QZDownloadURLsInTextIntentHandling>(
            delegate->application(*application, intent));
        handler->handle(intent, [reply](QZDownloadURLsInTextIntentResponse response) {
            reply(codeReply(static_cast<std::int64_t>(response.code)));
        });
        return;
    }
    reply(
        InstanceReply::failure(InstanceStatus::unknownCommand, "There is no intent named \"" + name + "\"."));
}

} // namespace

// Only the word right after the program's name is looked at, so "--script" further along gives
// none and the program starts as usual.
std::optional<Parsed> parse(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    if (arguments[1] == "--script") {
        return parseScript(arguments);
    }
    if (arguments[1] == "--intent") {
        return parseIntent(arguments);
    }
    return std::nullopt;
}

std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                       const std::filesystem::path& socketPath) {
    auto parsed = parse(arguments);
    if (!parsed) {
        return std::nullopt;
    }
    if (const auto* usage = std::get_if<UsageError>(&*parsed)) {
        err << usage->message << "\n" << kUsage;
        return kUsageError;
    }
    // The usage error has returned above and the variant has just two alternatives, so this get()
    // finds a request.
    auto outcome =
        instance::InstanceClient(socketPath).send(std::get<InstanceRequest>(*parsed), kReplyTimeout);
    using Kind = instance::InstanceClient::Outcome::Kind;
    if (outcome.kind == Kind::noInstance) {
        err << "kestro: Kestro is not running; start it, then try again.\n";
        return kNotDelivered;
    }
    if (!outcome.succeeded()) {
        // The instance's own message is preferred; the client's detail serves when no reply came.
        // If the text is empty, the colon is left out too.
        const auto detail = outcome.reply ? outcome.reply->message : outcome.detail;
        err << "kestro: the running Kestro did not run the command" << (detail.empty() ? "" : ": ") << detail
            << "\n";
        return kNotDelivered;
    }
    const auto* code = member(outcome.reply->result, kCodeResult);
    if (!code || !code->is_number_integer()) {
        err << "kestro: the running Kestro answered without a result code.\n";
        return kNotDelivered;
    }
    // The exit status says only that a code arrived, not that the work succeeded: an intent that
    // failed prints 5 and still returns 0.
    out << code->get<std::int64_t>() << "\n";
    return kAnswered;
}

// A name that is missing or no string becomes an empty one, which equals none of the known names.
// Each branch hands the reply on or uses it itself, so that the waiting caller gets an answer.
void handleInstanceRequest(const instance::InstanceRequest& request, instance::InstanceServer::Reply reply) {
    const auto* name = member(request.arguments, kNameArgument);
    const auto nameText = name && name->is_string() ? name->get<std::string>() : std::string();
    if (request.command == kScriptCommand) {
        runScript(nameText, request.arguments, reply);
    } else if (request.command == kIntentCommand) {
        runIntent(nameText, request.arguments, reply);
    } else {
        reply(InstanceReply::failure(InstanceStatus::unknownCommand,
                                     "There is no command \"" + request.command + "\"."));
    }
}

// One handler serves both commands because it tells them apart by the request's command.
void registerInstanceCommands(instance::InstanceCommands& commands) {
    commands.add(kScriptCommand, handleInstanceRequest);
    commands.add(kIntentCommand, handleInstanceRequest);
}

} // namespace QZCommandLine
