// KestroMetadataService: writes the artist and a cover picture into MP3 and
// MP4 files for the clients that connect to its socket.
#include "metadata_service/KestroMetadataServiceProtocol.h"
#include "metadata_service/ServiceDelegate.h"
#include "metadata_service/xpc/Listener.h"
#include "metadata_service/xpc/ListeningSocket.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"

#include <csignal>
#include <memory>

namespace {

xpc::Listener* gListener = nullptr;

// A stop request lets the calls in progress finish: TagLib rewrites files in
// place, and a process killed halfway through a save leaves a broken file.
void stopListening(int) {
    if (gListener != nullptr) {
        gListener->invalidate();
    }
}

} // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    // The service's lines belong to the system log (standard error is the
    // journal when systemd starts it), not to a log file of its own: the
    // service writes no file but the media files it is asked to change.
    foundation::log::setFile("/dev/null");
    foundation::log::setEchoToStandardError(true);

    const auto delegate = std::make_shared<ServiceDelegate>();
    std::shared_ptr<xpc::Listener> listener;
    try {
        listener = xpc::Listener::serviceListener(kKestroMetadataServiceName);
    } catch (const foundation::Error& error) {
        foundation::log::write("KestroMetadataService cannot listen: " + error.description +
                               (error.failureReason.empty() ? "" : " (" + error.failureReason + ")"));
        return 1;
    }
    listener->setDelegate(delegate);
    gListener = listener.get();
    struct sigaction stop {};
    stop.sa_handler = stopListening;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    xpc::notifyReady();
    listener->resume();
    gListener = nullptr;
    return 0;
}
