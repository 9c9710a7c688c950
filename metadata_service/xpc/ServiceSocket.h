#pragma once
// Where a service's socket lives: in the user's runtime folder (private to
// the user, mode 0700), named after the service.
#include <filesystem>
#include <string_view>

namespace xpc {

[[nodiscard]] std::filesystem::path serviceSocketPath(std::string_view serviceName);

} // namespace xpc
