#include "tests/support/LoopbackHTTPServer.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for b. The casts matter because
    // std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

std::optional<std::uint64_t> parseNumber(std::string_view s) {
    if (s.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be digits: "12a", " 12", "-1" and a number over 64 bits all give
    // nullopt.
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> parseHex(std::string_view s) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
    // Text after the digits is accepted, so a chunk size line with an extension, such as
    // "1a;name=x", gives 26. A line that does not start with a hex digit gives nullopt.
    if (ec != std::errc() || end == s.data()) {
        return std::nullopt;
    }
    return value;
}

std::string reasonPhrase(int status) {
    static const std::map<int, const char*> phrases = {
        {100, "Continue"},
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {410, "Gone"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
    };
    auto it = phrases.find(status);
    return it != phrases.end() ? it->second : "Status";
}

bool statusHasNoBody(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

std::string percentDecoded(std::string_view s) {
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2])) {
            out += static_cast<char>(*parseHex(s.substr(i + 1, 2)));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// MARK: - HTTPHeaders

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    // With repeated fields the first one added wins; values() returns them all.
    for (const auto& [n, v] : _fields) {
        if (equalsIgnoringCase(n, name)) {
            return v;
        }
    }
    return std::nullopt;
}

std::vector<std::string> HTTPHeaders::values(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : _fields) {
        if (equalsIgnoringCase(n, name)) {
            out.push_back(v);
        }
    }
    return out;
}

// The first matching field keeps its place and its spelling, and later duplicates go. With A: 1,
// B: 2, a: 3, setting "a" to 9 leaves A: 9, B: 2.
void HTTPHeaders::set(std::string_view name, std::string_view value) {
    auto first = std::find_if(_fields.begin(), _fields.end(),
                              [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
    if (first == _fields.end()) {
        add(name, value);
        return;
    }
    first->second = std::string(value);
    _fields.erase(std::remove_if(std::next(first), _fields.end(),
                                 [&](const Field& f) { return equalsIgnoringCase(f.first, name); }),
                  _fields.end());
}

void HTTPHeaders::add(std::string_view name, std::string_view value) {
    _fields.emplace_back(std::string(name), std::string(value));
}

void HTTPHeaders::remove(std::string_view name) {
    _fields.erase(std::remove_if(_fields.begin(), _fields.end(),
                                 [&](const Field& f) { return equalsIgnoringCase(f.first, name); }),
                  _fields.end());
}

// MARK: - Request and Response

std::optional<std::string> LoopbackHTTPServer::Request::queryValue(std::string_view name) const {
    // The query is split before it is decoded, so an encoded "%26" inside a value does not end the
    // item. For "a=1&b&c=x%20y", "a" gives "1", "b" gives an empty string, "c" gives "x y" and "d"
    // gives nullopt.
    std::string_view rest = query;
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        auto eq = item.find('=');
        std::string itemName = percentDecoded(item.substr(0, eq));
        if (itemName == name) {
            return eq == std::string_view::npos ? std::string() : percentDecoded(item.substr(eq + 1));
        }
    }
    return std::nullopt;
}

LoopbackHTTPServer::Response LoopbackHTTPServer::Response::text(std::string body, int status,
                                                                std::string contentType) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers.set("Content-Type", contentType);
    return r;
}

LoopbackHTTPServer::Response LoopbackHTTPServer::Response::withStatus(int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

LoopbackHTTPServer::Response LoopbackHTTPServer::Response::redirect(std::string location, int status) {
    Response r;
    r.status = status;
    r.headers.set("Location", location);
    return r;
}

// Prepares the full answer first and turns it into a 206 or 416 only when the Range header can be
// used. Each early return of r below therefore sends the whole body, which is how a range that is
// malformed or not supported is ignored.
LoopbackHTTPServer::Response LoopbackHTTPServer::staticResponse(const Request& request, const StaticBody& s) {
    Response r;
    r.headers.set("Content-Type", s.contentType);
    if (s.supportsRanges) {
        r.headers.set("Accept-Ranges", "bytes");
    }
    if (s.contentDisposition) {
        r.headers.set("Content-Disposition", *s.contentDisposition);
    }
    if (s.etag) {
        r.headers.set("ETag", *s.etag);
    }
    if (s.lastModified) {
        r.headers.set("Last-Modified", *s.lastModified);
    }
    for (const auto& [name, value] : s.extraHeaders) {
        r.headers.add(name, value);
    }
    r.bytesPerSecond = s.bytesPerSecond;
    r.closeAfterBodyBytes = s.closeAfterBodyBytes;
    r.stallAfterBodyBytes = s.stallAfterBodyBytes;
    r.body = s.body;

    auto range = request.headers.value("Range");
    if (!s.supportsRanges || !range) {
        return r;
    }
    if (auto ifRange = request.headers.value("If-Range")) {
        // The validator must equal the ETag or the Last-Modified text exactly. Otherwise the
        // client holds part of a different body and gets the whole new one instead of a
        // continuation.
        bool matches = (s.etag && *ifRange == *s.etag) || (s.lastModified && *ifRange == *s.lastModified);
        if (!matches) {
            return r;
        }
    }
    std::string spec = trimmed(*range);
    // Only a single byte range is handled; a list such as "bytes=0-1,5-6" gets the full body.
    if (spec.rfind("bytes=", 0) != 0 || spec.find(',') != std::string::npos) {
        return r;
    }
    spec = trimmed(spec.substr(6));
    auto dash = spec.find('-');
    if (dash == std::string::npos) {
        return r;
    }
    const std::uint64_t size = s.body.size();
    std::string_view first = std::string_view(spec).substr(0, dash);
    std::string_view last = std::string_view(spec).substr(dash + 1);
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool satisfiable = true;
    // A suffix range counts from the end: "bytes=-200" on 1000 bytes gives 800 to 999. A suffix
    // longer than the body covers all of it, and a zero suffix or an empty body leads to 416.
    if (first.empty()) {
        auto suffix = parseNumber(last);
        if (!suffix) {
            return r;
        }
        satisfiable = *suffix > 0 && size > 0;
        start = size - std::min(*suffix, size);
        end = size == 0 ? 0 : size - 1;
    } else {
        auto a = parseNumber(first);
        // An open end is treated as the largest number and clamped below, so "bytes=900-" and
        // "bytes=900-2000" on 1000 bytes both give 900 to 999. An end before the start makes the
        // range invalid, not unsatisfiable.
        auto b = last.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : parseNumber(last);
        if (!a || !b || *b < *a) {
            return r;
        }
        satisfiable = *a < size;
        start = *a;
        // The check for an empty body keeps size - 1 from wrapping around to a huge value.
        end = std::min(*b, size == 0 ? 0 : size - 1);
    }
    if (!satisfiable) {
        r.status = 416;
        r.body.clear();
        // The cut and stall points belong to the body just cleared. A cut point left set would
        // also make serve() close the connection after this answer.
        r.closeAfterBodyBytes.reset();
        r.stallAfterBodyBytes.reset();
        r.headers.set("Content-Range", "bytes */" + std::to_string(size));
        return r;
    }
    r.status = 206;
    // The end is inclusive, hence the + 1: 900 to 999 is 100 bytes. Cut and stall points now count
    // from the start of this slice, not from the start of the full body.
    r.body = s.body.substr(start, end - start + 1);
    r.headers.set("Content-Range",
                  "bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" + std::to_string(size));
    return r;
}

// MARK: - Server state

struct LoopbackHTTPServer::State {
    // Owned by the connections list. The connection's thread holds a plain pointer to it, so an
    // entry may be erased only after that thread is joined.
    struct Connection {
        int fd = -1;
        std::thread thread;
        // Set by the connection's thread without the lock and read by the accept thread, hence
        // atomic.
        std::atomic<bool> finished{false};
    };

    // Written in the constructor, before any thread exists, and so read without the lock.
    Options options;
    mutable std::mutex mutex;
    std::condition_variable wake; // delays and pacing wait on it
    bool stopping = false;
    bool running = false;
    int listenFd = -1;
    // Written to by stop() so that the accept thread's poll returns; it has no timeout of its own.
    int wakePipe[2] = {-1, -1};
    std::uint16_t port = 0;
    std::thread acceptThread;
    std::list<std::unique_ptr<Connection>> connections;
    // Also the number given to the next connection. Like sequence, it goes on counting across
    // clearRequests() and a restart.
    std::uint64_t connectionCounter = 0;
    std::uint64_t sequence = 0;
    std::map<std::string, Handler> routes;
    Handler fallback;
    std::vector<Request> records;

    void acceptLoop();
    void serve(Connection* connection, std::uint64_t connectionNumber);
    void reapFinished();
    // Waits up to `seconds`; false when the server is stopping.
    bool pause(double seconds) {
        std::unique_lock lock(mutex);
        // The predicate is tested under the lock before the first wait, so a stop() that came
        // earlier ends the pause at once and its notification cannot be missed.
        return !wake.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping; });
    }
    bool isStopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }
};

namespace {

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
        // turns writing to a closed peer into an error; SIGPIPE would by default end the whole
        // test process.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads from a connection into a buffer; false at the end of the stream.
class Reader {
public:
    explicit Reader(int fd) : _fd(fd) {}
    bool fill() {
        char chunk[16384];
        for (;;) {
            ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A receive error counts as the end of the stream too.
            if (n <= 0) {
                return false;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
    }
    // A line ending in CRLF (without it); nullopt at the end of the stream.
    std::optional<std::string> line(std::size_t limit) {
        for (;;) {
            auto pos = buffer.find("\r\n");
            if (pos != std::string::npos) {
                std::string out = buffer.substr(0, pos);
                buffer.erase(0, pos + 2);
                return out;
            }
            // The limit is tested only while no CRLF is buffered, so a line can exceed it by up to
            // one 16 KiB read before it is refused.
            if (buffer.size() > limit || !fill()) {
                return std::nullopt;
            }
        }
    }
    std::optional<std::string> exactly(std::size_t count) {
        // Waits for all the bytes. The end of the stream before that gives nullopt, and a count of
        // zero returns an empty string without reading.
        while (buffer.size() < count) {
            if (!fill()) {
                return std::nullopt;
            }
        }
        std::string out = buffer.substr(0, count);
        buffer.erase(0, count);
        return out;
    }
    // Keeps what was received beyond the last line or block, such as the start of a body that came
    // with its head or a following request. One Reader must therefore serve the connection for its
    // whole life.
    std::string buffer;

private:
    int _fd;
};

constexpr std::size_t kLineLimit = 64 * 1024;

} // namespace

void LoopbackHTTPServer::State::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The pipe is looked at before the listening socket, so a stop wins over a connection that
        // is waiting at the same moment.
        if (n < 0 || (fds[1].revents & POLLIN)) {
            return;
        }
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // These errors concern a single attempt, for example a client that left before it was
            // accepted. Other errors end the loop, and stop() can still join the thread.
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) {
                continue;
            }
            return;
        }
        // Turns off the delay that gathers small writes, so that paced pieces leave when they are
        // sent.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(mutex);
        // stop() may have run between the poll and this lock. Its pass over the connections would
        // have missed this one, so it is closed here and not added.
        if (stopping) {
            ::close(fd);
            return;
        }
        // Finished connections are cleaned up when the next one arrives; the last ones wait for
        // stop().
        reapFinished();
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection* raw = connection.get();
        std::uint64_t number = ++connectionCounter;
        connections.push_back(std::move(connection));
        // The thread is stored while the lock is held, and reapFinished() needs the same lock, so
        // a connection that ends very quickly cannot be joined before its thread member is set.
        raw->thread = std::thread([this, raw, number] {
            serve(raw, number);
            raw->finished = true;
        });
    }
}

// Called with the lock held. A finished connection's descriptor is closed
// only here (never by its own thread), so stop() cannot shut down a reused
// descriptor number.
void LoopbackHTTPServer::State::reapFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
        // Setting the flag is the last thing the thread's function does, so the join is short even
        // though the lock is held.
        if ((*it)->finished) {
            (*it)->thread.join();
            ::close((*it)->fd);
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

// Each turn of the loop handles one request, and a turn that reaches its end or continues keeps
// the connection for the next. Leaving the loop leads to the shutdown at the bottom, which tells
// the peer at once that the connection is over, although the descriptor itself stays open until
// the connection is reaped or the server stops.
void LoopbackHTTPServer::State::serve(Connection* connection, std::uint64_t connectionNumber) {
    const int fd = connection->fd;
    Reader reader(fd);
    for (;;) {
        // The request head.
        std::optional<std::string> requestLine;
        // Empty lines ahead of a request line are skipped.
        do {
            requestLine = reader.line(kLineLimit);
        } while (requestLine && requestLine->empty());
        if (!requestLine) {
            break;
        }
        Request request;
        {
            // The first and the last space delimit the target, so spaces inside it survive: "GET
            // /a b HTTP/1.1" has the target "/a b". With just one space both searches find the
            // same position, and the line is refused.
            auto sp1 = requestLine->find(' ');
            auto sp2 = requestLine->rfind(' ');
            if (sp1 == std::string::npos || sp2 == sp1) {
                sendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                break;
            }
            request.method = requestLine->substr(0, sp1);
            request.target = requestLine->substr(sp1 + 1, sp2 - sp1 - 1);
            request.version = requestLine->substr(sp2 + 1);
            auto q = request.target.find('?');
            request.path = request.target.substr(0, q);
            request.query = q == std::string::npos ? std::string() : request.target.substr(q + 1);
        }
        // A break in the loop below leaves only that loop; the flag carries the failure out so the
        // connection can be ended without an answer.
        bool headOK = true;
        std::vector<HTTPHeaders::Field> fields;
        for (;;) {
            auto line = reader.line(kLineLimit);
            if (!line) {
                headOK = false;
                break;
            }
            if (line->empty()) {
                break;
            }
            if ((line->front() == ' ' || line->front() == '\t') && !fields.empty()) {
                fields.back().second += " " + trimmed(*line); // an obsolete folded line
                continue;
            }
            auto colon = line->find(':');
            if (colon == std::string::npos) {
                headOK = false;
                break;
            }
            fields.emplace_back(trimmed(line->substr(0, colon)), trimmed(line->substr(colon + 1)));
        }
        for (auto& [name, value] : fields) {
            request.headers.add(name, value);
        }
        if (!headOK) {
            break;
        }

        // The body.
        if (auto expect = request.headers.value("Expect");
            expect && equalsIgnoringCase(*expect, "100-continue")) {
            // A client that sent this header may hold its body back until it gets the interim
            // answer, while the code below waits for the body.
            if (!sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) {
                break;
            }
        }
        bool bodyOK = true;
        auto transferEncoding = request.headers.value("Transfer-Encoding");
        // Chunked encoding takes precedence over Content-Length. A request with neither has an
        // empty body.
        if (transferEncoding && transferEncoding->find("chunked") != std::string::npos) {
            for (;;) {
                auto sizeLine = reader.line(kLineLimit);
                auto size = sizeLine ? parseHex(*sizeLine) : std::nullopt;
                if (!size) {
                    bodyOK = false;
                    break;
                }
                if (*size == 0) {
                    // Trailers up to the empty line.
                    for (;;) {
                        auto trailer = reader.line(kLineLimit);
                        if (!trailer) {
                            bodyOK = false;
                            break;
                        }
                        if (trailer->empty()) {
                            break;
                        }
                    }
                    break;
                }
                // The line read after the data takes the CRLF that ends each chunk; without it the
                // next size would be read from an empty line. "3\r\nabc\r\n0\r\n\r\n" gives the
                // body "abc".
                auto chunk = reader.exactly(*size);
                auto crlf = reader.line(kLineLimit);
                if (!chunk || !crlf) {
                    bodyOK = false;
                    break;
                }
                request.body += *chunk;
            }
        } else if (auto length = request.headers.value("Content-Length")) {
            auto n = parseNumber(*length);
            // A length that is not a number, or a body that ends early, closes the connection; the
            // request is neither recorded nor answered.
            auto body = n ? reader.exactly(*n) : std::nullopt;
            if (!body) {
                bodyOK = false;
            } else {
                request.body = std::move(*body);
            }
        }
        if (!bodyOK) {
            break;
        }

        // Record, then answer.
        Handler handler;
        {
            std::lock_guard lock(mutex);
            request.connection = connectionNumber;
            // Numbered and stored under one lock, so the order of the records matches the sequence
            // numbers even across connections.
            request.sequence = ++sequence;
            records.push_back(request);
            auto it = routes.find(request.path);
            if (it != routes.end()) {
                // The handler is copied so that it can run after the lock is released, even if its
                // route is replaced or removed meanwhile. A slow handler then does not hold up
                // other connections either.
                handler = it->second;
            } else {
                handler = fallback;
            }
        }
        Response response;
        // An exception leaving the thread's function would end the whole process; it becomes a 500
        // carrying its message instead.
        try {
            response = handler ? handler(request) : Response::withStatus(404, "Not Found");
        } catch (const std::exception& e) {
            response = Response::withStatus(500, e.what());
        }

        const bool isHead = request.method == "HEAD";
        const bool noBody = statusHasNoBody(response.status);
        auto requestConnection = request.headers.value("Connection");
        // The connection is reused only when the client can tell where the body ends. A body with
        // neither a length nor chunks ends with the connection, so it forces a close, as does a
        // planned cut. Requests of any version other than HTTP/1.1 are closed after the answer.
        bool keepAlive = options.keepAlive && !response.closeConnection && request.version == "HTTP/1.1" &&
                         !(requestConnection && equalsIgnoringCase(*requestConnection, "close")) &&
                         !(response.omitContentLength && !response.chunked && !noBody && !isHead) &&
                         !response.closeAfterBodyBytes;

        // A stop during the delay abandons the request before any of the answer is written.
        if (response.delayBeforeHeaders > 0 && !pause(response.delayBeforeHeaders)) {
            break;
        }
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                           (response.reason.empty() ? reasonPhrase(response.status) : response.reason) +
                           "\r\n";
        HTTPHeaders headers = response.headers;
        if (!noBody) {
            if (response.chunked) {
                // A chunked body marks its own end, so a length the handler may have set must not
                // go out beside it.
                headers.remove("Content-Length");
                headers.set("Transfer-Encoding", "chunked");
            } else if (!response.omitContentLength && !headers.contains("Content-Length")) {
                headers.set("Content-Length", std::to_string(response.body.size()));
            }
        }
        if (!keepAlive) {
            headers.set("Connection", "close");
        }
        for (const auto& [name, value] : headers) {
            head += name + ": " + value + "\r\n";
        }
        head += "\r\n";
        if (!sendAll(fd, head)) {
            break;
        }
        if (isHead || noBody) {
            if (!keepAlive) {
                break;
            }
            continue;
        }

        // The body: paced, cut or stalled as asked.
        std::string_view body = response.body;
        std::size_t limit = body.size();
        if (response.closeAfterBodyBytes) {
            limit = std::min(limit, *response.closeAfterBodyBytes);
        }
        if (response.stallAfterBodyBytes) {
            limit = std::min(limit, *response.stallAfterBodyBytes);
        }
        // The clock starts after the head has gone out, so a delay before the headers does not
        // count towards the rate.
        const auto started = std::chrono::steady_clock::now();
        std::size_t sent = 0;
        bool ok = true;
        while (sent < limit && ok) {
            std::size_t piece = limit - sent;
            if (response.bytesPerSecond && *response.bytesPerSecond > 0) {
                const double rate = *response.bytesPerSecond;
                // Each piece is about a twentieth of a second's worth. At 100000 bytes per second
                // it is 5000 bytes, the first due after 0.05 s; at 10 bytes per second the
                // division gives 0, so it is raised to 1 byte, due after 0.1 s.
                piece = std::min<std::size_t>(piece,
                                              std::max<std::size_t>(1, static_cast<std::size_t>(rate / 20)));
                // Wait until sending `piece` more keeps the average at the cap.
                double due = static_cast<double>(sent + piece) / rate;
                double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                // The wait is measured against the average since the start, so time lost in a slow
                // send is made up by shorter waits afterwards.
                if (due > elapsed && !pause(due - elapsed)) {
                    ok = false;
                    break;
                }
            } else {
                piece = std::min<std::size_t>(piece, 256 * 1024);
            }
            std::string_view bytes = body.substr(sent, piece);
            if (response.chunked) {
                char size[32];
                // Chunk sizes are written in hexadecimal: a piece of 5000 bytes is announced as
                // "1388".
                auto [end, ec] = std::to_chars(size, size + sizeof size, bytes.size(), 16);
                (void)ec;
                ok =
                    sendAll(fd, std::string(size, end) + "\r\n") && sendAll(fd, bytes) && sendAll(fd, "\r\n");
            } else {
                ok = sendAll(fd, bytes);
            }
            sent += piece;
        }
        if (!ok) {
            break;
        }
        // A stall counts only if it falls inside the body and not after the cut. With 1000 bytes,
        // a stall at 400 and a cut at 600, 400 bytes go out and the connection hangs; with the cut
        // at 300, 300 bytes go out and it closes.
        const bool stalls =
            response.stallAfterBodyBytes && *response.stallAfterBodyBytes < body.size() &&
            (!response.closeAfterBodyBytes || *response.stallAfterBodyBytes <= *response.closeAfterBodyBytes);
        if (stalls) {
            // Hold the connection silently until the peer leaves or stop()
            // shuts the socket down.
            for (;;) {
                pollfd pfd{fd, POLLIN, 0};
                int n = ::poll(&pfd, 1, -1);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                char sink[4096];
                if (n < 0 || ::recv(fd, sink, sizeof sink, 0) <= 0) {
                    break;
                }
            }
            break;
        }
        // The client sees fewer bytes than were announced or, when chunked, no final chunk. A cut
        // point at or past the end sends the whole body, and the connection closes further down.
        if (sent < body.size()) {
            break; // cut
        }
        // The zero-size chunk ends the body; for an empty body it is all that is sent.
        if (response.chunked && !sendAll(fd, "0\r\n\r\n")) {
            break;
        }
        if (!keepAlive) {
            break;
        }
    }
    ::shutdown(fd, SHUT_RDWR);
}

// MARK: - Server

LoopbackHTTPServer::LoopbackHTTPServer(Options options) : _s(std::make_shared<State>()) {
    _s->options = options;
}

LoopbackHTTPServer::~LoopbackHTTPServer() {
    // The threads hold plain pointers to the State, so they must be joined before it can go.
    stop();
}

void LoopbackHTTPServer::start() {
    std::lock_guard lock(_s->mutex);
    // Starting a running server does nothing.
    if (_s->running) {
        return;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0) {
        // Kept because close may overwrite errno before the message is built.
        int e = errno;
        ::close(fd);
        throw std::runtime_error(std::string("bind/listen: ") + std::strerror(e));
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (::pipe2(_s->wakePipe, O_CLOEXEC) != 0) {
        int e = errno;
        ::close(fd);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(e));
    }
    _s->listenFd = fd;
    _s->port = ntohs(address.sin_port);
    // Cleared so that the server can be started again after stop(). It then gets a newly chosen
    // port, while routes, records and counters remain.
    _s->stopping = false;
    _s->running = true;
    State* state = _s.get();
    // Started last, because acceptLoop() reads the listening socket and the pipe without the lock
    // and needs them set.
    _s->acceptThread = std::thread([state] { state->acceptLoop(); });
}

// The order matters: mark the server as stopping, wake everything that may be blocked, join the
// accept thread, then join the connections, and only then close the descriptors. It waits for
// running handlers to return, so a handler must not call it. A call on a server that is not
// running returns at once.
void LoopbackHTTPServer::stop() {
    std::list<std::unique_ptr<State::Connection>> connections;
    {
        std::lock_guard lock(_s->mutex);
        if (!_s->running) {
            return;
        }
        _s->stopping = true;
        _s->running = false;
        // The shutdown makes a blocked receive, send or poll on the connection return, so its
        // thread can finish.
        for (auto& c : _s->connections) {
            ::shutdown(c->fd, SHUT_RDWR);
        }
    }
    _s->wake.notify_all();
    char byte = 1;
    (void)!::write(_s->wakePipe[1], &byte, 1);
    // Joined without the lock, which the accept thread may itself be waiting for.
    _s->acceptThread.join();
    {
        // The accept thread is gone, so no connection can be added now;
        // shut down any accepted since the first pass.
        std::lock_guard lock(_s->mutex);
        for (auto& c : _s->connections) {
            ::shutdown(c->fd, SHUT_RDWR);
        }
        // The list is taken out so that the joins below run without the lock; a connection thread
        // may still need it to record a request or to wake from a pause.
        connections.swap(_s->connections);
    }
    for (auto& c : connections) {
        c->thread.join();
        ::close(c->fd);
    }
    ::close(_s->listenFd);
    ::close(_s->wakePipe[0]);
    ::close(_s->wakePipe[1]);
    _s->listenFd = _s->wakePipe[0] = _s->wakePipe[1] = -1;
}

bool LoopbackHTTPServer::isRunning() const {
    std::lock_guard lock(_s->mutex);
    return _s->running;
}

std::uint16_t LoopbackHTTPServer::port() const {
    std::lock_guard lock(_s->mutex);
    // Zero before the first start; after stop() it still gives the last port used.
    return _s->port;
}

std::string LoopbackHTTPServer::url(std::string_view path) const {
    // The path is appended as given, so it should begin with a slash.
    return "http://127.0.0.1:" + std::to_string(port()) + std::string(path);
}

std::string LoopbackHTTPServer::localhostURL(std::string_view path) const {
    // Names the same listener by a different host, which a client treats as another origin. The
    // socket is IPv4 only, so the name must lead to 127.0.0.1.
    return "http://localhost:" + std::to_string(port()) + std::string(path);
}

void LoopbackHTTPServer::route(std::string path, Handler handler) {
    std::lock_guard lock(_s->mutex);
    // Replaces an earlier handler for the same path. The match is exact, and routes can change
    // while the server runs.
    _s->routes[std::move(path)] = std::move(handler);
}

void LoopbackHTTPServer::serveStatic(std::string path, StaticBody body) {
    // The handler is copied for each request, so the counter sits behind a shared pointer; a plain
    // captured number would start again in each copy. The body is shared likewise, which keeps
    // those copies cheap.
    auto served = std::make_shared<std::atomic<unsigned>>(0);
    auto shared = std::make_shared<const StaticBody>(std::move(body));
    route(std::move(path), [served, shared](const Request& request) {
        Response response = staticResponse(request, *shared);
        // Counts each request to this route, HEAD and range requests included. It is atomic
        // because connections run in parallel.
        unsigned number = ++*served;
        // With cutRequests at 2, requests 1 and 2 are cut and the third is sent whole. At 0 the
        // limit does not apply, and a cut point that is set holds for each request.
        if (shared->cutRequests != 0 && number > shared->cutRequests) {
            response.closeAfterBodyBytes.reset();
        }
        return response;
    });
}

void LoopbackHTTPServer::redirect(std::string path, std::string location, int status) {
    route(std::move(path),
          [location, status](const Request&) { return Response::redirect(location, status); });
}

void LoopbackHTTPServer::serveStatus(std::string path, int status, std::string body) {
    route(std::move(path), [status, body](const Request&) { return Response::withStatus(status, body); });
}

void LoopbackHTTPServer::removeRoute(const std::string& path) {
    std::lock_guard lock(_s->mutex);
    // Later requests for the path go to the fallback; a path without a route is ignored.
    _s->routes.erase(path);
}

void LoopbackHTTPServer::setFallback(Handler handler) {
    std::lock_guard lock(_s->mutex);
    // An empty handler brings back the plain 404.
    _s->fallback = std::move(handler);
}

std::vector<LoopbackHTTPServer::Request> LoopbackHTTPServer::requests() const {
    std::lock_guard lock(_s->mutex);
    // Returns a copy, so the result stays valid while further requests are recorded.
    return _s->records;
}

std::vector<LoopbackHTTPServer::Request> LoopbackHTTPServer::requests(std::string_view path) const {
    std::lock_guard lock(_s->mutex);
    std::vector<Request> out;
    for (const auto& r : _s->records) {
        // Compares the path without its query and undecoded, as it was received.
        if (r.path == path) {
            out.push_back(r);
        }
    }
    return out;
}

std::size_t LoopbackHTTPServer::requestCount() const {
    std::lock_guard lock(_s->mutex);
    return _s->records.size();
}

std::size_t LoopbackHTTPServer::connectionCount() const {
    std::lock_guard lock(_s->mutex);
    // Counts the connections accepted so far, not those open now. Two requests over one kept-alive
    // connection raise requestCount() by 2 and this by 1.
    return _s->connectionCounter;
}

void LoopbackHTTPServer::clearRequests() {
    std::lock_guard lock(_s->mutex);
    _s->records.clear();
}

bool LoopbackHTTPServer::waitForRequests(std::size_t count, double timeoutSeconds) {
    // Requests arrive on the server's threads without posting to the main
    // queue, so the run loop is given short turns and the count checked
    // between them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Counts the records since the last clearRequests(), not the arrivals since this call. The
    // lock is taken only inside requestCount(), so the server's threads can record between checks.
    auto arrived = [&] { return requestCount() >= count; };
    while (!arrived()) {
        // Reached only when the count is still short, so requests that are already there give true
        // even with a timeout of zero.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        foundation::RunLoop::main().runUntil(arrived, 0.005);
    }
    return true;
}

} // namespace testsupport
