#pragma once
// The service side of the socket: taken over from the system when it started
// the service on demand (socket activation), or bound by the service itself
// when it was started by hand. Failures throw foundation::Error.
#include <filesystem>
#include <optional>

namespace xpc {

// The listening socket passed by the service manager (LISTEN_PID names this
// process and LISTEN_FDS is at least 1: the socket is descriptor 3). The
// variables are removed, so children do not take them for their own.
// nullopt when the process was not started that way; throws when descriptor
// 3 is not a listening Unix-domain stream socket.
[[nodiscard]] std::optional<int> activatedSocket();

// Binds and listens on `path`, whose folder must be a folder of this user that
// no one else may enter. A stale socket left by an earlier run is replaced; a
// live one (another instance answers on it) or any other file is not.
[[nodiscard]] int bindServiceSocket(const std::filesystem::path& path);

// Tells the service manager that the service is ready (READY=1 on
// $NOTIFY_SOCKET); does nothing when the variable is not set.
void notifyReady();

} // namespace xpc
