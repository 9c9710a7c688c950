/*
 * Turns a LoopbackHTTPServer into a proxy by installing a fallback handler, which receives the
 * requests because no routes are set. The handler checks the target's form, then the credentials,
 * then has libcurl repeat the request to the origin and copies selected parts of the result into
 * its own response. The transfer blocks the connection's thread, so the answer goes out only once
 * the origin's body is complete.
 */
#include "tests/support/LoopbackHTTPProxy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace testsupport {

namespace {

std::string base64(const std::string& in) {
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Three bytes become four characters; the loop leaves a remainder of 0, 1 or 2 bytes for the
    // padding below. For example, "abc" gives "YWJj", "ab" gives "YWI=" and "a" gives "YQ==".
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += {table[(v >> 18) & 63], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    if (i + 1 == in.size()) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += {table[(v >> 18) & 63], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v =
            (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += {table[(v >> 18) & 63], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return out;
}

struct Fetched {
    // Stands as the answer when no curl handle could be made or the transfer failed.
    long status = 502;
    HTTPHeaders headers;
    std::string body;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Fetched*>(user)->body.append(data, size * count);
    return size * count;
}

size_t collectHeader(char* data, size_t size, size_t count, void* user) {
    auto* fetched = static_cast<Fetched*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    // A status line starts a new response, for instance the final one after an interim 100, so
    // headers gathered before it are dropped.
    if (line.rfind("HTTP/", 0) == 0) {
        fetched->headers = {};
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        fetched->headers.add(line.substr(0, colon), value);
    }
    return size * count;
}

// The origin's answer to the request, fetched directly.
Fetched fetch(const LoopbackHTTPServer::Request& request) {
    Fetched fetched;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) {
        return fetched;
    }
    curl_slist* headers = nullptr;
    // Other request headers stay behind, Proxy-Authorization among them, so the origin does not
    // see the proxy's credentials.
    for (const char* name : {"Range", "If-Range", "Cookie", "User-Agent"}) {
        if (auto value = request.headers.value(name)) {
            headers = curl_slist_append(headers, (std::string(name) + ": " + *value).c_str());
        }
    }
    curl_easy_setopt(easy.get(), CURLOPT_URL, request.target.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &fetched);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &fetched);
    // Content-Encoding is not among the headers passed back, so the origin is asked for an
    // unencoded body.
    curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 30L);
    if (request.method == "HEAD") {
        curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    }
    if (curl_easy_perform(easy.get()) == CURLE_OK) {
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &fetched.status);
    } else {
        // Drops whatever part of the headers and body had arrived, so a broken transfer gives a
        // plain 502 and not a shortened success.
        fetched = Fetched{};
    }
    // libcurl does not copy the list, so it must outlive the transfer.
    curl_slist_free_all(headers);
    return fetched;
}

} // namespace

LoopbackHTTPProxy::LoopbackHTTPProxy(Options options) : _options(std::move(options)) {
    // The handler keeps this. _server is declared after _options and so destroyed first, and its
    // destructor joins the threads that may still be reading _options.
    _server.setFallback([this](const LoopbackHTTPServer::Request& request) {
        if (request.target.rfind("http://", 0) != 0) {
            return LoopbackHTTPServer::Response::withStatus(400, "not a proxy request");
        }
        if (_options.requiredCredentials &&
            request.header("Proxy-Authorization") != "Basic " + base64(*_options.requiredCredentials)) {
            auto refusal = LoopbackHTTPServer::Response::withStatus(407);
            refusal.headers.set("Proxy-Authenticate", "Basic realm=\"proxy\"");
            return refusal;
        }
        Fetched fetched = fetch(request);
        LoopbackHTTPServer::Response response;
        response.status = static_cast<int>(fetched.status);
        // Redirects are not followed by default in libcurl, so a 3xx status reaches the client
        // together with its Location.
        for (const char* name : {"Content-Type", "Content-Range", "Accept-Ranges", "ETag", "Last-Modified",
                                 "Content-Disposition", "Location"}) {
            if (auto value = fetched.headers.value(name)) {
                response.headers.set(name, *value);
            }
        }
        // A HEAD answer has no body to measure, so the origin's length is passed on; the server
        // keeps a Content-Length that is already set. For other methods it counts the body itself.
        if (request.method == "HEAD") {
            if (auto length = fetched.headers.value("Content-Length")) {
                response.headers.set("Content-Length", *length);
            }
        }
        response.body = std::move(fetched.body);
        return response;
    });
}

void LoopbackHTTPProxy::start() {
    // Done before the server's threads exist, since those threads create the curl handles.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _server.start();
}

std::vector<std::string> LoopbackHTTPProxy::forwardedTargets() const {
    std::vector<std::string> targets;
    for (const auto& request : _server.requests()) {
        // Requests refused with 407 are listed too, because the server records a request before it
        // runs the handler.
        if (request.target.rfind("http://", 0) == 0 && request.method != "CONNECT") {
            targets.push_back(request.target);
        }
    }
    return targets;
}

} // namespace testsupport
