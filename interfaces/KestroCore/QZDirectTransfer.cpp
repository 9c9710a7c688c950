/*
 * Downloads one URL into a partial file through libcurl, over as many requests as it takes, then
 * syncs the file and renames it to a free name in the same folder. configure() prepares an
 * attempt, the header callback turns the answer's head into _mode, and the write callback stores a
 * body only in the accept mode. finished() reads _mode and the result and returns true when
 * another attempt should follow. The current address, expected length, validator and counters
 * carry over between attempts. end() hands a single outcome to the sink, which is held weakly and
 * may be gone.
 */
#include "interfaces/KestroCore/QZDirectTransfer.h"

#include "interfaces/KestroCore/QZPathUtilities.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared with CURLINFO_TOTAL_TIME_T, which counts microseconds: at most about four unforced
// reports a second.
constexpr curl_off_t kProgressIntervalMicroseconds = 250000;
constexpr std::int64_t kWritebackChunk = 16 * 1024 * 1024;

// A rename is a change to the folder, so the folder needs its own fsync for the new name to
// survive a power loss. A failure is ignored, since the file is already in place.
void syncFolder(const std::filesystem::path& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::string errnoText(int err) {
    return std::strerror(err);
}

// Answers that another attempt cannot mend: the server speaks no HTTP we can
// read, its certificate does not verify, its head is larger than allowed.
bool isPermanentFailure(CURLcode result) {
    // Codes not listed, such as timeouts and lost connections, may be tried again. So may
    // CURLE_OK, which retryOrFail() receives when an attempt ended without an answer.
    switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_RANGE_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
    case CURLE_NOT_BUILT_IN:
        return true;
    default:
        return false;
    }
}

} // namespace

// _current and _expected read _request and not the moved-from parameter, so _request must be
// declared before them in the class. An announced length given here lets the first answer to a
// resumed download be checked against it.
QZDirectTransfer::QZDirectTransfer(Request request, std::weak_ptr<Sink> sink)
    : _request(std::move(request)), _sink(std::move(sink)), _current(_request.url),
      _expected(_request.announcedBytes) {}

double QZDirectTransfer::backOff(int n) {
    // Doubles from 1: n = 1, 2, 3, 4 give 1, 2, 4, 8. The clamp stops it at 1024 from n = 11 on
    // and keeps the shift from going negative or overflowing.
    return static_cast<double>(1 << std::clamp(n - 1, 0, 10));
}

QZDirectTransfer::~QZDirectTransfer() {
    closeFile();
    if (_headers) {
        curl_slist_free_all(_headers);
    }
}

void QZDirectTransfer::cancel(bool keepPartial) {
    // Stored before the cancel is requested, because finished() reads it once it sees the request.
    _keepPartialOnCancel.store(keepPartial);
    requestCancel();
}

void QZDirectTransfer::setMaxBytesPerSecond(std::optional<std::int64_t> bytesPerSecond) {
    // 0 stands for no limit, so nullopt, zero and negative values all lift it. kNoChange is kept
    // apart to mean that nothing is pending.
    _changedLimit.store(bytesPerSecond && *bytesPerSecond > 0 ? *bytesPerSecond : 0);
}

void QZDirectTransfer::applyChangedLimit() {
    // The exchange takes a pending change exactly once. Of two changes made in quick succession
    // only the last is applied.
    if (const std::int64_t limit = _changedLimit.exchange(kNoChange); limit != kNoChange) {
        _request.maxBytesPerSecond = limit > 0 ? std::optional<std::int64_t>(limit) : std::nullopt;
        _pacer.setLimit(_request.maxBytesPerSecond);
    }
}

// Returns the milliseconds until a paused transfer may go on, or -1 when there is no pause to wait
// for. A lifted limit or a cancel ends the pause early.
long QZDirectTransfer::service(CURL* easy) {
    applyChangedLimit();
    if (!_pausedUntil) {
        return -1;
    }
    const auto now = foundation::monotonicNow();
    // A cancel is only seen in libcurl's callbacks, which a paused transfer
    // does not get.
    if (now >= *_pausedUntil || isCancelRequested() || !_pacer.isLimited()) {
        // Cleared before resuming, because curl_easy_pause can deliver the held data from within
        // the call, and writeCallback may then set a new pause that must not be wiped.
        _pausedUntil.reset();
        curl_easy_pause(easy, CURLPAUSE_CONT);
        return -1;
    }
    // Rounded up, so 0.4 ms left gives 1 and not a wait of 0 that would make the caller spin.
    return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(*_pausedUntil - now).count());
}

void QZDirectTransfer::closeFile() {
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

void QZDirectTransfer::removePartial() {
    std::error_code ec;
    std::filesystem::remove(_request.partialPath, ec);
}

// Runs before each attempt and resets what belongs to a single answer. False means that the
// outcome has already been delivered through end() and no request should start.
bool QZDirectTransfer::configure(CURL* easy) {
    _easy = easy;
    _mode = Mode::waiting;
    _head.reset();
    _errorText.clear();
    if (_headers) {
        curl_slist_free_all(_headers);
        _headers = nullptr;
    }

    // The file stays open from one attempt to the next. It is opened without O_TRUNC, as the bytes
    // already there are what the download continues from.
    if (_fd < 0) {
        // O_NOFOLLOW: a link planted where the partial file goes is not followed.
        _fd = ::open(_request.partialPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (_fd < 0) {
            const int err = errno;
            end({Outcome::Kind::failed,
                 {},
                 QZError(QZError::ErrorType::noDestination,
                         "The file could not be created in the destination folder (" + errnoText(err) + ")."),
                 0,
                 {}});
            return false;
        }
    }
    struct stat st {};
    if (::fstat(_fd, &st) != 0) {
        const int err = errno;
        closeFile();
        end({Outcome::Kind::failed,
             {},
             QZError(QZError::ErrorType::fileSystemError,
                     "The partial file could not be read (" + errnoText(err) + ")."),
             0,
             {}});
        return false;
    }
    // The size on disk decides where to continue, so bytes left by an earlier run count as well.
    _offset = st.st_size;
    _written = _offset;
    _writebackStart = _offset;
    // Bytes that were there from the start are not progress; retryOrFail() wants an attempt to get
    // beyond them.
    _furthest = std::max(_furthest, _offset);
    _againDelay = 0;

    qzhttp::applyCommonOptions(easy);
    // The bytes as the server sends them: what its lengths count.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Emptied for each attempt, or failureText() could show the message of an earlier one.
    _curlError[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, _curlError);
    curl_easy_setopt(easy, CURLOPT_URL, _current.absoluteString().c_str());
    // With 1000 bytes on disk this asks for "bytes=1000-", the first byte still missing, as
    // offsets count from 0.
    if (_offset > 0) {
        _headers = curl_slist_append(_headers, ("Range: bytes=" + std::to_string(_offset) + "-").c_str());
        // With If-Range, a server whose entity has changed answers 200 with all of it instead of a
        // 206 whose tail would not fit the old bytes.
        if (_request.validator && qzhttp::isSafeHeaderValue(*_request.validator)) {
            _headers = curl_slist_append(_headers, ("If-Range: " + *_request.validator).c_str());
        }
    }
    // The cookies belong to the origin of the requested link. After a redirect to another origin
    // they are left out, and a hop back to the first one gets them again.
    if (_request.cookieHeader && !_request.cookieHeader->empty() &&
        qzhttp::isSafeHeaderValue(*_request.cookieHeader) && qzhttp::isSameOrigin(_current, _request.url)) {
        _headers = curl_slist_append(_headers, ("Cookie: " + *_request.cookieHeader).c_str());
    }
    // libcurl does not copy the list, so it must live as long as the transfer uses it. It is freed
    // in the next configure() or in the destructor.
    if (_headers) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headers);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &QZDirectTransfer::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &QZDirectTransfer::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &QZDirectTransfer::progressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    applyChangedLimit();
    // A limited transfer reads about a twentieth of a second's allowance: 2,000,000 bytes a second
    // give 100,000, while 10,000 would give 500 and are raised to 1024. The upper bound is the
    // unlimited size, 524,288.
    long bufferSize = 512L * 1024L;
    if (_request.maxBytesPerSecond && *_request.maxBytesPerSecond > 0) {
        // Reads no larger than the limiter's allowance keep each pause short.
        bufferSize =
            static_cast<long>(std::clamp<std::int64_t>(*_request.maxBytesPerSecond / 20, 1024, bufferSize));
    }
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, bufferSize);
    _pacer.setLimit(_request.maxBytesPerSecond);
    _pausedUntil.reset();
    // libcurl's clock starts again with each attempt. Keeping the old time would hold reports back
    // until the new clock had passed it.
    _lastReport = -1;
    return true;
}

size_t QZDirectTransfer::headerCallback(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<QZDirectTransfer*>(self);
    // Returning another count than was handed in makes libcurl abort, and finished() then sees the
    // cancel.
    if (t->isCancelRequested()) {
        return 0;
    }
    if (t->_head.addLine(std::string_view(data, size * count))) {
        t->onHeadComplete(t->_easy);
    }
    return size * count;
}

// Turns status and headers into _mode, which writeCallback() and finished() go by. It can run more
// than once in an attempt, as an interim answer has a head of its own.
void QZDirectTransfer::onHeadComplete(CURL*) {
    const long status = _head.status();
    if (status >= 100 && status < 200) {
        return; // an interim answer; the real head follows
    }
    if (qzhttp::isRedirectStatus(status)) {
        _mode = Mode::redirect;
        return;
    }
    if ((status == 200 || status == 206) && _head.hasMalformedContentLength()) {
        // Where the body ends cannot be known: no file is better than a cut one.
        _mode = Mode::protocolError;
        _errorText =
            "The server sent an invalid Content-Length (" + _head.value("content-length").value_or("") + ").";
        return;
    }
    if (status == 200) {
        // If-Range did not match or the server ignores ranges. Without the truncation, a new
        // entity shorter than the old bytes would leave their tail at the end of the file.
        if (_offset > 0) {
            // The server sent the whole entity: start the file again from zero.
            if (::ftruncate(_fd, 0) != 0) {
                _mode = Mode::fileError;
                _errorText = errnoText(errno);
                return;
            }
            _offset = 0;
        }
        _written = 0;
        _writebackStart = 0;
        _expected = _head.contentLength();
        _mode = Mode::accept;
        _request.validator.reset();
        // If-Range needs a strong validator, so an ETag such as W/"abc" is passed over and
        // Last-Modified is used in its place. "abc" without the prefix is kept.
        if (auto etag = _head.value("etag"); etag && etag->rfind("W/", 0) != 0) {
            _request.validator = *etag;
        } else if (auto modified = _head.value("last-modified")) {
            _request.validator = *modified;
        }
    } else if (status == 206) {
        // With 1000 bytes on disk and 5000 expected, "bytes 1000-4999/5000" is accepted. A range
        // that starts at 900, or a total of 6000, would join parts that do not fit, so the
        // download starts again.
        const auto range = qzhttp::parseContentRange(_head.value("content-range").value_or(""));
        // The rest of the same entity: where the file ends, and as long as
        // the length announced for it (when the server says one).
        if (_offset > 0 && range && range->first == _offset &&
            (_expected < 0 || range->total < 0 || range->total == _expected)) {
            _mode = Mode::accept;
            if (range->total >= 0) {
                _expected = range->total;
            } else if (_expected < 0 && _head.contentLength() >= 0) {
                // The Content-Length of a 206 counts only the rest: 1000 bytes on disk and 4000
                // announced make 5000.
                _expected = _offset + _head.contentLength();
            }
        } else {
            _mode = Mode::restartFromZero;
            return;
        }
    } else if (status == 416 && _offset > 0) {
        // Asking for bytes past the end gets a 416 when the partial file is already whole. With
        // 5000 bytes on disk, a total of 5000 means complete and 6000 means start again.
        const auto total = qzhttp::parseUnsatisfiedRangeTotal(_head.value("content-range").value_or(""));
        // Complete only at the length first announced, not at whatever the
        // server now says the file ends.
        const bool complete = total && *total == _offset && (_expected < 0 || _expected == _offset);
        _mode = complete ? Mode::alreadyComplete : Mode::restartFromZero;
        return;
    } else {
        _mode = Mode::httpError;
        _errorText = "The server answered with status " + std::to_string(status) + ".";
        return;
    }

    // Only an accepted 200 or 206 gets this far, so the sink never hears of the type or name of an
    // error page or a redirect.
    _contentType = _head.value("content-type").value_or("");
    if (auto disposition = _head.value("content-disposition")) {
        if (auto name = QZPathUtilities::fileNameFromContentDisposition(*disposition)) {
            // A later answer without a usable name leaves the one from an earlier attempt in
            // place.
            _suggestedName = name;
        }
    }
    if (auto sink = _sink.lock()) {
        sink->transferDidReceiveResponse(
            {_suggestedName, _contentType, _expected, _request.validator, _current});
    }
}

size_t QZDirectTransfer::writeCallback(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<QZDirectTransfer*>(self);
    const size_t n = size * count;
    // The short count makes libcurl end with a write error. finished() decides by _mode, so a
    // refused redirect body still leads to the next hop.
    if (t->isCancelRequested() || t->_mode != Mode::accept) {
        // Bodies of errors and redirects are never written to the file.
        return 0;
    }
    // With 5000 expected and 4900 written, a block of 200 is refused whole; not even the 100 bytes
    // that would fit are stored.
    if (t->_expected >= 0 &&
        static_cast<std::uint64_t>(t->_written) + n > static_cast<std::uint64_t>(t->_expected)) {
        t->_mode = Mode::protocolError;
        t->_errorText = "The server sent more data than the length it announced.";
        return 0;
    }
    t->applyChangedLimit();
    // Asked before anything is written, because libcurl delivers the whole block again after a
    // pause and a part already stored would be counted twice.
    if (const auto now = foundation::monotonicNow(); !t->_pacer.take(n, now)) {
        // libcurl keeps the data and hands it over again once resumed.
        t->_pausedUntil = t->_pacer.readyAt(n, now);
        return CURL_WRITEFUNC_PAUSE;
    }
    size_t done = 0;
    while (done < n) {
        // The position is given with each write, as the descriptor's own offset starts at 0 and is
        // never moved to the resume point.
        const ssize_t w =
            ::pwrite(t->_fd, data + done, n - done, t->_written + static_cast<std::int64_t>(done));
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            t->_fileErrno = errno;
            t->_mode = Mode::fileError;
            t->_errorText = errnoText(t->_fileErrno);
            // Counts what reached the file before the error, so the outcome reports the true
            // length.
            t->_written += static_cast<std::int64_t>(done);
            return 0;
        }
        done += static_cast<size_t>(w);
    }
    t->_written += static_cast<std::int64_t>(n);
    // Hand what has arrived to the disk as it goes, so the sync at the end
    // has little left to do and the page cache does not fill with dirty data.
    if (t->_written - t->_writebackStart >= kWritebackChunk) {
        ::sync_file_range(t->_fd, t->_writebackStart, t->_written - t->_writebackStart,
                          SYNC_FILE_RANGE_WRITE);
        // The next range begins here. sync_file_range only starts the writing and makes nothing
        // durable, so the fsync in finished() is still needed.
        t->_writebackStart = t->_written;
    }
    t->maybeReportProgress(t->_easy, false);
    return n;
}

int QZDirectTransfer::progressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<QZDirectTransfer*>(self);
    // A non-zero result aborts the transfer. libcurl makes this call even while no data arrives,
    // so a cancel also gets through to a stalled server.
    if (t->isCancelRequested()) {
        return 1;
    }
    if (t->_mode == Mode::accept) {
        t->maybeReportProgress(t->_easy, false);
    }
    return 0;
}

void QZDirectTransfer::maybeReportProgress(CURL* easy, bool force) {
    curl_off_t now = 0;
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &now);
    // After a report at 1,000,000 the next comes at 1,250,000 or later. A negative _lastReport
    // lets the first one of an attempt through at once, and force is for the final state.
    if (!force && _lastReport >= 0 && now - _lastReport < kProgressIntervalMicroseconds) {
        return;
    }
    _lastReport = now;
    curl_off_t speed = 0;
    curl_easy_getinfo(easy, CURLINFO_SPEED_DOWNLOAD_T, &speed);
    if (auto sink = _sink.lock()) {
        sink->transferDidProgress(_written, _expected, static_cast<double>(speed));
    }
}

// True asks for another attempt after _againDelay; false means that end() has been called.
bool QZDirectTransfer::retryOrFail(CURLcode result, const std::string& reason) {
    if (isPermanentFailure(result)) {
        closeFile();
        if (!_request.keepsPartialOnFailure) {
            removePartial();
        }
        end({Outcome::Kind::failed,
             {},
             QZError(QZError::ErrorType::downloadFailed, permanentFailureText(result, reason), true,
                     std::string(curl_easy_strerror(result))),
             _written,
             _contentType});
        return false;
    }
    // Counted for the download, not for one answer: only an attempt that
    // gets further than any before starts the count again, so a server that
    // cuts every answer at the same place is not asked for ever.
    if (_written > _furthest) {
        // With _furthest at 3000, an attempt that ends at 3500 goes again with no delay and a
        // fresh count. If the next one also ends at 3500, it uses up a retry.
        _furthest = _written;
        _retries = 0;
        _againDelay = 0;
        return true;
    }
    // With three retries allowed, the delays are 1, 2 and 4. The fourth failure without progress
    // ends the download, and the message says 4 times.
    if (_retries < _request.transientRetries) {
        ++_retries;
        _againDelay = backOff(_retries);
        return true;
    }
    closeFile();
    // What arrived stays: another attempt continues from it. A file that
    // never got a byte (the server could not be reached) is no start for
    // anything and goes.
    if (_written == 0) {
        removePartial();
    }
    end({Outcome::Kind::failed,
         {},
         QZError(QZError::ErrorType::tryAgain,
                 "The connection to the server was lost " + std::to_string(_retries + 1) +
                     " times in a row without getting further (" + reason +
                     "). Try again to continue the download.",
                 true, reason),
         _written,
         _contentType});
    return false;
}

// Called when an attempt is over. True means that configure() should prepare another; false means
// that the outcome was delivered, or will be by the task queued at the end.
bool QZDirectTransfer::finished(CURL* easy, CURLcode result) {
    _easy = easy;
    // Looked at before _mode, because a cancel can stop the transfer in any mode and must not be
    // reported as a failure.
    if (isCancelRequested()) {
        closeFile();
        if (!_keepPartialOnCancel.load()) {
            removePartial();
        }
        end({Outcome::Kind::cancelled, {}, std::nullopt, _written, _contentType});
        return false;
    }

    auto fail = [&](QZError::ErrorType type, const std::string& text, bool removeFile) {
        closeFile();
        if (removeFile && !_request.keepsPartialOnFailure) {
            removePartial();
        }
        end({Outcome::Kind::failed, {}, QZError(type, text), _written, _contentType});
        return false;
    };

    switch (_mode) {
    case Mode::redirect: {
        // Counted over the whole download and not reset by a retry, so a loop of redirects comes
        // to an end.
        if (++_hops > qzhttp::kMaxRedirects) {
            return fail(QZError::ErrorType::downloadFailed,
                        "The server redirected the download too many times.", true);
        }
        auto target = qzhttp::redirectTarget(_current, _head.value("location").value_or(""));
        if (!target) {
            return fail(QZError::ErrorType::downloadFailed,
                        "The server redirected the download to an address that is not http or https.", true);
        }
        // The next configure() requests this address and judges by it whether the cookies may go
        // along.
        _current = *target;
        return true;
    }
    case Mode::restartFromZero:
        // Two restarts are allowed and the third fails. Once the file is cut to zero, configure()
        // finds no bytes and sends no Range header.
        if (++_restarts > 2 || ::ftruncate(_fd, 0) != 0) {
            return fail(QZError::ErrorType::downloadFailed,
                        "The server did not continue the download correctly.", true);
        }
        _request.validator.reset();
        return true;
    case Mode::httpError:
    case Mode::protocolError:
        return fail(QZError::ErrorType::downloadFailed, _errorText, true);
    case Mode::fileError:
        if (_fileErrno == ENOSPC || _fileErrno == EDQUOT) {
            return fail(QZError::ErrorType::notEnoughSpace,
                        "There is not enough free space in the destination folder for this download.", true);
        }
        return fail(QZError::ErrorType::fileSystemError,
                    "The file could not be written (" + _errorText + ").", true);
    case Mode::alreadyComplete:
        break;
    case Mode::accept:
        if (result != CURLE_OK) {
            return retryOrFail(result, failureText(result));
        }
        // A clean end for libcurl covers only the one answer. If the range gave a total of 5000
        // and the body stopped at 4000 with no length of its own, the gap shows only here.
        if (_expected >= 0 && _written != _expected) {
            return retryOrFail(CURLE_PARTIAL_FILE, "the connection closed before the whole file arrived");
        }
        maybeReportProgress(easy, true);
        break;
    case Mode::waiting:
        // No final head arrived, as when the connection or the TLS handshake failed. CURLE_OK is
        // also treated as a failed attempt here.
        return retryOrFail(result, result == CURLE_OK ? "no answer" : failureText(result));
    }

    // Syncing a large file can take a while; the worker goes on meanwhile.
    auto self = shared_from_this();
    // The captured pointer keeps the transfer alive until the task is done, even if the worker
    // lets go of it. The sink therefore gets this outcome on a thread of the queue.
    foundation::DispatchQueue::global().async([self] {
        QZError error;
        // Synced before the rename, or a power loss could leave the final name on a file whose
        // data never reached the disk.
        if (::fsync(self->_fd) != 0) {
            const int err = errno;
            self->closeFile();
            self->end({Outcome::Kind::failed,
                       {},
                       QZError(QZError::ErrorType::fileSystemError,
                               "The file could not be saved (" + errnoText(err) + ")."),
                       self->_written,
                       self->_contentType});
            return;
        }
        self->closeFile();
        // willComplete hears each name just before it is tried, so it may be called several times.
        // The last name it got is the one the file has when this succeeds.
        const auto file = finalize(self->_request.partialPath, self->chooseName(), error,
                                   [&](const std::filesystem::path& target) {
                                       if (self->_request.willComplete) {
                                           self->_request.willComplete(target, self->_written);
                                       }
                                   });
        if (file.empty()) {
            self->end({Outcome::Kind::failed, {}, error, self->_written, self->_contentType});
            return;
        }
        self->end({Outcome::Kind::completed, file, std::nullopt, self->_written, self->_contentType});
    });
    return false;
}

std::string QZDirectTransfer::permanentFailureText(CURLcode result, const std::string& reason) const {
    switch (result) {
    case CURLE_OUT_OF_MEMORY:
        // Only before the head is complete does this code point to an oversized header. In another
        // mode the general text at the end is used.
        if (_mode == Mode::waiting) {
            // libcurl's limit on one header line or on the whole head.
            return "The server's answer has a header larger than " +
                   std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB, which is not read.";
        }
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        return "The server did not answer in HTTP (" + reason + ").";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return "The server's certificate could not be verified (" + reason + ").";
    default:
        break;
    }
    return "The server's answer could not be read (" + reason + ").";
}

std::string QZDirectTransfer::failureText(CURLcode result) const {
    // libcurl's own sentence says more than the code's name ("Out of memory"
    // for a header line that is too long).
    return _curlError[0] != '\0' ? std::string(_curlError) : std::string(curl_easy_strerror(result));
}

// Reports no outcome and leaves the partial file where it is.
void QZDirectTransfer::abandoned() {
    closeFile();
}

void QZDirectTransfer::end(Outcome outcome) {
    // Only the first outcome reaches the sink; later ones are dropped.
    if (_ended) {
        return;
    }
    _ended = true;
    if (auto sink = _sink.lock()) {
        sink->transferDidEnd(outcome);
    }
}

std::string QZDirectTransfer::chooseName() const {
    // The server's name (Content-Disposition), else the link's last path
    // component, else its host; each reduced to one safe component.
    std::string urlName = _current.lastPathComponent();
    // An address without a path has no name to offer, so the host is used.
    if (urlName == "/") {
        urlName.clear();
    }
    const std::string fromURL = QZPathUtilities::safeFileName(urlName, _request.url.host().value_or(""));
    std::string name = QZPathUtilities::safeFileName(_suggestedName.value_or(""), fromURL);

    if (_request.preferredName) {
        const std::string preferred = QZPathUtilities::safeFileName(*_request.preferredName, "");
        // A preferred name that comes out as "download" counts as none, and the name found so far
        // stays.
        if (preferred != "download") {
            // The preferred name takes over the extension: "report" with a server name of "a.pdf"
            // becomes "report.pdf", and "report.pdf" is not given a second one. Only the part
            // after the last dot counts, so "a.tar.gz" lends just ".gz".
            const auto dot = name.rfind('.');
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
            const bool hasIt =
                !extension.empty() && preferred.size() >= extension.size() &&
                preferred.compare(preferred.size() - extension.size(), extension.size(), extension) == 0;
            name = QZPathUtilities::safeFileName(hasIt ? preferred : preferred + extension);
        }
    }
    // Any dot counts as an extension, so "v1.2" is left alone, while "report" can become
    // "report.pdf" from the content type.
    if (name.find('.') == std::string::npos) {
        const std::string ext = QZPathUtilities::extensionForContentType(_contentType);
        if (!ext.empty()) {
            name = QZPathUtilities::safeFileName(name + "." + ext);
        }
    }
    // nameFile has the last word, but its result is reduced to one component again, with the name
    // so far as the fallback.
    if (_request.nameFile) {
        name = QZPathUtilities::safeFileName(_request.nameFile(name), name);
    }
    return name;
}

std::filesystem::path
QZDirectTransfer::finalize(const std::filesystem::path& partial, const std::string& name, QZError& error,
                           const std::function<void(const std::filesystem::path&)>& willRename) {
    const auto folder = partial.parent_path();
    const std::string safe = QZPathUtilities::safeFileName(name);
    // Tries up to 9999 names and moves on only when one is taken; another error ends the search.
    // On failure the path returned is empty and error is set.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const auto target = QZPathUtilities::availablePath(folder, safe, attempt);
        // One plain component directly in the folder. Whatever already has
        // that name (a symbolic link included) is never followed: the rename
        // below refuses to replace it and the next name is tried.
        const auto component = target.filename().native();
        // Checked for every attempt, since each has a new name. 255 is the usual limit for one
        // name on Linux, counted in bytes and not in characters.
        if (target.parent_path() != folder || component.empty() || component == "." || component == ".." ||
            component.find('/') != std::string::npos || component.size() > 255) {
            error = QZError(QZError::ErrorType::fileSystemError,
                            "The file name would leave the destination folder.");
            return {};
        }
        struct stat taken {};
        // Passes over names known to be taken before willRename is told of them. The rename below
        // still decides, as the name may be taken in between.
        if (::lstat(target.c_str(), &taken) == 0) {
            continue;
        }
        // Called before the rename, so a record of the name can exist before the file does. A kill
        // between the two leaves a record without a file, which can be checked, and not an unknown
        // file.
        if (willRename) {
            willRename(target);
        }
        // Never replaces: an existing file (even one that appears meanwhile) keeps its name.
        if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(folder);
            return target;
        }
        // Saved at once, because the calls below overwrite errno and the message at the end should
        // give the rename's own error.
        const int err = errno;
        if (err == EEXIST) {
            continue;
        }
        if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
            // A file system without the no-replace rename: a hard link also refuses to replace.
            if (::link(partial.c_str(), target.c_str()) == 0) {
                ::unlink(partial.c_str());
                syncFolder(folder);
                return target;
            }
            if (errno == EEXIST) {
                continue;
            }
            // Last resort where hard links fail too. A plain rename replaces its target, so the
            // name is looked at first; symlink_status also finds a link that points nowhere.
            std::error_code ec;
            if (!std::filesystem::exists(std::filesystem::symlink_status(target, ec)) &&
                ::rename(partial.c_str(), target.c_str()) == 0) {
                syncFolder(folder);
                return target;
            }
        }
        error = QZError(QZError::ErrorType::fileSystemError,
                        "The finished file could not be named (" + errnoText(err) + ").");
        return {};
    }
    error = QZError(QZError::ErrorType::fileSystemError,
                    "No free file name was found in the destination folder.");
    return {};
}
