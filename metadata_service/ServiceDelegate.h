#pragma once
// Decides which connections the service takes and gives each one its own
// exported KestroMetadataService.
#include "metadata_service/PeerCheck.h"
#include "metadata_service/xpc/Listener.h"

class ServiceDelegate final : public xpc::ListenerDelegate {
public:
    explicit ServiceDelegate(PeerCheck peerCheck = PeerCheck());

    bool shouldAcceptNewConnection(xpc::Listener& listener, xpc::Connection& connection) override;

private:
    PeerCheck _peerCheck;
};
