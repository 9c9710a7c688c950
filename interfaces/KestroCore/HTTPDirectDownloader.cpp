/*
 * Carries one HTTP download from its URL to a finished file, and can continue from a partial file.
 * prepare offers a single quality, _beginTransfer settles the folder and partial file, and
 * _startJob hands a QZDirectTransfer to the controller's worker. The transfer reports back through
 * the transferDid methods; its end is moved to the main queue, where _handleOutcome finishes the
 * download or passes the file to _postprocess. _mutex guards the job, partial path, validator and
 * converter, and the job and converter pointers are copied out under it before they are called.
 * The uuid in the partial file's name lets a restored download recognise its data.
 */
#include "interfaces/KestroCore/HTTPDirectDownloader.h"

#include "interfaces/KestroCore/QZCompletionJournal.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZEngineSettings.h"
#include "interfaces/KestroCore/QZFileNaming.h"
#include "interfaces/KestroCore/QZHTTPSupport.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/KestroCore/QZPostprocessor.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

std::string formatSize(std::int64_t bytes) {
    QZDownloader::SizeInformation s;
    s.byteCount = bytes;
    return s.totalSizeString();
}

std::string titleFromURL(const foundation::URL& url) {
    std::string name = url.lastPathComponent();
    // A URL without a usable last path component is named after its host, or "download" if it has
    // none.
    if (name.empty() || name == "/") {
        return url.host().value_or("download");
    }
    return name;
}

} // namespace

const QZDownloaderClass& HTTPDirectDownloader::downloaderClass() {
    static const QZDownloaderClass cls{
        "HTTPDirectDownloader",
        "Direct Download",
        true,
        true,
        [](const foundation::URL& url) { return QZPathUtilities::hasDirectFileExtension(url); },
        [](const foundation::URL& url, const QZDownloadQualities& qualities)
            -> std::shared_ptr<QZDownloader> { return HTTPDirectDownloader::make(url, qualities); },
        [] { return std::vector<QZDownloaderOption>{}; },
    };
    return cls;
}

// _startJob, transferDidEnd and _postprocess call shared_from_this, which needs a shared_ptr that
// already owns the object.
std::shared_ptr<HTTPDirectDownloader> HTTPDirectDownloader::make(const foundation::URL& url,
                                                                 const QZDownloadQualities& qualities) {
    return std::shared_ptr<HTTPDirectDownloader>(new HTTPDirectDownloader(url, qualities));
}

HTTPDirectDownloader::HTTPDirectDownloader(foundation::URL url, const QZDownloadQualities& qualities,
                                           std::optional<std::string> uuid)
    : QZDownloader(std::move(url), qualities, std::move(uuid)) {}

// An empty value or one that qzhttp rejects is stored as no header at all. _startJob copies the
// header into its request, so a change made later counts from the next transfer on.
void HTTPDirectDownloader::setCookieHeader(std::optional<std::string> cookieHeader) {
    std::lock_guard lock(_mutex);
    if (cookieHeader && (cookieHeader->empty() || !qzhttp::isSafeHeaderValue(*cookieHeader))) {
        cookieHeader.reset();
    }
    _cookieHeader = std::move(cookieHeader);
}

bool HTTPDirectDownloader::hasCookieHeader() const {
    std::lock_guard lock(_mutex);
    return _cookieHeader.has_value();
}

std::optional<std::filesystem::path> HTTPDirectDownloader::partialFilePath() const {
    std::lock_guard lock(_mutex);
    return _partialPath;
}

bool HTTPDirectDownloader::prepare(std::shared_ptr<QZVideoQuality> previousSelection) {
    const State before = state();
    if (before == State::downloading || before == State::processing) {
        return false;
    }
    _setError(std::nullopt);
    _setState(State::preparing);
    if (!qzhttp::isHTTPScheme(url())) {
        _finish(QZError(QZError::ErrorType::invalidURL,
                        Localized("Only http and https links can be downloaded.")));
        return false;
    }
    auto quality = std::make_shared<QZVideoQuality>();
    quality->format = QZVideoQuality::formatFromString(url().pathExtension());
    if (quality->format == QZVideoQuality::Format::unknown) {
        quality->format = QZVideoQuality::Format::other;
    }
    quality->url = url();
    // The URL itself is the only quality on offer, but a selection handed in by the caller stays
    // selected.
    _setQualities({quality}, previousSelection ? previousSelection : quality);
    _setSuggestedTitle(titleFromURL(url()));

    // A stop while it was prepared wins.
    return _moveState(State::preparing, State::waitingToStart);
}

void HTTPDirectDownloader::_beginTransfer() {
    std::optional<std::filesystem::path> partial;
    std::optional<foundation::URL> custom;
    {
        std::lock_guard lock(_mutex);
        partial = _partialPath;
    }
    custom = customDestinationFolderURL();

    std::filesystem::path folder;
    if (partial) {
        // Data already downloaded decides the folder, even if the user has since chosen another
        // one.
        folder = partial->parent_path();
    } else if (custom) {
        // A custom destination that is not a file URL gives an empty path, which the check below
        // turns into the noDestination error.
        folder = custom->isFileURL() ? custom->filePath() : std::filesystem::path();
    } else {
        folder = qzsettings::downloadFolder();
    }
    std::error_code ec;
    // Creating a file in a folder takes both write and search permission, hence W_OK together with
    // X_OK.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec) ||
        ::access(folder.c_str(), W_OK | X_OK) != 0) {
        _finish(QZError(QZError::ErrorType::noDestination,
                        Localized("The destination folder is unavailable."), true, folder.string()));
        return;
    }
    // Noted before the takeover below fills in partial, so a download that inherits another one's
    // data still counts as starting over and has its journal entry cleared.
    const bool startsOver = !partial;
    if (!partial) {
        partial = _takeOverEarlierPartialFile(folder);
    }
    if (!partial) {
        // _restore and _adoptFinishedFile build this same name to recognise the file, so the
        // pattern must change in all of these places together.
        partial = folder / (".kestro-" + uuid() + ".part");
        std::lock_guard lock(_mutex);
        _partialPath = partial;
    }
    if (auto c = _controller()) {
        if (startsOver) {
            // What an earlier run of this download finished no longer counts.
            c->_completionJournal().forget(uuid());
        }
        c->_queueDidChange();
    }
    _setState(State::downloading);

    bool deferred = false;
    {
        std::lock_guard lock(_mutex);
        // A cancelled transfer stays in _job until its outcome reaches _handleOutcome. Starting a
        // second one now would put two writers on one partial file, so the flag leaves the start
        // to _handleOutcome.
        if (_job) {
            // The previous transfer still holds the partial file; begin once it let go.
            _beginWhenJobEnds = true;
            deferred = true;
        }
    }
    // _startJob locks _mutex itself, so it is called after the block above has released it.
    if (!deferred) {
        _startJob();
    }
}

// Looks through the queue for a download of the same URL that finished with an error and left its
// partial file in this folder, then renames that file to this download's own name. Returns nothing
// if no candidate qualifies or its rename fails; the caller then uses a new path.
std::optional<std::filesystem::path>
HTTPDirectDownloader::_takeOverEarlierPartialFile(const std::filesystem::path& folder) {
    auto controller = _controller();
    if (!controller) {
        return std::nullopt;
    }
    const auto mine = folder / (".kestro-" + uuid() + ".part");
    for (const auto& queued : controller->downloaders()) {
        auto earlier = std::dynamic_pointer_cast<HTTPDirectDownloader>(queued);
        if (!earlier || earlier.get() == this || earlier->state() != State::finished || !earlier->error() ||
            earlier->url().absoluteString() != url().absoluteString()) {
            continue;
        }
        std::optional<std::string> validator;
        {
            std::lock_guard lock(earlier->_mutex);
            std::error_code ec;
            // A job that is still set may yet write to the file, so its data is left alone.
            // equivalent compares the folders themselves, so two spellings of one path match, and
            // an error counts as no match.
            if (earlier->_job || !earlier->_partialPath ||
                !std::filesystem::equivalent(earlier->_partialPath->parent_path(), folder, ec)) {
                continue;
            }
            // Never over a file of ours: RENAME_NOREPLACE.
            if (::renameat2(AT_FDCWD, earlier->_partialPath->c_str(), AT_FDCWD, mine.c_str(),
                            RENAME_NOREPLACE) != 0) {
                continue;
            }
            earlier->_partialPath.reset();
            // The validator describes the bytes in the file and therefore moves along with them.
            validator = std::exchange(earlier->_validator, std::nullopt);
        }
        {
            // The other download's lock was released at the end of the block above. The two locks
            // are not held together, so two downloads looking at each other cannot block one
            // another.
            std::lock_guard lock(_mutex);
            _partialPath = mine;
            _validator = std::move(validator);
        }
        if (auto c = earlier->_controller()) {
            c->_queueDidChange();
        }
        QZLog(description() + " continues from what " + earlier->description() + " had downloaded.");
        return mine;
    }
    return std::nullopt;
}

// Needs _partialPath to be set, since it is dereferenced below; _beginTransfer sees to that.
// Without a controller there is no worker to run the transfer, and nothing starts.
void HTTPDirectDownloader::_startJob() {
    auto controller = _controller();
    if (!controller) {
        return;
    }
    QZDirectTransfer::Request request{.url = url()};
    {
        std::lock_guard lock(_mutex);
        request.cookieHeader = _cookieHeader;
        request.partialPath = *_partialPath;
        request.validator = _validator;
    }
    // What the partial file holds must end where the server first said.
    request.announcedBytes = sizeInformation().expectedByteCount;
    // The callback holds the controller weakly and the uuid by value, so it does not keep the
    // controller alive. The journal entry it writes is what _adoptFinishedFile looks up later.
    request.willComplete = [weak = std::weak_ptr<QZDownloadsController>(controller),
                            uuid = uuid()](const std::filesystem::path& file, std::int64_t bytes) {
        if (auto c = weak.lock()) {
            c->_completionJournal().record(uuid, file, bytes);
        }
    };
    // The user's file-name template names the file; a title the user gave
    // stands for its title token.
    request.nameFile = [facts = qznaming::factsOf(*this, foundation::RunLoop::main().now())](
                           const std::string& name) { return qznaming::fileName(facts, name); };
    request.keepsPartialOnFailure = qzsettings::keepsFilesOfFailedDownloads();
    // The speed limit holds for each download on its own.
    request.maxBytesPerSecond = qzsettings::throttleBytesPerSecond();
    auto self = std::static_pointer_cast<HTTPDirectDownloader>(shared_from_this());
    std::shared_ptr<QZDirectTransfer::Sink> sink = self;
    auto job = std::make_shared<QZDirectTransfer>(std::move(request), sink);
    {
        // Stored before the worker receives the transfer, so _cancelTransfer and applySpeedLimit
        // can reach it from the moment it can run.
        std::lock_guard lock(_mutex);
        _job = job;
    }
    controller->_worker().add(job);
}

// Passes a new limit to the transfer in progress. Without one there is nothing to do, because
// _startJob reads the limit from the settings.
void HTTPDirectDownloader::applySpeedLimit(std::optional<std::int64_t> bytesPerSecond) {
    std::shared_ptr<QZDirectTransfer> job;
    {
        std::lock_guard lock(_mutex);
        job = _job;
    }
    if (job) {
        job->setMaxBytesPerSecond(bytesPerSecond);
        if (auto c = _controller()) {
            c->_worker().wakeUp();
        }
    }
}

// Stops whatever is under way: a deferred start, a transfer or a conversion. The setting for
// keeping files of failed downloads overrides a caller that wants the data gone.
void HTTPDirectDownloader::_cancelTransfer(bool keepPartialData) {
    const bool keep = keepPartialData || qzsettings::keepsFilesOfFailedDownloads();
    std::shared_ptr<QZDirectTransfer> job;
    std::shared_ptr<foundation::Process> converter;
    std::optional<std::filesystem::path> partial;
    {
        std::lock_guard lock(_mutex);
        job = _job;
        _beginWhenJobEnds = false;
        converter = _converter;
        if (converter) {
            // Set before terminate is called below, so the conversion can tell a cancellation from
            // a converter that failed by itself.
            _conversionCancelled = true;
        }
        partial = _partialPath;
        if (!keep) {
            // With path and validator forgotten, the next _beginTransfer starts over instead of
            // resuming.
            _partialPath.reset();
            _validator.reset();
        }
    }
    if (job) {
        // While a transfer exists it is told whether to keep the file; the branch below deletes
        // the file directly only when there is no transfer.
        job->cancel(keep);
        if (auto c = _controller()) {
            c->_worker().wakeUp();
        }
    } else if (!keep && partial) {
        std::error_code ec;
        std::filesystem::remove(*partial, ec);
    }
    if (converter) {
        converter->terminate();
    }
}

void HTTPDirectDownloader::_discardPartialData() {
    std::optional<std::filesystem::path> partial;
    {
        std::lock_guard lock(_mutex);
        // The swap reads and clears the path in one step under the lock, so a second call finds
        // nothing left to discard.
        partial.swap(_partialPath);
        _validator.reset();
    }
    std::error_code ec;
    if (!partial || !std::filesystem::exists(*partial, ec)) {
        return;
    }
    if (qzsettings::keepsFilesOfFailedDownloads()) {
        // Kept as a file the user can see, not as a hidden leftover.
        const auto md = metadata();
        QZError error;
        const std::string name =
            QZPathUtilities::safeFileName(md.title.value_or(""), titleFromURL(url())) + ".part";
        // An empty result means the file could not be given its visible name, and control falls
        // through to the removal below.
        if (!QZDirectTransfer::finalize(*partial, name, error).empty()) {
            return;
        }
    }
    std::filesystem::remove(*partial, ec);
}

void HTTPDirectDownloader::transferDidReceiveResponse(const QZDirectTransfer::Response& response) {
    {
        std::lock_guard lock(_mutex);
        // A response without a name leaves an earlier suggestion in place, whereas content type
        // and validator are replaced each time because they describe this response.
        if (response.suggestedFileName) {
            _suggestedFileName = response.suggestedFileName;
        }
        _contentType = response.contentType;
        _validator = response.validator;
    }
    std::string name =
        response.suggestedFileName ? *response.suggestedFileName : titleFromURL(response.finalURL);
    _setSuggestedTitle(QZPathUtilities::safeFileName(name, response.finalURL.host().value_or("")));
    SizeInformation size = sizeInformation();
    // _startJob reads this figure back as announcedBytes, so it carries over to a transfer that
    // resumes later.
    size.expectedByteCount = response.expectedBytes;
    _setProgress(progress(), size);
    if (auto c = _controller()) {
        c->_queueDidChange();
    }
}

// A negative expected size means unknown and shows the byte count alone. The remaining time needs
// a positive speed, which also guards the division, and an expected size above what has arrived.
std::string HTTPDirectDownloader::_progressText(std::int64_t bytes, std::int64_t expected,
                                                double speed) const {
    std::string text =
        expected >= 0 ? Localized("%@ of %@", formatSize(bytes), formatSize(expected)) : formatSize(bytes);
    if (speed > 0) {
        text += " (" + formatSize(static_cast<std::int64_t>(speed)) + "/s";
        if (expected > bytes) {
            const auto seconds = static_cast<long long>(static_cast<double>(expected - bytes) / speed);
            if (seconds < 60) {
                text += Localized(", %lld s remaining", seconds);
            } else if (seconds < 3600) {
                // Minutes round up: 61 seconds give (61 + 59) / 60 = 2, while exactly 60 give 1.
                // The hour form below rounds down, so 3700 seconds read as 1 h 1 min.
                text += Localized(", %lld min remaining", (seconds + 59) / 60);
            } else {
                text += Localized(", %lld h %lld min remaining", seconds / 3600, (seconds % 3600) / 60);
            }
        }
        text += ")";
    }
    return text;
}

void HTTPDirectDownloader::transferDidProgress(std::int64_t bytes, std::int64_t expected,
                                               double bytesPerSecond) {
    Progress p;
    p.text = _progressText(bytes, expected, bytesPerSecond);
    // An unknown or zero size reports 0.0, which avoids dividing by zero.
    p.fraction = expected > 0 ? static_cast<double>(bytes) / static_cast<double>(expected) : 0.0;
    _setProgress(p, SizeInformation{bytes, expected}, bytesPerSecond);
}

void HTTPDirectDownloader::transferDidEnd(const QZDirectTransfer::Outcome& outcome) {
    auto self = std::static_pointer_cast<HTTPDirectDownloader>(shared_from_this());
    // The outcome is copied and self keeps the download alive until the block has run on the main
    // queue.
    foundation::DispatchQueue::main().async([self, outcome] { self->_handleOutcome(outcome); });
}

void HTTPDirectDownloader::_handleOutcome(const QZDirectTransfer::Outcome& outcome) {
    bool beginAgain = false;
    {
        std::lock_guard lock(_mutex);
        // The job is released first, since _beginTransfer takes a set _job to mean that the
        // partial file is still in use.
        _job.reset();
        beginAgain = _beginWhenJobEnds;
        _beginWhenJobEnds = false;
    }
    switch (outcome.kind) {
    case QZDirectTransfer::Outcome::Kind::cancelled:
        // The state is checked again because the download may have been stopped or paused after
        // the start was deferred.
        if (beginAgain && state() == State::downloading) {
            _startJob();
        }
        return;
    case QZDirectTransfer::Outcome::Kind::failed: {
        std::lock_guard lock(_mutex);
        std::error_code ec;
        // A partial file that still exists keeps its path, so the next attempt resumes from it. If
        // it is gone, the validator goes too, as there are no bytes left for it to describe.
        if (_partialPath && !std::filesystem::exists(*_partialPath, ec)) {
            _partialPath.reset();
            _validator.reset();
        }
    }
        // A download that left the downloading state in the meantime keeps its state and does not
        // take on this error.
        if (state() == State::downloading) {
            _finish(outcome.error);
        }
        return;
    case QZDirectTransfer::Outcome::Kind::completed:
        break;
    }

    {
        std::lock_guard lock(_mutex);
        // The data now lives at outcome.file, so a later start must not look for a partial file.
        _partialPath.reset();
    }
    _setFileURL(foundation::URL::fileURL(outcome.file));
    // The received size serves as the expected size too, so progress reads complete even when the
    // server announced no length.
    _setProgress(Progress{formatSize(outcome.bytes), 1.0}, SizeInformation{outcome.bytes, outcome.bytes});
    if (state() == State::finished) {
        return; // stopped as it completed: the file stays, the download counts as stopped
    }
    _postprocess(outcome.file, outcome.contentType);
}

void HTTPDirectDownloader::_postprocess(const std::filesystem::path& file, const std::string& contentType) {
    const auto target =
        qzpostprocessing::targetFor(postprocessingOption(), qzsettings::postprocessingPreference());
    // Conversions are for audio and video; the user's own script runs on any file.
    const bool applies =
        target == qzpostprocessing::Target::custom ||
        (target != qzpostprocessing::Target::none && qzpostprocessing::isMediaFile(file, contentType));
    if (!applies) {
        // With no conversion to run, the downloaded file is the final result and the download ends
        // here without entering processing.
        _finish(std::nullopt);
        if (auto c = _controller()) {
            c->_queueDidChange();
        }
        return;
    }
    _setState(State::processing);
    {
        std::lock_guard lock(_mutex);
        // A flag left over from an earlier cancelled conversion would stop this one at once.
        _conversionCancelled = false;
    }
    // Read before the work is queued, so changing the preference later does not affect this
    // conversion.
    const int audioFormat = qzsettings::audioFormatPreference();
    auto self = std::static_pointer_cast<HTTPDirectDownloader>(shared_from_this());
    // The conversion runs on a global queue to leave the main queue free. Its first callback
    // stores the process so that _cancelTransfer can terminate it, and the second reports whether
    // that has happened.
    foundation::DispatchQueue::global().async([self, file, target, audioFormat] {
        QZError error;
        auto converted = qzpostprocessing::convert(
            file, target, audioFormat, self->uuid(),
            [self](std::shared_ptr<foundation::Process> process) {
                std::lock_guard lock(self->_mutex);
                self->_converter = std::move(process);
            },
            [self] {
                std::lock_guard lock(self->_mutex);
                return self->_conversionCancelled;
            },
            error);
        foundation::DispatchQueue::main().async([self, converted, error] {
            if (converted) {
                // On failure the URL set by _handleOutcome stays, so the download still points at
                // the unconverted file.
                self->_setFileURL(foundation::URL::fileURL(*converted));
            }
            // A stop during the conversion has already changed the state, and finishing again
            // would overwrite that result.
            if (self->state() == State::processing) {
                self->_finish(converted ? std::nullopt : std::optional<QZError>(error));
            }
            if (auto c = self->_controller()) {
                c->_queueDidChange();
            }
        });
    });
}

// processing is not included: by then the transfer is complete and _handleOutcome has cleared the
// partial path, so there is no transfer to resume.
bool HTTPDirectDownloader::resumesAfterQuit() const {
    const State s = state();
    return s == State::waitingToStart || s == State::paused || s == State::downloading;
}

std::string HTTPDirectDownloader::downloadDebugInfo() const {
    std::string info = QZDownloader::downloadDebugInfo();
    std::lock_guard lock(_mutex);
    info += "; Content-Type: " + (_contentType.empty() ? std::string("unknown") : _contentType);
    info += _partialPath ? "; Partial data: yes" : "; Partial data: no";
    return info;
}

// Writes a key only when there is a value; _restore reads a missing key back as no value, or as an
// empty content type. The cookie header is not added here.
foundation::Dictionary HTTPDirectDownloader::dictionaryRepresentation() const {
    auto d = QZDownloader::dictionaryRepresentation();
    std::lock_guard lock(_mutex);
    if (_partialPath) {
        d["partialPath"] = _partialPath->string();
    }
    if (_validator) {
        d["validator"] = *_validator;
    }
    if (_suggestedFileName) {
        d["suggestedFileName"] = *_suggestedFileName;
    }
    if (!_contentType.empty()) {
        d["contentType"] = _contentType;
    }
    return d;
}

// Settles a download whose file was completed and journalled although its own state does not say
// so. Returns true only if it finished the download from the journal entry; a remaining partial
// file takes precedence over the journal.
bool HTTPDirectDownloader::_adoptFinishedFile(QZCompletionJournal& journal) {
    if (state() == State::finished) {
        return false;
    }
    std::optional<std::filesystem::path> partial;
    {
        std::lock_guard lock(_mutex);
        partial = _partialPath;
    }
    // The partial file, recorded or where it would be: while it is there the
    // download continues from it.
    const auto folder = customDestinationFolderURL();
    // Follows the folder choice and file name of _beginTransfer, to find a partial file whose path
    // was not saved with the download.
    const auto unrecorded =
        (folder && folder->isFileURL() ? folder->filePath() : qzsettings::downloadFolder()) /
        (".kestro-" + uuid() + ".part");
    std::error_code ec;
    if ((partial && std::filesystem::exists(*partial, ec)) || std::filesystem::exists(unrecorded, ec)) {
        return false;
    }
    const auto entry = journal.finishedFile(uuid());
    if (!entry) {
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        _partialPath.reset();
        _validator.reset();
    }
    _setFileURL(foundation::URL::fileURL(entry->file));
    _setProgress(Progress{formatSize(entry->bytes), 1.0}, SizeInformation{entry->bytes, entry->bytes});
    _finish(std::nullopt);
    return true;
}

void HTTPDirectDownloader::_restore(const foundation::Dictionary& d) {
    // Called with the lock held.
    auto string = [&](const char* key) -> std::optional<std::string> {
        // A key that is missing and a value that is not a string are treated alike, as absent.
        auto it = d.find(key);
        if (it != d.end() && it->second.string()) {
            return *it->second.string();
        }
        return std::nullopt;
    };
    if (auto p = string("partialPath")) {
        // Only a partial file of this download: a damaged queue file must not
        // point the writer at some other file.
        const std::filesystem::path path(*p);
        // Both tests must hold: a relative path is ignored even with the right name, and so is an
        // absolute path whose file name carries another uuid.
        if (path.is_absolute() && path.filename() == ".kestro-" + uuid() + ".part") {
            _partialPath = path;
        }
    }
    _validator = string("validator");
    _suggestedFileName = string("suggestedFileName");
    _contentType = string("contentType").value_or("");
}
