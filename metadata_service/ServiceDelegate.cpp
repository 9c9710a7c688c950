/*
 * Turns away peers that PeerCheck refuses. An accepted connection gets a service object of its
 * own, set before resume() so that the object is already in place.
 */
#include "metadata_service/ServiceDelegate.h"

#include "metadata_service/KestroMetadataService.h"
#include "metadata_service/xpc/Connection.h"

ServiceDelegate::ServiceDelegate(PeerCheck peerCheck) : _peerCheck(std::move(peerCheck)) {}

bool ServiceDelegate::shouldAcceptNewConnection(xpc::Listener&, xpc::Connection& connection) {
    if (!_peerCheck.accepts(connection.socket())) {
        return false;
    }
    connection.setExportedObject(std::make_shared<KestroMetadataService>());
    connection.resume();
    return true;
}
