#pragma once
// What a workflow action is given and gives back: the objects passed from
// action to action (nothing, a URL, a text, or a list of them), the error
// dictionary an action fills in when it fails, and the base class of actions.
// On Linux the workflow is the action's own program (its arguments or
// standard input); tests build inputs directly.
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace automator {

class Object {
public:
    using List = std::vector<Object>;

    Object() = default;
    Object(foundation::URL url) : _value(std::move(url)) {}
    Object(std::string text) : _value(std::move(text)) {}
    Object(List list) : _value(std::move(list)) {}

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(_value); }
    [[nodiscard]] const foundation::URL* url() const { return std::get_if<foundation::URL>(&_value); }
    [[nodiscard]] const std::string* text() const { return std::get_if<std::string>(&_value); }
    [[nodiscard]] const List* list() const { return std::get_if<List>(&_value); }

    // As the workflow's log shows it: a URL or text as written, a list as
    // "(a, b)", nothing as "(null)".
    [[nodiscard]] std::string description() const;

private:
    std::variant<std::monostate, foundation::URL, std::string, List> _value;
};

// The keys of an action's error dictionary.
inline constexpr const char* kOSAScriptErrorNumberKey = "OSAScriptErrorNumberKey";
inline constexpr const char* kOSAScriptErrorMessageKey = "OSAScriptErrorMessageKey";
using ErrorInfo = foundation::Dictionary;

[[nodiscard]] ErrorInfo makeErrorInfo(long number, std::string message);

class BundleAction {
public:
    virtual ~BundleAction() = default;
    // Runs the action on `input`; the result is handed to the next action.
    // A failure fills `error` (number and message).
    virtual Object runWithInput(const Object& input, const BundleAction* fromAction,
                                std::optional<ErrorInfo>& error) = 0;
};

} // namespace automator
