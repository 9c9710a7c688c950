#pragma once
// JSON documents. The document type is nlohmann::json; parsing failures and
// values JSON cannot hold surface as foundation::Error, never as the
// library's own exceptions.
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace foundation {

using JSON = nlohmann::json;

// Throws Error (kCocoaErrorDomain, 3840) on text that is not JSON.
[[nodiscard]] JSON parseJSON(std::string_view text);
[[nodiscard]] JSON parseJSON(const Data& bytes);

// Compact (indent < 0) or indented text. Invalid UTF-8 inside strings is
// replaced rather than thrown.
[[nodiscard]] std::string serializeJSON(const JSON& json, int indent = -1);

// JSON null becomes a null Value; integers stay integers (an unsigned value
// beyond int64 becomes a real), Booleans stay Booleans.
[[nodiscard]] Value valueFromJSON(const JSON& json);
// Data, dates and non-finite reals have no JSON form: throws Error
// (kCocoaErrorDomain, 3851), as the platform's serializer refuses them.
[[nodiscard]] JSON jsonFromValue(const Value& value);

} // namespace foundation
