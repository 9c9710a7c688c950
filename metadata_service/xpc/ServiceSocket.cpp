/*
 * Joins the service name onto the runtime folder's path; it opens no socket itself.
 */
#include "metadata_service/xpc/ServiceSocket.h"

#include "platform/foundation/FileManager.h"

namespace xpc {

std::filesystem::path serviceSocketPath(std::string_view serviceName) {
    return foundation::folders::runtime() / std::string(serviceName);
}

} // namespace xpc
