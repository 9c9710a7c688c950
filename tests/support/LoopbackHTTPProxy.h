#pragma once
// A forwarding HTTP proxy on 127.0.0.1 for network tests: it takes plain
// http requests in the proxy's absolute form ("GET http://host:port/path"),
// fetches them from the origin (directly, never through another proxy) and
// answers with the origin's status, body and main headers. Every request it
// took is recorded, so a test can tell that a download went through it.
// Optionally it asks for Basic credentials (407 without them).
//
//     testsupport::LoopbackHTTPProxy proxy;
//     proxy.start();
//     ... set the proxy 127.0.0.1:proxy.port() and download origin.url("/file") ...
//     EXPECT_EQ(proxy.forwardedTargets().at(0), origin.url("/file"));
#include "tests/support/LoopbackHTTPServer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class LoopbackHTTPProxy {
public:
    struct Options {
        // "user:password" the proxy insists on in Proxy-Authorization.
        std::optional<std::string> requiredCredentials{};
    };

    LoopbackHTTPProxy() : LoopbackHTTPProxy(Options{}) {}
    explicit LoopbackHTTPProxy(Options options);

    void start();
    void stop() { _server.stop(); }
    [[nodiscard]] std::uint16_t port() const { return _server.port(); }

    // The absolute targets the proxy was asked for, in order.
    [[nodiscard]] std::vector<std::string> forwardedTargets() const;
    // Every request the proxy received (refused ones too).
    [[nodiscard]] std::vector<LoopbackHTTPServer::Request> requests() const { return _server.requests(); }

private:
    Options _options;
    LoopbackHTTPServer _server;
};

} // namespace testsupport
