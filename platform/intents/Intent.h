#pragma once
// The intents framework as far as an application with custom intents uses
// it: an intent (a request with typed parameters), the
// response its handler gives (a code and an optional user activity), file
// references, the result of resolving one parameter, and the handler object
// the application hands out for an intent.
//
// Generated companion types of a custom intent (the intent, its response with
// its code enumeration, its handling protocol) are written by the application
// on top of these.
#include "platform/foundation/URL.h"

#include <optional>
#include <string>

namespace intents {

// What the application would continue with in its own window.
struct UserActivity {
    std::string activityType;
    bool operator==(const UserActivity&) const = default;
};

// A file the user picked for a parameter (INFile); a folder works the same.
struct File {
    std::string fileName;
    std::optional<foundation::URL> fileURL;
    bool operator==(const File&) const = default;

    [[nodiscard]] static File withFileURL(const foundation::URL& url);
};

class Intent {
public:
    Intent() = default;
    virtual ~Intent();
    Intent(const Intent&) = default;
    Intent& operator=(const Intent&) = default;

    // "<ClassName>" or "<ClassName: parameters>", for logs.
    [[nodiscard]] std::string description() const;

protected:
    [[nodiscard]] virtual std::string className() const = 0;
    // "name = value" pairs, already safe to log.
    [[nodiscard]] virtual std::string parameterDescription() const { return {}; }
};

class IntentResponse {
public:
    IntentResponse() = default;
    explicit IntentResponse(std::optional<UserActivity> userActivity)
        : userActivity(std::move(userActivity)) {}
    virtual ~IntentResponse();
    IntentResponse(const IntentResponse&) = default;
    IntentResponse& operator=(const IntentResponse&) = default;

    std::optional<UserActivity> userActivity;
};

// How a parameter value was resolved before the intent is confirmed and handled.
struct IntentResolutionResult {
    enum class Kind { success, confirmationRequired, needsValue, notRequired, unsupported };
    Kind kind = Kind::notRequired;
    bool operator==(const IntentResolutionResult&) const = default;
};

// What application(_:handlerFor:) hands out: an object that adopts the
// handling protocols of the intents it answers.
class IntentHandler {
public:
    virtual ~IntentHandler() = default;
};

} // namespace intents
