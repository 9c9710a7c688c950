#include "platform/foundation/URLSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <thread>

namespace foundation {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A response head larger than this is not an HTTP server we want to talk to.
constexpr std::size_t kMaximumHeadSize = 1024 * 1024;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lowercased(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// An RFC 9110 token: what a method or a field name may be made of.
bool isToken(std::string_view s) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
    });
}

// Field values must not smuggle a second header or request in.
bool isFieldValue(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

Error urlError(long code, std::string failureReason = {}) {
    const char* description = "An unknown error occurred.";
    switch (code) {
    case kURLErrorCancelled:
        description = "The request was cancelled.";
        break;
    case kURLErrorBadURL:
        description = "The URL is not valid.";
        break;
    case kURLErrorTimedOut:
        description = "The request timed out.";
        break;
    case kURLErrorUnsupportedURL:
        description = "The URL is not supported: only http and https can be loaded.";
        break;
    case kURLErrorCannotFindHost:
        description = "A server with the specified hostname could not be found.";
        break;
    case kURLErrorCannotConnectToHost:
        description = "Could not connect to the server.";
        break;
    case kURLErrorNetworkConnectionLost:
        description = "The network connection was lost.";
        break;
    case kURLErrorHTTPTooManyRedirects:
        description = "The server redirected too many times.";
        break;
    case kURLErrorBadServerResponse:
        description = "The server returned a response that could not be understood.";
        break;
    case kURLErrorDataLengthExceedsMaximum:
        description = "The response is larger than the maximum allowed size.";
        break;
    case kURLErrorSecureConnectionFailed:
        description = "A TLS error occurred and a secure connection to the server cannot be made.";
        break;
    case kURLErrorServerCertificateUntrusted:
        description = "The certificate for this server is invalid.";
        break;
    default:
        break;
    }
    return Error(kURLErrorDomain, code, description, std::move(failureReason));
}

long urlErrorCode(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return kURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return kURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return kURLErrorTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return kURLErrorHTTPTooManyRedirects;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return kURLErrorNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return kURLErrorBadServerResponse;
    case CURLE_FILESIZE_EXCEEDED:
        return kURLErrorDataLengthExceedsMaximum;
    case CURLE_PEER_FAILED_VERIFICATION:
        return kURLErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return kURLErrorSecureConnectionFailed;
    default:
        return kURLErrorUnknown;
    }
}

} // namespace

// MARK: - HTTPHeaderFields

std::optional<std::string> HTTPHeaderFields::value(std::string_view name) const {
    for (const auto& [n, v] : _fields) {
        if (equalsIgnoringCase(n, name)) {
            return v;
        }
    }
    return std::nullopt;
}

std::vector<std::string> HTTPHeaderFields::values(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : _fields) {
        if (equalsIgnoringCase(n, name)) {
            out.push_back(v);
        }
    }
    return out;
}

void HTTPHeaderFields::set(std::string_view name, std::string_view value) {
    auto matches = [&](const Field& f) { return equalsIgnoringCase(f.first, name); };
    auto first = std::find_if(_fields.begin(), _fields.end(), matches);
    if (first == _fields.end()) {
        add(name, value);
        return;
    }
    first->second = std::string(value);
    _fields.erase(std::remove_if(std::next(first), _fields.end(), matches), _fields.end());
}

void HTTPHeaderFields::add(std::string_view name, std::string_view value) {
    _fields.emplace_back(std::string(name), std::string(value));
}

void HTTPHeaderFields::remove(std::string_view name) {
    _fields.erase(std::remove_if(_fields.begin(), _fields.end(),
                                 [&](const Field& f) { return equalsIgnoringCase(f.first, name); }),
                  _fields.end());
}

// MARK: - The transfer thread

struct URLSession::Engine {
    enum class Failure { none, tooLarge, headTooLarge, timedOut };

    struct Transfer {
        std::shared_ptr<URLSessionDataTask> task;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        Data requestBody;
        Data body;
        HTTPHeaderFields headers;
        std::size_t headSize = 0;
        bool headComplete = false;
        std::uint64_t maximumSize = 0;
        Failure failure = Failure::none;
        SteadyClock::time_point lastActivity;
        SteadyClock::duration idleTimeout{};
        curl_off_t lastDown = 0;
        curl_off_t lastUp = 0;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        ~Transfer() {
            if (easy) {
                curl_easy_cleanup(easy);
            }
            curl_slist_free_all(headerList);
        }
    };

    explicit Engine(URLSession& session) : session(session) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        thread = std::thread([this] { loop(); });
    }

    ~Engine() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void enqueueStart(std::shared_ptr<URLSessionDataTask> task) {
        {
            std::lock_guard lock(mutex);
            starts.push_back(std::move(task));
        }
        curl_multi_wakeup(multi);
    }

    void enqueueCancel(std::shared_ptr<URLSessionDataTask> task) {
        {
            std::lock_guard lock(mutex);
            cancels.push_back(std::move(task));
        }
        curl_multi_wakeup(multi);
    }

    void cancelAll() {
        {
            std::lock_guard lock(mutex);
            cancelEverything = true;
        }
        curl_multi_wakeup(multi);
    }

    void loop();
    void begin(std::shared_ptr<URLSessionDataTask> task);
    void finish(CURL* easy, CURLcode code);
    void abandon(CURL* easy, Error error);

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* context);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context);
    static int onProgress(void* context, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);

    URLSession& session;
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    bool quit = false;
    bool cancelEverything = false;
    std::vector<std::shared_ptr<URLSessionDataTask>> starts;
    std::vector<std::shared_ptr<URLSessionDataTask>> cancels;
    // Only the transfer thread touches these.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
};

void URLSession::Engine::loop() {
    for (;;) {
        std::vector<std::shared_ptr<URLSessionDataTask>> newStarts;
        std::vector<std::shared_ptr<URLSessionDataTask>> newCancels;
        bool stopAll = false;
        bool stopping = false;
        {
            std::lock_guard lock(mutex);
            newStarts.swap(starts);
            newCancels.swap(cancels);
            stopAll = cancelEverything;
            cancelEverything = false;
            stopping = quit;
        }
        for (auto& task : newStarts) {
            begin(std::move(task));
        }
        for (auto& task : newCancels) {
            for (auto& [easy, transfer] : transfers) {
                if (transfer->task == task) {
                    abandon(easy, urlError(kURLErrorCancelled));
                    break;
                }
            }
            // A task that never reached a transfer (or already left it).
            task->complete({{}, std::nullopt, urlError(kURLErrorCancelled)});
        }
        if (stopAll || stopping) {
            while (!transfers.empty()) {
                abandon(transfers.begin()->first, urlError(kURLErrorCancelled));
            }
        }
        if (stopping) {
            return;
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                finish(message->easy_handle, message->data.result);
            }
        }

        // The idle timeout: no byte moved for the request's interval.
        const auto now = SteadyClock::now();
        std::vector<CURL*> idle;
        for (auto& [easy, transfer] : transfers) {
            if (now - transfer->lastActivity >= transfer->idleTimeout) {
                idle.push_back(easy);
            }
        }
        for (CURL* easy : idle) {
            abandon(easy, urlError(kURLErrorTimedOut));
        }

        int timeoutMs = transfers.empty() ? 1000 : 50;
        curl_multi_poll(multi, nullptr, 0, timeoutMs, nullptr);
    }
}

void URLSession::Engine::begin(std::shared_ptr<URLSessionDataTask> task) {
    const URLRequest& request = task->originalRequest();
    auto fail = [&](long code, std::string reason) {
        task->complete({{}, std::nullopt, urlError(code, reason)});
    };

    auto scheme = request.url.scheme();
    if (!scheme || !(equalsIgnoringCase(*scheme, "http") || equalsIgnoringCase(*scheme, "https"))) {
        fail(kURLErrorUnsupportedURL, request.url.absoluteString());
        return;
    }
    if (!request.url.host() || request.url.host()->empty()) {
        fail(kURLErrorBadURL, request.url.absoluteString());
        return;
    }
    if (!isToken(request.httpMethod)) {
        fail(kURLErrorUnknown, "The request method is not valid.");
        return;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->task = task;
    transfer->maximumSize = request.maximumResponseSize;
    transfer->lastActivity = SteadyClock::now();
    transfer->idleTimeout = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(std::max(request.timeoutInterval, 0.001)));

    // Header fields: the request's own, then the session's where the request
    // has none of that name.
    HTTPHeaderFields fields = request.allHTTPHeaderFields;
    for (const auto& [name, value] : session.configuration().httpAdditionalHeaders) {
        if (!request.allHTTPHeaderFields.contains(name)) {
            fields.add(name, value);
        }
    }
    for (const auto& [name, value] : fields) {
        if (!isToken(name) || !isFieldValue(value)) {
            fail(kURLErrorUnknown, "The request has a header field that is not valid.");
            return;
        }
        // "Name;" is libcurl's way to send a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    }
    if (!fields.contains("Expect")) {
        // No 100-continue round trip before a body.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    }

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.absoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(request.maxRedirects, 0)));
    // Peer verification stays on whatever the request says.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(request.timeoutInterval, 0.001) * 1000.0));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maximumResponseSize));
    if (!fields.contains("Accept-Encoding")) {
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    }
    if (!session.configuration().proxy.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, session.configuration().proxy.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const std::string& method = request.httpMethod;
    transfer->requestBody = request.httpBody;
    auto attachBody = [&] {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->requestBody.size()));
        curl_easy_setopt(
            easy, CURLOPT_POSTFIELDS,
            transfer->requestBody.empty() ? "" : reinterpret_cast<const char*>(transfer->requestBody.data()));
    };
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        attachBody();
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!transfer->requestBody.empty()) {
            attachBody();
        }
    }

    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        fail(kURLErrorUnknown, "The transfer could not be started.");
        return;
    }
    transfers.emplace(easy, std::move(transfer));
}

std::size_t URLSession::Engine::onHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto* t = static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    t->lastActivity = SteadyClock::now();
    std::string_view line(data, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response head (after a redirect or an interim 1xx).
        t->headers = {};
        t->headSize = 0;
        t->headComplete = false;
    }
    t->headSize += length;
    if (t->headSize > kMaximumHeadSize) {
        t->failure = Failure::headTooLarge;
        return 0;
    }
    std::string_view content = trimmed(line);
    if (content.empty()) {
        t->headComplete = true;
        return length;
    }
    if (line.rfind("HTTP/", 0) == 0) {
        return length;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !t->headers.empty()) {
        // An obsolete folded continuation of the previous field.
        auto fields = t->headers.fields();
        fields.back().second += " " + std::string(content);
        HTTPHeaderFields rebuilt;
        for (const auto& [n, v] : fields) {
            rebuilt.add(n, v);
        }
        t->headers = std::move(rebuilt);
        return length;
    }
    auto colon = content.find(':');
    if (colon != std::string_view::npos) {
        t->headers.add(trimmed(content.substr(0, colon)), trimmed(content.substr(colon + 1)));
    }
    return length;
}

std::size_t URLSession::Engine::onBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto* t = static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    t->lastActivity = SteadyClock::now();
    if (t->body.size() + length > t->maximumSize) {
        t->failure = Failure::tooLarge;
        return 0;
    }
    t->body.insert(t->body.end(), data, data + length);
    return length;
}

int URLSession::Engine::onProgress(void* context, curl_off_t, curl_off_t dlNow, curl_off_t,
                                   curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(context);
    if (dlNow != t->lastDown || ulNow != t->lastUp) {
        t->lastDown = dlNow;
        t->lastUp = ulNow;
        t->lastActivity = SteadyClock::now();
    }
    return 0;
}

void URLSession::Engine::finish(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers.erase(it);
    curl_multi_remove_handle(multi, easy);

    URLSessionResult result;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (transfer->headComplete && status > 0) {
        const URLRequest& request = transfer->task->originalRequest();
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        std::optional<URL> url = effective ? URL::make(effective) : std::nullopt;
        HTTPURLResponse response(url.value_or(request.url));
        response.statusCode = static_cast<int>(status);
        response.allHeaderFields = transfer->headers;
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        response.expectedContentLength = length;
        if (auto type = response.allHeaderFields.value("Content-Type")) {
            std::string_view view = *type;
            auto semicolon = view.find(';');
            std::string mime = lowercased(trimmed(view.substr(0, semicolon)));
            if (!mime.empty()) {
                response.mimeType = mime;
            }
            while (semicolon != std::string_view::npos) {
                view.remove_prefix(semicolon + 1);
                semicolon = view.find(';');
                std::string_view parameter = trimmed(view.substr(0, semicolon));
                auto eq = parameter.find('=');
                if (eq != std::string_view::npos &&
                    equalsIgnoringCase(trimmed(parameter.substr(0, eq)), "charset")) {
                    std::string_view value = trimmed(parameter.substr(eq + 1));
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                        value = value.substr(1, value.size() - 2);
                    }
                    response.textEncodingName = lowercased(value);
                }
            }
        }
        result.response = std::move(response);
    }

    if (code == CURLE_OK) {
        result.data = std::move(transfer->body);
    } else {
        long errorCode = urlErrorCode(code);
        switch (transfer->failure) {
        case Failure::tooLarge:
            errorCode = kURLErrorDataLengthExceedsMaximum;
            break;
        case Failure::headTooLarge:
            errorCode = kURLErrorBadServerResponse;
            break;
        case Failure::timedOut:
            errorCode = kURLErrorTimedOut;
            break;
        case Failure::none:
            break;
        }
        std::string detail = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
        result.error = urlError(errorCode, detail);
    }
    transfer->task->complete(std::move(result));
}

void URLSession::Engine::abandon(CURL* easy, Error error) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers.erase(it);
    curl_multi_remove_handle(multi, easy);
    transfer->task->complete({{}, std::nullopt, std::move(error)});
}

// MARK: - URLSessionDataTask

URLSessionDataTask::URLSessionDataTask(std::weak_ptr<URLSession> session, URLRequest request,
                                       std::uint64_t identifier, DispatchQueue* queue,
                                       CompletionHandler completion)
    : _session(std::move(session)), _request(std::move(request)), _identifier(identifier), _queue(queue),
      _completion(std::move(completion)) {}

URLSessionDataTask::~URLSessionDataTask() = default;

URLSessionDataTask::State URLSessionDataTask::state() const {
    std::lock_guard lock(_mutex);
    return _state;
}

void URLSessionDataTask::resume() {
    {
        std::lock_guard lock(_mutex);
        if (_state != State::suspended) {
            return;
        }
        _state = State::running;
    }
    if (auto session = _session.lock()) {
        session->start(shared_from_this());
    } else {
        complete({{}, std::nullopt, urlError(kURLErrorCancelled)});
    }
}

void URLSessionDataTask::cancel() {
    bool wasRunning = false;
    {
        std::lock_guard lock(_mutex);
        if (_state == State::completed || _state == State::canceling) {
            return;
        }
        wasRunning = _state == State::running;
        _state = State::canceling;
    }
    auto session = _session.lock();
    if (wasRunning && session) {
        session->cancel(shared_from_this());
    } else {
        complete({{}, std::nullopt, urlError(kURLErrorCancelled)});
    }
}

void URLSessionDataTask::complete(URLSessionResult result) {
    CompletionHandler completion;
    {
        std::lock_guard lock(_mutex);
        if (_state == State::completed) {
            return;
        }
        if (_state == State::canceling) {
            // A transfer that ended while it was being cancelled still
            // reports the cancellation the caller asked for.
            result = {{}, std::nullopt, urlError(kURLErrorCancelled)};
        }
        _state = State::completed;
        completion = std::move(_completion);
        _completion = nullptr;
    }
    if (!completion) {
        return;
    }
    if (_queue) {
        _queue->async([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result.data), std::move(result.response), std::move(result.error));
        });
    } else {
        completion(std::move(result.data), std::move(result.response), std::move(result.error));
    }
}

// MARK: - URLSession

URLSession::URLSession(Configuration configuration)
    : _configuration(std::move(configuration)), _engine(std::make_unique<Engine>(*this)) {}

URLSession::~URLSession() {
    _engine.reset();
}

std::shared_ptr<URLSession> URLSession::shared() {
    // Never destroyed: transfers may still run while static objects go away
    // at exit.
    static auto* session = new std::shared_ptr<URLSession>(new URLSession(Configuration{}));
    return *session;
}

std::shared_ptr<URLSession> URLSession::make(Configuration configuration) {
    return std::shared_ptr<URLSession>(new URLSession(std::move(configuration)));
}

namespace {
std::atomic<std::uint64_t> nextTaskIdentifier{1};
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, DispatchQueue& completionQueue,
                                                         URLSessionDataTask::CompletionHandler completion) {
    return std::shared_ptr<URLSessionDataTask>(new URLSessionDataTask(
        weak_from_this(), std::move(request), nextTaskIdentifier++, &completionQueue, std::move(completion)));
}

URLSessionResult URLSession::synchronousDataTask(URLRequest request) {
    auto promise = std::make_shared<std::promise<URLSessionResult>>();
    auto future = promise->get_future();
    auto task = std::shared_ptr<URLSessionDataTask>(new URLSessionDataTask(
        weak_from_this(), std::move(request), nextTaskIdentifier++, nullptr,
        [promise](Data data, std::optional<HTTPURLResponse> response, std::optional<Error> error) {
            promise->set_value({std::move(data), std::move(response), std::move(error)});
        }));
    task->resume();
    return future.get();
}

void URLSession::invalidateAndCancel() {
    _engine->cancelAll();
}

void URLSession::start(const std::shared_ptr<URLSessionDataTask>& task) {
    _engine->enqueueStart(task);
}

void URLSession::cancel(const std::shared_ptr<URLSessionDataTask>& task) {
    _engine->enqueueCancel(task);
}

} // namespace foundation
