/*
 * Decides from a connected socket whether its peer may use the service. accepts() asks a
 * PeerIdentity for the peer's credentials, compares users and only then, if the allowed list has
 * entries, looks up the peer's executable. An answer it needs and cannot get means refusal. The
 * list is resolved once, at construction, and not changed afterwards.
 */
#include "metadata_service/PeerCheck.h"

#include "metadata_service/BuildSettings.h"

#include <algorithm>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
    // /proc/<pid>/exe names the real file, so an allowed path that goes through a link must be
    // resolved to compare equal: with /bin linked to /usr/bin, /bin/tool becomes /usr/bin/tool. A
    // path that cannot be resolved is kept as given.
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    return ec ? path : canonical;
}

} // namespace

std::optional<PeerCredentials> PeerIdentity::credentialsOf(int socket) const {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The length test catches a partly filled structure, and a pid of 0 names no process to look
    // up.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials || credentials.pid <= 0) {
        return std::nullopt;
    }
    return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

std::optional<std::filesystem::path> PeerIdentity::executableOf(pid_t pid) const {
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return target;
}

uid_t PeerIdentity::serviceUser() const {
    return ::geteuid();
}

std::shared_ptr<const PeerIdentity> PeerIdentity::system() {
    static const auto identity = std::make_shared<const PeerIdentity>();
    return identity;
}

std::vector<std::filesystem::path> PeerCheck::allowedExecutablesOfBuild() {
    std::vector<std::filesystem::path> paths;
    for (const char* path : kestro_metadata_service::kAllowedClientExecutables) {
        // A blank entry is skipped: keeping it would make the list non-empty and turn on the
        // executable comparison in accepts().
        if (path[0] != '\0') {
            paths.emplace_back(path);
        }
    }
    return paths;
}

PeerCheck::PeerCheck() : PeerCheck(allowedExecutablesOfBuild(), PeerIdentity::system()) {}

PeerCheck::PeerCheck(std::vector<std::filesystem::path> allowedExecutables,
                     std::shared_ptr<const PeerIdentity> identity)
    : _identity(std::move(identity)) {
    for (const auto& path : allowedExecutables) {
        _allowedExecutables.push_back(resolved(path));
    }
}

bool PeerCheck::accepts(int socket) const {
    const auto credentials = _identity->credentialsOf(socket);
    if (!credentials || credentials->uid != _identity->serviceUser()) {
        return false;
    }
    if (_allowedExecutables.empty()) {
        return true;
    }
    // A program replaced or deleted since it started reads as "<path> (deleted)"
    // and matches nothing.
    const auto executable = _identity->executableOf(credentials->pid);
    return executable && std::find(_allowedExecutables.begin(), _allowedExecutables.end(), *executable) !=
                             _allowedExecutables.end();
}
