#pragma once
// URL loading over HTTP and HTTPS, shaped like the platform's: a request, a
// response, and data tasks whose completion is delivered on a queue the caller
// names. Transfers run on one background thread of the session (libcurl's
// multi interface). Only http and https are spoken, redirects are followed
// only to http and https, and TLS peers are always verified.
//
// An HTTP error status (404, 500, ...) is not an Error: the completion gets
// the response and its body. An Error (domain kURLErrorDomain, one of the
// codes below) means the transfer itself failed.
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

// Codes of kURLErrorDomain, with the platform's values.
inline constexpr long kURLErrorUnknown = -1;
inline constexpr long kURLErrorCancelled = -999;
inline constexpr long kURLErrorBadURL = -1000;
inline constexpr long kURLErrorTimedOut = -1001;
inline constexpr long kURLErrorUnsupportedURL = -1002;
inline constexpr long kURLErrorCannotFindHost = -1003;
inline constexpr long kURLErrorCannotConnectToHost = -1004;
inline constexpr long kURLErrorNetworkConnectionLost = -1005;
inline constexpr long kURLErrorHTTPTooManyRedirects = -1007;
inline constexpr long kURLErrorBadServerResponse = -1011;
inline constexpr long kURLErrorDataLengthExceedsMaximum = -1103;
inline constexpr long kURLErrorSecureConnectionFailed = -1200;
inline constexpr long kURLErrorServerCertificateUntrusted = -1202;

// Header fields in the order they were given. Names compare without regard
// to case; a name may occur more than once (Set-Cookie).
class HTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    HTTPHeaderFields() = default;
    HTTPHeaderFields(std::initializer_list<Field> fields) : _fields(fields) {}

    // The first value under `name`.
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
    // Every value under `name`, in order.
    [[nodiscard]] std::vector<std::string> values(std::string_view name) const;
    [[nodiscard]] bool contains(std::string_view name) const { return value(name).has_value(); }
    // Replaces every field named `name` by one (at the place of the first).
    void set(std::string_view name, std::string_view value);
    // Appends a field, keeping any others of the same name.
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    [[nodiscard]] const std::vector<Field>& fields() const { return _fields; }
    [[nodiscard]] std::size_t size() const { return _fields.size(); }
    [[nodiscard]] bool empty() const { return _fields.empty(); }
    [[nodiscard]] auto begin() const { return _fields.begin(); }
    [[nodiscard]] auto end() const { return _fields.end(); }

    bool operator==(const HTTPHeaderFields&) const = default;

private:
    std::vector<Field> _fields{};
};

struct URLRequest {
    explicit URLRequest(URL url) : url(std::move(url)) {}

    URL url;
    std::string httpMethod = "GET";
    HTTPHeaderFields allHTTPHeaderFields{};
    Data httpBody{};
    // Seconds without any progress (connecting, sending or receiving) after
    // which the transfer fails with kURLErrorTimedOut.
    TimeInterval timeoutInterval = 60.0;
    // Redirects followed at most; one more fails with kURLErrorHTTPTooManyRedirects.
    // 0 does not follow redirects: the 3xx response is delivered as it is.
    int maxRedirects = 10;
    // A larger body (declared or received) fails with
    // kURLErrorDataLengthExceedsMaximum, so a hostile server cannot exhaust memory.
    std::uint64_t maximumResponseSize = 64ull * 1024 * 1024;

    void setValue(std::string_view value, std::string_view field) { allHTTPHeaderFields.set(field, value); }
    void addValue(std::string_view value, std::string_view field) { allHTTPHeaderFields.add(field, value); }
    [[nodiscard]] std::optional<std::string> value(std::string_view field) const {
        return allHTTPHeaderFields.value(field);
    }
    void setHTTPBody(std::string_view body) { httpBody.assign(body.begin(), body.end()); }
};

struct HTTPURLResponse {
    explicit HTTPURLResponse(URL url) : url(std::move(url)) {}

    URL url; // after redirects
    int statusCode = 0;
    HTTPHeaderFields allHeaderFields{}; // of the final response only
    std::int64_t expectedContentLength = -1;
    std::optional<std::string> mimeType{};         // lower-case, parameters removed
    std::optional<std::string> textEncodingName{}; // the "charset" parameter, lower-case

    [[nodiscard]] std::optional<std::string> value(std::string_view field) const {
        return allHeaderFields.value(field);
    }
};

// What a data task ends with. `data` is empty when `error` is set; `response`
// is set whenever a response head arrived (also when a later part failed).
struct URLSessionResult {
    Data data{};
    std::optional<HTTPURLResponse> response{};
    std::optional<Error> error{};

    [[nodiscard]] std::string text() const { return {data.begin(), data.end()}; }
};

class URLSession;

class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
public:
    enum class State { suspended, running, canceling, completed };
    using CompletionHandler = std::function<void(Data, std::optional<HTTPURLResponse>, std::optional<Error>)>;

    // Starts a suspended task; does nothing otherwise.
    void resume();
    // Stops the task. Its completion runs once, with kURLErrorCancelled,
    // unless it had already completed. Safe from any thread.
    void cancel();

    [[nodiscard]] State state() const;
    [[nodiscard]] const URLRequest& originalRequest() const { return _request; }
    [[nodiscard]] std::uint64_t taskIdentifier() const { return _identifier; }

    URLSessionDataTask(const URLSessionDataTask&) = delete;
    URLSessionDataTask& operator=(const URLSessionDataTask&) = delete;
    ~URLSessionDataTask();

private:
    friend class URLSession;
    URLSessionDataTask(std::weak_ptr<URLSession> session, URLRequest request, std::uint64_t identifier,
                       DispatchQueue* queue, CompletionHandler completion);
    // Hands the result to the completion exactly once; later calls do nothing.
    void complete(URLSessionResult result);

    std::weak_ptr<URLSession> _session{};
    const URLRequest _request;
    const std::uint64_t _identifier;
    DispatchQueue* const _queue; // null: the completion runs on the session's thread
    mutable std::mutex _mutex;
    CompletionHandler _completion;
    State _state = State::suspended;
};

class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    struct Configuration {
        // Added to every request that does not set the same field itself.
        HTTPHeaderFields httpAdditionalHeaders{};
        // e.g. "http://proxy:3128" or "socks5h://127.0.0.1:1080"; empty: none
        // beyond what the environment's proxy variables say.
        std::string proxy{};
    };

    // The process-wide session; it lives until the process ends.
    static std::shared_ptr<URLSession> shared();
    // A session of its own; destroying it cancels its tasks.
    static std::shared_ptr<URLSession> make(Configuration configuration);

    // A suspended task; call resume(). The completion runs on
    // `completionQueue`, which must outlive the task.
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, DispatchQueue& completionQueue,
                                                 URLSessionDataTask::CompletionHandler completion);
    std::shared_ptr<URLSessionDataTask> dataTask(const URL& url, DispatchQueue& completionQueue,
                                                 URLSessionDataTask::CompletionHandler completion) {
        return dataTask(URLRequest(url), completionQueue, std::move(completion));
    }

    // Loads `request` and waits for the end. For background code only: it
    // blocks the calling thread (never call it on the main thread of the UI).
    URLSessionResult synchronousDataTask(URLRequest request);

    // Cancels every task of the session.
    void invalidateAndCancel();

    [[nodiscard]] const Configuration& configuration() const { return _configuration; }

    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;
    ~URLSession();

private:
    friend class URLSessionDataTask;
    struct Engine;
    explicit URLSession(Configuration configuration);
    void start(const std::shared_ptr<URLSessionDataTask>& task);
    void cancel(const std::shared_ptr<URLSessionDataTask>& task);

    Configuration _configuration;
    std::unique_ptr<Engine> _engine{};
};

} // namespace foundation
