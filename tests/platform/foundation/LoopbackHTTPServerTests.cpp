// The shared test server, driven through the real URL loading.
#include "tests/support/LoopbackHTTPServer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"

#include <gtest/gtest.h>

#include <chrono>

using foundation::URL;
using foundation::URLRequest;
using foundation::URLSession;
using foundation::URLSessionResult;
using Server = testsupport::LoopbackHTTPServer;
using Response = Server::Response;

namespace {

// Blocks until the response or an error is there. The URL must parse, since the result of make is
// dereferenced unchecked. The timeout of 10 turns a server that never answers into an error
// instead of a hung test.
URLSessionResult fetch(const std::string& url, std::vector<std::pair<std::string, std::string>> headers = {},
                       std::string method = "GET") {
    URLRequest request(*URL::make(url));
    request.httpMethod = std::move(method);
    request.timeoutInterval = 10;
    for (auto& [name, value] : headers) {
        request.setValue(value, name);
    }
    return URLSession::shared()->synchronousDataTask(request);
}

// The offset of a byte can be read off the text: digits sit at 0 to 9 and letters start at 10, so
// bytes 15 to 19 are "fghij".
const std::string kBody = "0123456789abcdefghij"; // 20 bytes

} // namespace

TEST(LoopbackHTTPServerTests, StaticBodyAnswersRanges) {
    Server server;
    // The etag keeps its quotation marks as part of the value, and the If-Range cases below must
    // send them too in order to match.
    server.serveStatic("/file", {.body = kBody,
                                 .contentType = "video/mp4",
                                 .contentDisposition = "attachment; filename=\"clip.mp4\"",
                                 .etag = "\"v1\""});
    server.start();

    struct Case {
        const char* range;
        const char* ifRange;
        int status;
        std::string body;
        const char* contentRange;
    };
    // An end past the body is cut to the last byte, so 15-100 gives 15-19. A suffix counts from
    // the end, so -3 gives 17-19. A start of 20 is one past the last byte and gets 416. Several
    // ranges at once or an unknown unit are ignored and the whole body comes with 200. An If-Range
    // value that differs from the etag also brings the whole body, since the caller's partial copy
    // belongs to other content.
    const Case cases[] = {
        {nullptr, nullptr, 200, kBody, nullptr},
        {"bytes=0-", nullptr, 206, kBody, "bytes 0-19/20"},
        {"bytes=5-9", nullptr, 206, "56789", "bytes 5-9/20"},
        {"bytes=15-100", nullptr, 206, "fghij", "bytes 15-19/20"},
        {"bytes=-3", nullptr, 206, "hij", "bytes 17-19/20"},
        {"bytes=20-", nullptr, 416, "", "bytes */20"},
        {"bytes=0-1,4-5", nullptr, 200, kBody, nullptr},
        {"pages=1-2", nullptr, 200, kBody, nullptr},
        {"bytes=5-", "\"v1\"", 206, kBody.substr(5), "bytes 5-19/20"},
        {"bytes=5-", "\"v0\"", 200, kBody, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> headers;
        // A null pointer means the header is not sent at all, which is a different request from
        // one with an empty value.
        if (c.range) {
            headers.emplace_back("Range", c.range);
        }
        if (c.ifRange) {
            headers.emplace_back("If-Range", c.ifRange);
        }
        auto result = fetch(server.url("/file"), headers);
        SCOPED_TRACE(c.range ? c.range : "no range");
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.response->statusCode, c.status);
        EXPECT_EQ(result.text(), c.body);
        EXPECT_EQ(result.response->value("Content-Range"),
                  c.contentRange ? std::optional<std::string>(c.contentRange) : std::nullopt);
        if (c.status != 416) {
            EXPECT_EQ(result.response->mimeType, "video/mp4");
            EXPECT_EQ(result.response->value("Content-Disposition"), "attachment; filename=\"clip.mp4\"");
            EXPECT_EQ(result.response->value("Accept-Ranges"), "bytes");
        }
    }
    // Requests are recorded in order of arrival, so index 1 is the second case of the table.
    // Inserting a case before it changes what this line must expect.
    EXPECT_EQ(server.requests("/file").at(1).header("Range"), "bytes=0-");

    auto head = fetch(server.url("/file"), {}, "HEAD");
    ASSERT_FALSE(head.error);
    // HEAD still announces the full 20 bytes although no body follows.
    EXPECT_EQ(head.response->expectedContentLength, 20);
    EXPECT_TRUE(head.data.empty());
}

TEST(LoopbackHTTPServerTests, CutsOnlyTheFirstRequestsWhenAsked) {
    Server server;
    // The first request gets 8 of the 20 bytes before its connection closes. With cutRequests at
    // 1, the second one is served in full.
    server.serveStatic("/flaky", {.body = kBody, .closeAfterBodyBytes = 8, .cutRequests = 1});
    server.start();

    auto first = fetch(server.url("/flaky"));
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->code, foundation::kURLErrorNetworkConnectionLost);
    // Resumes where the first transfer broke off: bytes 8 to 19 are the 12 that were missing.
    auto resumed = fetch(server.url("/flaky"), {{"Range", "bytes=8-"}});
    ASSERT_FALSE(resumed.error);
    EXPECT_EQ(resumed.response->statusCode, 206);
    EXPECT_EQ(resumed.text(), kBody.substr(8));
}

TEST(LoopbackHTTPServerTests, KeepAliveIsOptional) {
    for (bool keepAlive : {true, false}) {
        // A new server for each turn starts its request numbers and connection count afresh, so
        // both turns can expect sequences 1 and 2.
        Server server(Server::Options{.keepAlive = keepAlive});
        server.serveStatus("/a", 200, "a");
        server.start();
        ASSERT_FALSE(fetch(server.url("/a")).error);
        ASSERT_FALSE(fetch(server.url("/a")).error);
        auto received = server.requests();
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[0].sequence, 1u);
        EXPECT_EQ(received[1].sequence, 2u);
        // Equal connection values mean that the shared session reused its connection. With
        // keepAlive off, the second request has to open another one, which makes two in all.
        EXPECT_EQ(received[0].connection == received[1].connection, keepAlive);
        EXPECT_EQ(server.connectionCount(), keepAlive ? 1u : 2u);
    }
}

TEST(LoopbackHTTPServerTests, TwoServersAnswerUnderDifferentHostNames) {
    Server a;
    Server b;
    // The redirect is built when the request arrives, after b has started, so the port of b need
    // not be known when the route is registered.
    a.route("/go",
            [&b](const Server::Request&) { return Response::redirect(b.localhostURL("/land?x=a%20b")); });
    b.route("/land", [](const Server::Request& request) {
        return Response::text(request.header("Host") + " " + request.queryValue("x").value_or("-"));
    });
    a.start();
    b.start();
    EXPECT_EQ(a.url("/p"), "http://127.0.0.1:" + std::to_string(a.port()) + "/p");
    EXPECT_NE(a.port(), b.port());

    auto result = fetch(a.url("/go"), {{"Cookie", "session=1"}});
    ASSERT_FALSE(result.error) << result.error->failureReason;
    // The body is made by the second server from the Host header and the decoded query, where
    // a%20b has become "a b". It proves that the redirect was followed with its query intact.
    EXPECT_EQ(result.text(), "localhost:" + std::to_string(b.port()) + " a b");
    EXPECT_EQ(result.response->url.absoluteString(), b.localhostURL("/land?x=a%20b"));
    EXPECT_EQ(a.requests("/go").at(0).header("Cookie"), "session=1");
    // A cookie set by hand is not carried to another host.
    EXPECT_FALSE(b.requests("/land").at(0).hasHeader("Cookie"));
}

TEST(LoopbackHTTPServerTests, BandwidthCapSlowsTheBody) {
    Server server;
    const std::string body(30000, 'z');
    server.serveStatic("/slow", {.body = body, .bytesPerSecond = 100000});
    server.start();

    auto started = std::chrono::steady_clock::now();
    auto result = fetch(server.url("/slow"));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.data.size(), body.size());
    // 30000 bytes at 100000 per second take about 0.3 seconds, and the bound leaves some room
    // below that. There is no upper bound, so a slow machine cannot fail the test.
    EXPECT_GE(seconds, 0.25);
}

TEST(LoopbackHTTPServerTests, StopEndsStalledConnectionsWithoutHanging) {
    // Held by pointer so that the test can destroy the server while both requests are still open.
    auto server = std::make_unique<Server>();
    server->serveStatic("/stall", {.body = kBody, .stallAfterBodyBytes = 4});
    server->route("/late", [](const Server::Request&) {
        Response response = Response::text("late");
        response.delayBeforeHeaders = 600;
        return response;
    });
    server->start();

    // The completion handlers hold a reference to this vector and run on the main queue, so it is
    // filled only while the run loop below turns and needs no lock.
    std::vector<std::optional<foundation::Error>> errors;
    std::vector<std::shared_ptr<foundation::URLSessionDataTask>> tasks;
    for (const char* path : {"/stall", "/late"}) {
        URLRequest request(*URL::make(server->url(path)));
        auto task = URLSession::shared()->dataTask(
            request, foundation::DispatchQueue::main(),
            [&errors](foundation::Data, std::optional<foundation::HTTPURLResponse>,
                      std::optional<foundation::Error> error) { errors.push_back(std::move(error)); });
        task->resume();
        tasks.push_back(task);
    }
    // Both requests must have reached the server before it goes away. Otherwise one could fail
    // while connecting, which is a different error from a lost connection.
    ASSERT_TRUE(server->waitForRequests(2));
    server.reset();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return errors.size() == 2; }, 10));
    for (const auto& error : errors) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, foundation::kURLErrorNetworkConnectionLost);
    }
}
