/*
 * Loads URLs through URLSession against a small HTTP server inside the test process and checks
 * what arrives on both sides. A request goes through startTask, whose completion runs on the main
 * queue and fills a shared Outcome, while load turns the run loop until that has happened. The
 * server is told how to misbehave, by stalling, cutting the body short, redirecting or leaving out
 * the length, and each failure must come back as an error with a definite code. Routes are set up
 * before the server starts, and its record of requests shows what was really sent.
 */
#include "platform/foundation/URLSession.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using foundation::Data;
using foundation::DispatchQueue;
using foundation::Error;
using foundation::HTTPURLResponse;
using foundation::RunLoop;
using foundation::URL;
using foundation::URLRequest;
using foundation::URLSession;
using foundation::URLSessionDataTask;
using Server = testsupport::LoopbackHTTPServer;
using Response = Server::Response;

namespace {

// What one completion delivered. The number of calls is kept so that a completion that ran twice
// can be told from one that ran once.
struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    std::string body;
    std::optional<HTTPURLResponse> response;
    std::optional<Error> error;
};

URLRequest requestFor(const std::string& url) {
    auto parsed = URL::make(url);
    EXPECT_TRUE(parsed) << url;
    return URLRequest(*parsed);
}

// The callback shares ownership of the outcome, so a completion that arrives late still has valid
// memory to write to. A data task does nothing until it is resumed, which is why that is done
// here.
std::shared_ptr<URLSessionDataTask> startTask(URLRequest request, const std::shared_ptr<Outcome>& outcome) {
    auto task = URLSession::shared()->dataTask(
        std::move(request), DispatchQueue::main(),
        [outcome](Data data, std::optional<HTTPURLResponse> response, std::optional<Error> error) {
            ++outcome->calls;
            outcome->onMainThread = RunLoop::main().isMainThread();
            outcome->body.assign(data.begin(), data.end());
            outcome->response = std::move(response);
            outcome->error = std::move(error);
        });
    task->resume();
    return task;
}

// Waits up to 20 seconds for the completion, which can run only while the main loop is being
// turned. The loop is then drained once more, so that a second completion already queued would
// show in the count, before the outcome is copied out.
Outcome load(URLRequest request) {
    auto outcome = std::make_shared<Outcome>();
    auto task = startTask(std::move(request), outcome);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome->calls > 0; }, 20));
    RunLoop::main().runUntilIdle();
    return *outcome;
}

Outcome load(const std::string& url) {
    return load(requestFor(url));
}

// Gives 0 when there was no error, so a request that wrongly succeeds fails the comparison without
// an empty optional being read.
long errorCode(const Outcome& outcome) {
    return outcome.error ? outcome.error->code : 0;
}

} // namespace

TEST(URLSessionTests, DeliversStatusHeadersAndBodyOnTheMainQueue) {
    Server server;
    server.route("/echo", [](const Server::Request& request) {
        // The content type has mixed case and a quoted charset on purpose: the client is expected
        // to report text/html and utf-8, in lower case and without quotes.
        Response response = Response::text("got " + request.body, 201, "Text/HTML; Charset=\"UTF-8\"");
        response.headers.add("X-Reply", "one");
        // The same field again in another spelling. The client must treat both as one field with
        // two values in order of arrival, and a lookup of a single value gives the first.
        response.headers.add("x-reply", "two");
        return response;
    });
    server.start();

    URLRequest request = requestFor(server.url("/echo?q=1"));
    request.httpMethod = "POST";
    request.setHTTPBody("a=1&b=2");
    request.setValue("first value", "X-Custom");
    request.setValue("kestro-test", "User-Agent");
    // A field with an empty value must still be sent, not dropped; the check on the received
    // headers below depends on it.
    request.setValue("", "X-Empty");
    Outcome outcome = load(request);

    // The text after the check is evaluated only when it fails, that is, when an error is present
    // to be read.
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.body, "got a=1&b=2");
    EXPECT_EQ(outcome.response->statusCode, 201);
    EXPECT_EQ(outcome.response->url.absoluteString(), server.url("/echo?q=1"));
    // The body is "got " with 4 bytes followed by the 7 bytes that were posted, 11 in all.
    EXPECT_EQ(outcome.response->expectedContentLength, 11);
    EXPECT_EQ(outcome.response->mimeType, "text/html");
    EXPECT_EQ(outcome.response->textEncodingName, "utf-8");
    EXPECT_EQ(outcome.response->value("X-REPLY"), "one");
    EXPECT_EQ(outcome.response->allHeaderFields.values("X-Reply"), (std::vector<std::string>{"one", "two"}));

    auto received = server.requests("/echo");
    // Stops the test unless exactly one request arrived, as the lines below index the first.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].query, "q=1");
    EXPECT_EQ(received[0].body, "a=1&b=2");
    EXPECT_EQ(received[0].header("x-custom"), "first value");
    EXPECT_EQ(received[0].header("User-Agent"), "kestro-test");
    EXPECT_TRUE(received[0].hasHeader("X-Empty"));
    EXPECT_FALSE(received[0].hasHeader("Expect"));
}

TEST(URLSessionTests, HTTPErrorStatusIsAResponseNotAnError) {
    Server server;
    server.serveStatus("/missing", 404, "no such thing");
    server.serveStatus("/broken", 500, "oops");
    server.start();

    for (auto [path, status, body] :
         {std::tuple{"/missing", 404, "no such thing"}, {"/broken", 500, "oops"}}) {
        // An error status is still a complete HTTP exchange, so callers must look at the status
        // code; the absence of an error says only that the transfer worked.
        Outcome outcome = load(server.url(path));
        EXPECT_FALSE(outcome.error) << path;
        ASSERT_TRUE(outcome.response) << path;
        EXPECT_EQ(outcome.response->statusCode, status);
        EXPECT_EQ(outcome.body, body);
    }
}

TEST(URLSessionTests, RedirectsAreFollowedWithinTheLimitAndOnlyToHTTP) {
    Server server;
    // Three hops lead from /r1 to /final, and the limits tried below are chosen around that
    // number.
    server.redirect("/r1", "/r2", 301);
    server.redirect("/r2", "/r3", 302);
    server.redirect("/r3", "/final", 302);
    server.route("/final", [](const Server::Request&) { return Response::text("landed"); });
    server.redirect("/to-ftp", "ftp://127.0.0.1/file");
    server.redirect("/to-file", "file:///etc/passwd");
    server.start();

    Outcome followed = load(server.url("/r1"));
    ASSERT_FALSE(followed.error) << followed.error->description;
    EXPECT_EQ(followed.response->statusCode, 200);
    EXPECT_EQ(followed.response->url.absoluteString(), server.url("/final"));
    EXPECT_EQ(followed.body, "landed");

    URLRequest limited = requestFor(server.url("/r1"));
    // One hop too few: the third redirect must turn the load into an error, not a partial success.
    limited.maxRedirects = 2;
    EXPECT_EQ(errorCode(load(limited)), foundation::kURLErrorHTTPTooManyRedirects);

    URLRequest exact = requestFor(server.url("/r1"));
    // The limit counts the redirects followed, so exactly three are still allowed.
    exact.maxRedirects = 3;
    EXPECT_EQ(load(exact).body, "landed");

    URLRequest notFollowed = requestFor(server.url("/r2"));
    // Zero means that redirects are not followed at all. The redirect response itself is then the
    // result, with status 302 and its Location, and there is no error.
    notFollowed.maxRedirects = 0;
    Outcome raw = load(notFollowed);
    EXPECT_FALSE(raw.error);
    EXPECT_EQ(raw.response->statusCode, 302);
    EXPECT_EQ(raw.response->value("Location"), "/r3");

    // Here the first URL is plain HTTP and only the target has another scheme, so the check on the
    // scheme must be repeated for each redirect.
    for (const char* path : {"/to-ftp", "/to-file"}) {
        Outcome refused = load(server.url(path));
        ASSERT_TRUE(refused.error) << path;
        EXPECT_EQ(refused.error->domain, foundation::kURLErrorDomain);
        EXPECT_EQ(refused.error->code, foundation::kURLErrorUnsupportedURL) << refused.error->failureReason;
        EXPECT_TRUE(refused.body.empty());
    }
}

TEST(URLSessionTests, OnlyHTTPAndHTTPSAreLoaded) {
    // These schemes must be refused when asked for directly, with the same code as when a redirect
    // leads to them.
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "dict://127.0.0.1/"}) {
        Outcome outcome = load(url);
        ASSERT_TRUE(outcome.error) << url;
        EXPECT_EQ(outcome.error->code, foundation::kURLErrorUnsupportedURL) << url;
        EXPECT_FALSE(outcome.error->description.empty());
    }
}

TEST(URLSessionTests, TransportFailuresAreReadableErrors) {
    std::string refusedURL;
    {
        // Lives only within this block, so that its URL then names a port on which this server no
        // longer listens.
        Server gone;
        gone.start();
        refusedURL = gone.url("/");
    }
    Outcome refused = load(refusedURL);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, foundation::kURLErrorCannotConnectToHost);
    EXPECT_EQ(refused.error->description, "Could not connect to the server.");

    Server server;
    // The server closes the connection after 100 of 10,000 bytes.
    server.serveStatic("/cut", {.body = std::string(10000, 'x'), .closeAfterBodyBytes = 100});
    server.start();
    Outcome cut = load(server.url("/cut"));
    ASSERT_TRUE(cut.error);
    EXPECT_EQ(cut.error->code, foundation::kURLErrorNetworkConnectionLost);
    // The bytes that did arrive are not handed over, so a truncated body cannot be mistaken for a
    // complete one.
    EXPECT_TRUE(cut.body.empty());
    ASSERT_TRUE(cut.response); // the head did arrive
    EXPECT_EQ(cut.response->statusCode, 200);
}

TEST(URLSessionTests, TimesOutWhenThePeerIsSilent) {
    Server server;
    server.route("/slow-head", [](const Server::Request&) {
        Response response = Response::text("late");
        // The delay of 60 seconds is longer than the 20 that load waits, so a timeout that is not
        // honoured fails the test and cannot be hidden by a late answer.
        response.delayBeforeHeaders = 60;
        return response;
    });
    // Sends ten bytes and then goes quiet, so the timeout must also apply after the response has
    // begun.
    server.serveStatic("/stall", {.body = std::string(5000, 'x'), .stallAfterBodyBytes = 10});
    server.start();

    for (const char* path : {"/slow-head", "/stall"}) {
        URLRequest request = requestFor(server.url(path));
        // Far below the waiting time in load, so the completion seen there has to come from the
        // timeout itself.
        request.timeoutInterval = 0.3;
        Outcome outcome = load(request);
        ASSERT_TRUE(outcome.error) << path;
        EXPECT_EQ(outcome.error->code, foundation::kURLErrorTimedOut) << path;
    }
}

TEST(URLSessionTests, CancelCompletesOnceWithCancelled) {
    Server server;
    server.serveStatic("/stall", {.body = std::string(5000, 'x'), .stallAfterBodyBytes = 10});
    server.start();

    auto outcome = std::make_shared<Outcome>();
    auto task = startTask(requestFor(server.url("/stall")), outcome);
    // Makes sure the request has reached the server, so that the cancel below hits a transfer in
    // progress and not a task that has yet to start.
    ASSERT_TRUE(server.waitForRequests(1));
    task->cancel();
    task->cancel();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome->calls > 0; }, 10));
    // Gives a second completion, if the repeated cancel had queued one, the chance to run before
    // the count is checked.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(errorCode(*outcome), foundation::kURLErrorCancelled);
    EXPECT_EQ(task->state(), URLSessionDataTask::State::completed);

    // A task cancelled before it was resumed completes too, and never starts.
    auto early = std::make_shared<Outcome>();
    auto suspended = URLSession::shared()->dataTask(
        requestFor(server.url("/other")), DispatchQueue::main(),
        [early](Data, std::optional<HTTPURLResponse>, std::optional<Error> error) {
            ++early->calls;
            early->error = std::move(error);
        });
    suspended->cancel();
    // Resuming after the cancel must have no effect; the empty request list below shows that the
    // server was never contacted.
    suspended->resume();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return early->calls > 0; }, 10));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(early->calls, 1);
    EXPECT_EQ(errorCode(*early), foundation::kURLErrorCancelled);
    EXPECT_EQ(server.requests("/other").size(), 0u);
}

TEST(URLSessionTests, ResponseLargerThanTheCapFails) {
    Server server;
    const std::string big(5000, 'b');
    // The big text is captured by value, so each handler owns its copy.
    server.route("/declared", [big](const Server::Request&) { return Response::text(big); });
    server.route("/chunked", [big](const Server::Request&) {
        Response response = Response::text(big);
        // With chunked coding, as with the missing length below, the client cannot know the size
        // beforehand and has to count the bytes as they arrive. The declared variant can be
        // refused on its header alone.
        response.chunked = true;
        return response;
    });
    server.route("/unbounded", [big](const Server::Request&) {
        Response response = Response::text(big);
        response.omitContentLength = true;
        return response;
    });
    server.start();

    for (const char* path : {"/declared", "/chunked", "/unbounded"}) {
        URLRequest request = requestFor(server.url(path));
        // The body has 5000 bytes, so this cap is one too small, and the one set further down fits
        // exactly: the limit is inclusive.
        request.maximumResponseSize = 4999;
        Outcome outcome = load(request);
        ASSERT_TRUE(outcome.error) << path;
        EXPECT_EQ(outcome.error->code, foundation::kURLErrorDataLengthExceedsMaximum) << path;
        EXPECT_TRUE(outcome.body.empty());

        request.maximumResponseSize = 5000;
        EXPECT_EQ(load(request).body, big) << path;
    }
}

TEST(URLSessionTests, HeaderFieldsCannotSmuggleLines) {
    Server server;
    server.serveStatus("/x", 200);
    server.start();

    // The first two values contain line breaks, which would begin a new header line on the wire;
    // the other two names contain a space and a colon, which a field name may not have.
    for (auto [name, value] : {std::pair{"X-Evil", "a\r\nInjected: yes"},
                               {"X-Evil", "a\nb"},
                               {"Bad Name", "v"},
                               {"Bad:Name", "v"}}) {
        URLRequest request = requestFor(server.url("/x"));
        // The value comes first and the name second.
        request.addValue(value, name);
        Outcome outcome = load(request);
        EXPECT_TRUE(outcome.error) << name;
    }
    URLRequest badMethod = requestFor(server.url("/x"));
    // A method is written into the request line, so a line break in it could alter the request
    // just as one in a header could.
    badMethod.httpMethod = "GET /y HTTP/1.1\r\nX:";
    EXPECT_TRUE(load(badMethod).error);
    // None of the requests above may reach the server, so they must be refused before sending and
    // not merely answered with an error.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(URLSessionTests, SessionHeadersYieldToTheRequestsOwn) {
    Server server;
    server.serveStatus("/x", 204);
    server.start();

    auto session =
        URLSession::make({.httpAdditionalHeaders = {{"User-Agent", "session-agent"}, {"X-S", "1"}}});
    URLRequest request = requestFor(server.url("/x"));
    // Spelled in lower case to show that the comparison with the session's User-Agent ignores case
    // and that the request's value replaces it; sending both would put two values in the list
    // checked below.
    request.setValue("request-agent", "user-agent");
    // Returns the result directly, so the run loop does not have to be turned here.
    auto result = session->synchronousDataTask(request);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode, 204);
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].headers.values("User-Agent"), std::vector<std::string>{"request-agent"});
    EXPECT_EQ(received[0].header("X-S"), "1");
}

TEST(URLSessionTests, DestroyingASessionCancelsItsTasks) {
    Server server;
    server.serveStatic("/stall", {.body = std::string(5000, 'x'), .stallAfterBodyBytes = 10});
    server.start();

    auto outcome = std::make_shared<Outcome>();
    {
        auto session = URLSession::make({});
        auto task =
            session->dataTask(requestFor(server.url("/stall")), DispatchQueue::main(),
                              [outcome](Data, std::optional<HTTPURLResponse>, std::optional<Error> error) {
                                  ++outcome->calls;
                                  outcome->error = std::move(error);
                              });
        task->resume();
        // The transfer must be under way before the session goes; otherwise the test would cover
        // only a task that had not started.
        ASSERT_TRUE(server.waitForRequests(1));
    }
    // The completion is still owed after the session has gone. It arrives through the main queue
    // and writes to the outcome that the callback keeps alive.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome->calls > 0; }, 10));
    EXPECT_EQ(errorCode(*outcome), foundation::kURLErrorCancelled);
}

TEST(URLSessionTests, UntrustedCertificatesAreRefused) {
    auto openssl = foundation::findExecutable("openssl");
    if (!openssl) {
        // Without the tool no certificate can be made, so the test counts as skipped, not failed.
        GTEST_SKIP() << "openssl is not installed";
    }
    testsupport::TemporaryFolder folder;
    // Makes a self-signed certificate that is valid for one day and names the very host the client
    // connects to. Host name and dates are then in order, and the missing trust is the one thing
    // left to object to.
    auto made =
        foundation::Process::run(*openssl,
                                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  (folder / "key.pem").string(), "-out", (folder / "cert.pem").string()},
                                 std::nullopt, 60);
    ASSERT_TRUE(made.succeeded()) << made.standardError;

    // A free port for the TLS server: bind one, note it, let it go.
    std::uint16_t port = 0;
    {
        // Started without routes, only to obtain a port number, and destroyed before the TLS
        // server takes that port over.
        Server probe;
        probe.start();
        port = probe.port();
    }
    foundation::Process tlsServer;
    tlsServer.executablePath = *openssl;
    tlsServer.arguments = {"s_server",
                           "-quiet",
                           "-www",
                           "-accept",
                           "127.0.0.1:" + std::to_string(port),
                           "-cert",
                           (folder / "cert.pem").string(),
                           "-key",
                           (folder / "key.pem").string()};
    tlsServer.standardOutput = foundation::Process::Output::discard;
    tlsServer.standardError = foundation::Process::Output::discard;
    // Returns without waiting for the server to accept connections, which is why the first
    // requests below may be refused.
    tlsServer.launch();

    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
    URLRequest request = requestFor(url);
    request.timeoutInterval = 5;
    foundation::URLSessionResult result;
    // Until the server listens, connections are refused; retry within a bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Only a failed connection is tried again. Any other result, including a wrongly accepted
    // certificate, ends the loop at once and is judged below, so the retries cannot hide it.
    do {
        result = URLSession::shared()->synchronousDataTask(request);
    } while (result.error && result.error->code == foundation::kURLErrorCannotConnectToHost &&
             std::chrono::steady_clock::now() < deadline);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, foundation::kURLErrorServerCertificateUntrusted)
        << result.error->failureReason;
    // The handshake fails before any HTTP is exchanged, so there must be no response, not even a
    // partial one.
    EXPECT_FALSE(result.response);
}
