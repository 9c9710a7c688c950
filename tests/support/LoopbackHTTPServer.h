#pragma once
// A small threaded HTTP/1.1 server on 127.0.0.1 for network tests. It binds a
// free port when started, answers each route with a handler, and records
// every request it received so tests can assert on methods, headers (Cookie,
// Range, User-Agent, ...) and bodies. Each connection runs on a thread of its
// own; stop() (and the destructor) closes every socket, wakes every waiting
// response and joins every thread.
//
// Two hosts in one test: start two servers and address one as 127.0.0.1 and
// the other as "localhost": `a.url("/x")` is "http://127.0.0.1:<portA>/x",
// `b.localhostURL("/y")` is "http://localhost:<portB>/y". Both listen on
// 127.0.0.1 only; the clients resolve "localhost" to the loopback address, so
// the two URLs differ in host name (cookies, cross-host redirects) and port.
//
// Typical use:
//     testsupport::LoopbackHTTPServer server;
//     server.serveStatic("/file.bin", {.body = bytes, .contentType = "video/mp4"});
//     server.redirect("/old", "/file.bin", 301);
//     server.route("/api", [](const auto& request) { return Response::text("ok"); });
//     server.start();
//     ... fetch server.url("/old") ...
//     EXPECT_EQ(server.requests("/file.bin").at(0).header("Range"), "bytes=0-");
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Header fields in order; names compare without regard to case.
class HTTPHeaders {
public:
    using Field = std::pair<std::string, std::string>;
    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Field> fields) : _fields(fields) {}

    [[nodiscard]] std::optional<std::string> value(std::string_view name) const; // the first
    [[nodiscard]] std::vector<std::string> values(std::string_view name) const;
    [[nodiscard]] bool contains(std::string_view name) const { return value(name).has_value(); }
    void set(std::string_view name, std::string_view value); // replaces every field of that name
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);
    [[nodiscard]] const std::vector<Field>& fields() const { return _fields; }
    [[nodiscard]] auto begin() const { return _fields.begin(); }
    [[nodiscard]] auto end() const { return _fields.end(); }

private:
    std::vector<Field> _fields{};
};

class LoopbackHTTPServer {
public:
    struct Request {
        std::string method{};
        std::string target{};  // as sent: path and query, still percent-encoded
        std::string path{};    // target before "?", still percent-encoded
        std::string query{};   // after "?", without it; empty when absent
        std::string version{}; // "HTTP/1.1"
        HTTPHeaders headers{};
        std::string body{};           // after any chunked transfer coding was removed
        std::uint64_t connection = 0; // 1 for the first connection, 2 for the next, ...
        std::uint64_t sequence = 0;   // 1 for the first request the server received, ...

        // The header's value, or "" when absent.
        [[nodiscard]] std::string header(std::string_view name) const {
            return headers.value(name).value_or("");
        }
        [[nodiscard]] bool hasHeader(std::string_view name) const { return headers.contains(name); }
        // The first query item of that name, with %XX and "+" decoded.
        [[nodiscard]] std::optional<std::string> queryValue(std::string_view name) const;
    };

    struct Response {
        int status = 200;
        std::string reason{}; // empty: the usual phrase for `status`
        HTTPHeaders headers{};
        std::string body{};
        // Content-Length is added unless given in `headers`, unless `chunked`
        // or `omitContentLength` (then the body ends when the connection closes).
        bool chunked = false;
        bool omitContentLength = false;
        // Real seconds to wait before sending anything (stop() cuts it short).
        double delayBeforeHeaders = 0;
        // Send the head and this many bytes of the body, then close the
        // connection: a transfer cut in the middle.
        std::optional<std::size_t> closeAfterBodyBytes{};
        // Send the head and this many bytes of the body, then send nothing
        // more until the client goes away or the server stops: a stalled peer.
        std::optional<std::size_t> stallAfterBodyBytes{};
        // A cap on the body's pace, in bytes per second.
        std::optional<double> bytesPerSecond{};
        // Close the connection after this response even with keep-alive.
        bool closeConnection = false;

        static Response text(std::string body, int status = 200,
                             std::string contentType = "text/plain; charset=utf-8");
        static Response withStatus(int status, std::string body = {});
        static Response redirect(std::string location, int status = 302);
    };

    using Handler = std::function<Response(const Request&)>;

    // A fixed body served with the usual headers.
    struct StaticBody {
        std::string body{};
        std::string contentType = "application/octet-stream";
        std::optional<std::string> contentDisposition{};
        // Honour "Range: bytes=..." with 206 and Content-Range, or 416 with
        // "Content-Range: bytes */<size>" when it cannot be satisfied; one
        // range only (a list of ranges gets the whole body). Also sends
        // "Accept-Ranges: bytes". An If-Range that matches neither `etag` nor
        // `lastModified` gets the whole body.
        bool supportsRanges = true;
        std::optional<std::string> etag{};
        std::optional<std::string> lastModified{};
        HTTPHeaders extraHeaders{};
        std::optional<double> bytesPerSecond{};
        // Cut the body after this many bytes (of what this response sends)...
        std::optional<std::size_t> closeAfterBodyBytes{};
        // ...for the first `cutRequests` requests of the route only (0: for all).
        unsigned cutRequests = 0;
        std::optional<std::size_t> stallAfterBodyBytes{};
    };

    struct Options {
        // Keep connections open between requests; off sends "Connection: close".
        bool keepAlive = true;
    };

    LoopbackHTTPServer() : LoopbackHTTPServer(Options{}) {}
    explicit LoopbackHTTPServer(Options options);
    ~LoopbackHTTPServer(); // stop()

    // Binds 127.0.0.1 on a free port and starts serving. Throws
    // std::runtime_error when the socket cannot be made.
    void start();
    // Closes the listener and every connection and joins every thread. Idempotent.
    void stop();
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] std::uint16_t port() const;

    // "http://127.0.0.1:<port><path>"; `path` starts with "/".
    [[nodiscard]] std::string url(std::string_view path) const;
    // "http://localhost:<port><path>", the same server under another host name.
    [[nodiscard]] std::string localhostURL(std::string_view path) const;

    // Routes match the request's path (without the query) exactly. Setting a
    // route again replaces it; routes may change while the server runs.
    void route(std::string path, Handler handler);
    void serveStatic(std::string path, StaticBody body);
    void redirect(std::string path, std::string location, int status = 302);
    void serveStatus(std::string path, int status, std::string body = {});
    void removeRoute(const std::string& path);
    // Answers requests no route matches; the default answers 404.
    void setFallback(Handler handler);

    // The response a StaticBody gives to `request`; for handlers that want
    // to build on it.
    [[nodiscard]] static Response staticResponse(const Request& request, const StaticBody& body);

    // Every request received so far, in order of arrival (recorded before the
    // handler runs).
    [[nodiscard]] std::vector<Request> requests() const;
    [[nodiscard]] std::vector<Request> requests(std::string_view path) const;
    [[nodiscard]] std::size_t requestCount() const;
    [[nodiscard]] std::size_t connectionCount() const; // accepted so far
    void clearRequests();
    // Runs the main run loop (on the main thread) until at least `count`
    // requests arrived or `timeoutSeconds` of real time passed; whether they did.
    bool waitForRequests(std::size_t count, double timeoutSeconds = 10);

    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

private:
    struct State;
    std::shared_ptr<State> _s{};
};

} // namespace testsupport
