#pragma once
// The transfer of one plain file into a partial file beside its destination:
// resumes with a Range request (accepting the bytes only on a 206 whose
// Content-Range starts where the partial file ends, and only while the
// server's validator still matches), follows redirects itself (http/https
// only, at most ten, the link's cookies only to the link's origin), and on
// success syncs the file, renames it to a free safe name inside the folder
// without ever replacing a file, and syncs the folder. Engine-private.
#include "interfaces/KestroCore/QZError.h"
#include "interfaces/KestroCore/QZHTTPSupport.h"
#include "interfaces/KestroCore/QZRateLimiter.h"
#include "interfaces/KestroCore/QZTransferWorker.h"
#include "platform/foundation/URL.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZDirectTransfer final : public QZTransferJob, public std::enable_shared_from_this<QZDirectTransfer> {
public:
    struct Request {
        foundation::URL url;
        // Sent only while the request goes to the link's own origin.
        std::optional<std::string> cookieHeader{};
        std::filesystem::path partialPath{};
        // An ETag or Last-Modified of the entity the partial file holds.
        std::optional<std::string> validator{};
        std::optional<std::int64_t> maxBytesPerSecond{};
        // The name to give the file instead of the server's (a custom title).
        std::optional<std::string> preferredName{};
        // On a server error or a stop, keep the partial file anyway.
        bool keepsPartialOnFailure = false;
        // Attempts in a row that may bring no new byte before the transfer
        // gives up; they wait 1, 2, 4, ... seconds.
        int transientRetries = 3;
        // The entity's length as the server announced it for the bytes the
        // partial file holds (-1: none announced).
        std::int64_t announcedBytes = -1;
        // Told, before each rename, which file the complete partial file is
        // about to become (so a kill right after leaves a trace of it).
        std::function<void(const std::filesystem::path& file, std::int64_t bytes)> willComplete{};
        // Names the finished file from the name chosen for it (the server's,
        // or the preferred one, with its extension); the answer is reduced
        // to one safe component inside the folder again. Worker thread.
        std::function<std::string(const std::string& name)> nameFile{};
    };

    struct Response {
        std::optional<std::string> suggestedFileName; // not yet reduced
        std::string contentType;
        std::int64_t expectedBytes = -1;
        std::optional<std::string> validator{};
        foundation::URL finalURL;
    };

    struct Outcome {
        enum class Kind { completed, failed, cancelled };
        Kind kind = Kind::failed;
        std::filesystem::path file; // completed: the final file
        std::optional<QZError> error;
        std::int64_t bytes = 0;
        std::string contentType;
    };

    // Told about the transfer, on the worker thread or a global queue.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void transferDidReceiveResponse(const Response& response) = 0;
        virtual void transferDidProgress(std::int64_t bytes, std::int64_t expected,
                                         double bytesPerSecond) = 0;
        virtual void transferDidEnd(const Outcome& outcome) = 0;
    };

    QZDirectTransfer(Request request, std::weak_ptr<Sink> sink);
    ~QZDirectTransfer() override;

    // Any thread: ends the transfer; the partial file stays when `keepPartial`.
    void cancel(bool keepPartial);
    // Any thread: the transfer keeps to this limit from its next data on
    // (none lifts it).
    void setMaxBytesPerSecond(std::optional<std::int64_t> bytesPerSecond);

    bool configure(CURL* easy) override;
    bool finished(CURL* easy, CURLcode result) override;
    [[nodiscard]] double runAgainDelay() const override { return _againDelay; }
    void abandoned() override;
    long service(CURL* easy) override;

    // Seconds before retry `n` (1, 2, ...) of attempts that brought nothing new.
    [[nodiscard]] static double backOff(int n);

    // Renames a finished partial file to a free name in its folder (tests
    // and the resume of an already complete file use it too); `willRename`
    // hears of each name before the rename tries it.
    static std::filesystem::path
    finalize(const std::filesystem::path& partial, const std::string& name, QZError& error,
             const std::function<void(const std::filesystem::path&)>& willRename = {});

private:
    enum class Mode {
        waiting,
        accept,
        redirect,
        restartFromZero,
        alreadyComplete,
        httpError,
        protocolError,
        fileError
    };

    static size_t headerCallback(char* data, size_t size, size_t count, void* self);
    static size_t writeCallback(char* data, size_t size, size_t count, void* self);
    static int progressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void onHeadComplete(CURL* easy);
    void maybeReportProgress(CURL* easy, bool force);
    bool retryOrFail(CURLcode result, const std::string& reason);
    [[nodiscard]] std::string failureText(CURLcode result) const;
    [[nodiscard]] std::string permanentFailureText(CURLcode result, const std::string& reason) const;
    void end(Outcome outcome);
    void closeFile();
    void removePartial();
    [[nodiscard]] std::string chooseName() const;

    Request _request;
    std::weak_ptr<Sink> _sink;
    std::atomic<bool> _keepPartialOnCancel{true};
    // A changed limit waiting for the worker (0: none; kNoChange: nothing new).
    static constexpr std::int64_t kNoChange = -1;
    std::atomic<std::int64_t> _changedLimit{kNoChange};

    // Worker thread only.
    foundation::URL _current;
    CURL* _easy = nullptr;
    curl_slist* _headers = nullptr;
    int _fd = -1;
    int _hops = 0;
    int _retries = 0;           // attempts in a row that brought no new byte
    std::int64_t _furthest = 0; // the most bytes any attempt had in the file
    double _againDelay = 0;
    int _restarts = 0;
    char _curlError[CURL_ERROR_SIZE] = {};
    std::int64_t _offset = 0;         // where this attempt starts in the file
    std::int64_t _written = 0;        // bytes in the file
    std::int64_t _writebackStart = 0; // bytes before this were handed to the disk
    std::int64_t _expected = -1;
    qzhttp::ResponseHead _head;
    Mode _mode = Mode::waiting;
    std::string _errorText;
    int _fileErrno = 0;
    std::optional<std::string> _suggestedName;
    std::string _contentType;
    curl_off_t _lastReport = -1;
    bool _ended = false;
    // The speed limit is kept here rather than by libcurl, whose limit
    // follows the speed of the last seconds and lets short transfers and the
    // first seconds of long ones through at full speed.
    QZRateLimiter _pacer;
    std::optional<QZRateLimiter::TimePoint> _pausedUntil;
    void applyChangedLimit();
};
