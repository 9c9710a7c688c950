/*
 * Keeps the record of one download: its state, error, metadata, sizes, qualities and user choices,
 * held behind one mutex. A change is made under the lock, and the controller, if one is attached,
 * is told after the lock is released. Start requests go to that controller, while stopping,
 * pausing and finishing move the state here and deliver it. Progress reports are merged, so one
 * delivery is pending at a time. The record is saved as a dictionary and rebuilt by looking up the
 * saved class name among the known downloader classes.
 */
#include "interfaces/KestroCore/QZDownloader.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZHTTPSupport.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/UUID.h"

#include <array>
#include <cstdio>

namespace {

// The pointer leads into the dictionary itself, so it holds only while that dictionary lives and
// the entry stays in it. A missing key gives null.
const foundation::Value* member(const foundation::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

// An entry of another type counts as missing, so damaged saved data falls back to the caller's
// default instead of failing.
std::optional<std::string> stringMember(const foundation::Dictionary& d, const char* key) {
    if (const auto* v = member(d, key); v && v->string()) {
        return *v->string();
    }
    return std::nullopt;
}

std::optional<std::int64_t> integerMember(const foundation::Dictionary& d, const char* key) {
    if (const auto* v = member(d, key); v && v->isNumber()) {
        return v->asInteger();
    }
    return std::nullopt;
}

std::optional<foundation::URL> urlMember(const foundation::Dictionary& d, const char* key) {
    if (auto s = stringMember(d, key)) {
        return foundation::URL::make(*s);
    }
    return std::nullopt;
}

} // namespace

// ---- names ---------------------------------------------------------------

std::string QZDownloader::name(State state) {
    switch (state) {
    case State::preparing:
        return "preparing";
    case State::waitingToStart:
        return "waitingToStart";
    case State::paused:
        return "paused";
    case State::downloading:
        return "downloading";
    case State::processing:
        return "processing";
    case State::finished:
        return "finished";
    }
    // Reached only when the value is none of the enumerators, for example after a cast from a bad
    // number.
    return "unknown";
}

const std::vector<QZDownloader::Priority>& QZDownloader::allPriorities() {
    // Built on the first call and then shared by reference. fromDictionary accepts only priorities
    // found in this list, so one left out here would be restored as normal.
    static const std::vector<Priority> all{Priority::manualStart, Priority::low, Priority::normal,
                                           Priority::high};
    return all;
}

std::string QZDownloader::localizedName(Priority priority) {
    switch (priority) {
    case Priority::manualStart:
        return Localized("Don't Start Automatically");
    case Priority::low:
        return Localized("Low");
    case Priority::normal:
        return Localized("Normal");
    case Priority::high:
        return Localized("High");
    }
    return Localized("Normal");
}

const std::vector<QZDownloader::PostProcessingOption>& QZDownloader::allOptions() {
    // fromDictionary does not consult this list but accepts raw values 0 to 5, so a new option
    // needs that bound checked as well.
    static const std::vector<PostProcessingOption> all{PostProcessingOption::followPreference,
                                                       PostProcessingOption::none,
                                                       PostProcessingOption::mp4,
                                                       PostProcessingOption::audio,
                                                       PostProcessingOption::morphel,
                                                       PostProcessingOption::custom};
    return all;
}

std::string QZDownloader::localizedName(PostProcessingOption option) {
    switch (option) {
    case PostProcessingOption::followPreference:
        return Localized("Default");
    case PostProcessingOption::none:
        return Localized("No Postprocessing");
    case PostProcessingOption::mp4:
        return Localized("Convert to MP4");
    case PostProcessingOption::audio:
        return Localized("Extract Audio");
    case PostProcessingOption::morphel:
        return Localized("Send to Morphel");
    case PostProcessingOption::custom:
        return Localized("Custom");
    }
    return Localized("Default");
}

// ---- value types -----------------------------------------------------------

foundation::Dictionary QZDownloader::Metadata::dictionaryRepresentation() const {
    // Optional fields are written only when set, and a key that is absent reads back as an empty
    // field. Of the preview image only the address is stored, not its bytes.
    foundation::Dictionary d;
    if (title) {
        d["title"] = *title;
    }
    d["hasCustomTitle"] = hasCustomTitle;
    d["titleWasEdited"] = titleWasEdited;
    if (previewImageURL) {
        d["previewImageURL"] = previewImageURL->absoluteString();
    }
    if (duration) {
        d["duration"] = *duration;
    }
    if (artist) {
        d["artist"] = *artist;
    }
    if (showName) {
        d["showName"] = *showName;
    }
    // The playlist is flattened into three keys. When it is read back, the title key alone decides
    // whether there is a playlist.
    if (playlist) {
        d["playlistTitle"] = playlist->title;
        d["playlistIndex"] = playlist->index;
        d["playlistCount"] = playlist->count;
    }
    return d;
}

void QZDownloader::Metadata::loadPreviewImage(
    std::function<void(std::optional<foundation::Data>)> completion) const {
    // Without a usable web address the completion still runs later on the main queue, not inside
    // this call, so callers need not handle an answer that comes before this method returns.
    if (!previewImageURL || !qzhttp::isHTTPScheme(*previewImageURL)) {
        foundation::DispatchQueue::main().async([completion] { completion(std::nullopt); });
        return;
    }
    foundation::URLRequest request(*previewImageURL);
    // The limit is 16 * 1024 * 1024 = 16,777,216 bytes and has to be set before the task is made
    // from the request.
    request.maximumResponseSize = 16 * 1024 * 1024;
    request.timeoutInterval = 30;
    auto task = foundation::URLSession::shared()->dataTask(
        request, foundation::DispatchQueue::main(),
        [completion](foundation::Data data, std::optional<foundation::HTTPURLResponse> response,
                     std::optional<foundation::Error> error) {
            // The search from position 0 is a prefix test: "image/png" passes, "text/html" does
            // not, so an error page served with status 200 is not taken for a picture. An empty
            // body or any other status, 206 included, also gives no image.
            const bool isImage = !error && response && response->statusCode == 200 && response->mimeType &&
                                 response->mimeType->rfind("image/", 0) == 0 && !data.empty();
            completion(isImage ? std::optional<foundation::Data>(std::move(data)) : std::nullopt);
        });
    task->resume();
}

QZDownloader::Metadata QZDownloader::Metadata::fromDictionary(const foundation::Dictionary& d) {
    Metadata m;
    m.title = stringMember(d, "title");
    if (const auto* v = member(d, "hasCustomTitle")) {
        m.hasCustomTitle = v->asBool().value_or(false);
    }
    if (const auto* v = member(d, "titleWasEdited")) {
        m.titleWasEdited = v->asBool().value_or(false);
    }
    m.previewImageURL = urlMember(d, "previewImageURL");
    // The optional result is assigned as it is, so a value that is not a number leaves the
    // duration empty rather than 0.
    if (const auto* v = member(d, "duration")) {
        m.duration = v->asDouble();
    }
    m.artist = stringMember(d, "artist");
    m.showName = stringMember(d, "showName");
    // Index and count are ignored when the title is missing. With a title but no numbers, both
    // become 0.
    if (auto t = stringMember(d, "playlistTitle")) {
        m.playlist = PlaylistInfo{*t, static_cast<int>(integerMember(d, "playlistIndex").value_or(0)),
                                  static_cast<int>(integerMember(d, "playlistCount").value_or(0))};
    }
    return m;
}

namespace {

std::string formatBytes(std::int64_t bytes) {
    // Decimal units, as the platform's file-style byte counts are.
    if (bytes < 1000) {
        // Only exactly 1 takes the singular; 0 and 999 print as "0 bytes" and "999 bytes".
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    static constexpr std::array kUnits{"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // The first division stands outside the loop because unit 0 is already KB. For 1,500,000 bytes
    // it gives 1500, the loop runs once to 1.5 with unit 1, and the text is "1.5 MB".
    value /= 1000.0;
    // The second condition keeps the index inside the table: beyond PB the number just grows, up
    // to "9223.4 PB" for the largest 64-bit count, which fits the buffer easily.
    while (value >= 1000.0 && unit + 1 < kUnits.size()) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    // Kilobytes are shown without a decimal, larger units with one: 45,300 bytes gives "45 KB".
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
    } else {
        std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    }
    return text;
}

} // namespace

std::string QZDownloader::SizeInformation::totalSizeString() const {
    // A negative expected count means the length is unknown, and then the bytes received so far
    // stand in. An expected count of 0 is a known length and is shown.
    return formatBytes(expectedByteCount >= 0 ? expectedByteCount : byteCount);
}

// ---- life --------------------------------------------------------------

QZDownloader::QZDownloader(foundation::URL url, const QZDownloadQualities& qualities,
                           std::optional<std::string> uuid)
    : _uuid(uuid ? std::move(*uuid) : foundation::makeUUIDString()), _url(std::move(url)),
      _qualities(qualities.videoQualities), _subtitleQualities(qualities.subtitleQualities) {
    // The last quality in the list is the default choice. With an empty list the selection stays
    // null, so users of it must check.
    if (!_qualities.empty()) {
        _selectedQuality = _qualities.back();
    }
}

QZDownloader::~QZDownloader() = default;

void QZDownloader::_attach(const std::shared_ptr<QZDownloadsController>& controller) {
    std::lock_guard lock(_mutex);
    _owner = controller;
}

void QZDownloader::_detach() {
    std::lock_guard lock(_mutex);
    _owner.reset();
}

std::shared_ptr<QZDownloadsController> QZDownloader::_controller() const {
    std::lock_guard lock(_mutex);
    // The owner is held weakly, so this is null after _detach or once the controller is gone, and
    // each caller must test it. The returned pointer keeps the controller alive for the length of
    // the call made on it.
    return _owner.lock();
}

// ---- classes -------------------------------------------------------------

const QZDownloaderClass* QZDownloader::downloaderClass(const foundation::URL& url) {
    // The first class that claims the address wins, downloaders before extractors. Classes marked
    // isDirectFile are passed over, so null means that no specific class wants the address, not
    // that it cannot be downloaded.
    for (const auto* cls : availableDownloaders()) {
        if (!cls->isDirectFile && cls->canHandle && cls->canHandle(url)) {
            return cls;
        }
    }
    for (const auto* cls : availableExtractors()) {
        if (cls->canHandle && cls->canHandle(url)) {
            return cls;
        }
    }
    return nullptr;
}

namespace {
// The vector lives inside the function so that it exists at the first call, whatever the order in
// which static objects are built. No lock guards it, so it is to be filled before other threads
// list the classes.
std::vector<const QZDownloaderClass*>& additionalDownloaders() {
    static std::vector<const QZDownloaderClass*> classes;
    return classes;
}
} // namespace

void QZDownloader::setAdditionalDownloadersForTesting(std::vector<const QZDownloaderClass*> classes) {
    // Replaces the earlier additions instead of adding to them; an empty vector takes them all
    // away again.
    additionalDownloaders() = std::move(classes);
}

std::vector<const QZDownloaderClass*> QZDownloader::availableDownloaders() {
    // No site has a downloader of its own yet; plain files are the one kind.
    std::vector<const QZDownloaderClass*> classes{&HTTPDirectDownloader::downloaderClass()};
    const auto& more = additionalDownloaders();
    // Additions come after the built-in class, so when two share a name, classNamed finds the
    // built-in one.
    classes.insert(classes.end(), more.begin(), more.end());
    return classes;
}

std::vector<const QZDownloaderClass*> QZDownloader::availableExtractors() {
    return {};
}

const QZDownloaderClass* QZDownloader::classNamed(std::string_view className) {
    // This class is not in the list availableDownloaders starts from, so it is matched here by
    // name. Without this check fromDictionary could not rebuild its saved downloads.
    if (className == CustomIntegrationDownloader::downloaderClass().className) {
        return &CustomIntegrationDownloader::downloaderClass();
    }
    for (const auto* cls : availableDownloaders()) {
        if (cls->className == className) {
            return cls;
        }
    }
    for (const auto* cls : availableExtractors()) {
        if (cls->className == className) {
            return cls;
        }
    }
    return nullptr;
}

bool QZDownloader::performSelfTest() {
    auto check = [](bool ok, const char* what) {
        if (!ok) {
            QZLog(std::string("KestroCore self-test failed: ") + what);
        }
        return ok;
    };
    // The results are joined with &= rather than &&, so a failed check does not keep the later
    // ones from running and logging their own failures.
    bool ok = true;
    ok &= check(QZPathUtilities::safeFileName("../../x") == "x",
                "parent components are removed from file names");
    ok &= check(QZPathUtilities::safeFileName("/etc/passwd") == "passwd", "absolute file names are reduced");
    ok &= check(QZPathUtilities::safeFileName(".hidden") == "hidden", "leading dots are removed");
    ok &= check(QZPathUtilities::safeFileName("", "") == "download", "an empty name gets the fallback");
    // Value 0 is let through without having to read back. The upper bound is written out, so a
    // format added after 28 is tested only once the bound is raised.
    for (int raw = 0; raw <= 28; ++raw) {
        const auto format = static_cast<QZVideoQuality::Format>(raw);
        ok &=
            check(raw == 0 || QZVideoQuality::formatFromString(QZVideoQuality::stringValue(format)) == format,
                  "format names read back as their format");
    }
    // Comparing pointers also catches two classes with the same name, since the lookup would
    // return the first for both. The make function must be set because fromDictionary builds
    // downloaders through it.
    for (const auto* cls : availableDownloaders()) {
        ok &= check(classNamed(cls->className) == cls && cls->make, "every class can be found by its name");
    }
    for (auto type : QZError::allCases()) {
        ok &= check(QZError::typeFromRaw(static_cast<int>(type)) == type, "error kinds read back");
    }
    return ok;
}

// ---- members -----------------------------------------------------------

std::optional<foundation::URL> QZDownloader::refererURL() const {
    // Like the other getters, this returns a copy made under the lock, so the caller may use it
    // while another thread changes the member.
    std::lock_guard lock(_mutex);
    return _refererURL;
}

void QZDownloader::setRefererURL(std::optional<foundation::URL> url) {
    {
        // The inner block releases the mutex before _controller(), which locks it itself. The
        // other setters that notify the controller follow the same pattern.
        std::lock_guard lock(_mutex);
        _refererURL = std::move(url);
    }
    if (auto c = _controller()) {
        c->_queueDidChange();
    }
}

QZDownloader::State QZDownloader::state() const {
    std::lock_guard lock(_mutex);
    return _state;
}

std::optional<QZError> QZDownloader::error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

QZDownloader::Metadata QZDownloader::metadata() const {
    std::lock_guard lock(_mutex);
    return _metadata;
}

void QZDownloader::setMetadata(Metadata metadata) {
    {
        std::lock_guard lock(_mutex);
        _metadata = std::move(metadata);
    }
    _notifyMetadata();
}

void QZDownloader::_notifyMetadata() {
    // The metadata is copied afresh here, so when two changes follow closely, both deliveries may
    // carry the later one. shared_from_this requires that a shared pointer already owns the
    // object, so this must not be reached from a constructor.
    if (auto c = _controller()) {
        c->_deliverMetadata(shared_from_this(), metadata());
        c->_queueDidChange();
    }
}

void QZDownloader::_setSuggestedTitle(const std::string& title) {
    {
        std::lock_guard lock(_mutex);
        // A title the user chose is never replaced by a suggestion. A repeat of the present title
        // returns early, so it causes no delivery and no queue change.
        if (_metadata.hasCustomTitle || _metadata.title == title) {
            return;
        }
        _metadata.title = title;
    }
    _notifyMetadata();
}

QZDownloader::Progress QZDownloader::progress() const {
    std::lock_guard lock(_mutex);
    return _progress;
}

QZDownloader::SizeInformation QZDownloader::sizeInformation() const {
    std::lock_guard lock(_mutex);
    return _size;
}

double QZDownloader::currentBytesPerSecond() const {
    std::lock_guard lock(_mutex);
    // The last measured speed stays in the member after a transfer ends or pauses; checking the
    // state makes it read as 0 then.
    return _state == State::downloading ? _bytesPerSecond : 0.0;
}

std::optional<foundation::URL> QZDownloader::fileURL() const {
    std::lock_guard lock(_mutex);
    return _fileURL;
}

std::string QZDownloader::fileNamePathExtension() const {
    // The file on disk decides once there is one, since its name may differ from that in the
    // address; until then the address is used. "MP4" comes back as "mp4".
    std::string ext;
    if (auto file = fileURL()) {
        ext = file->pathExtension();
    } else {
        ext = _url.pathExtension();
    }
    for (auto& c : ext) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes of non-ASCII names can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

std::vector<std::shared_ptr<QZVideoQuality>> QZDownloader::qualities() const {
    std::lock_guard lock(_mutex);
    return _qualities;
}

std::shared_ptr<QZVideoQuality> QZDownloader::selectedQuality() const {
    std::lock_guard lock(_mutex);
    return _selectedQuality;
}

void QZDownloader::setSelectedQuality(std::shared_ptr<QZVideoQuality> quality) {
    std::lock_guard lock(_mutex);
    _selectedQuality = std::move(quality);
}

std::shared_ptr<QZVideoQuality> QZDownloader::qualityForQuickLook() const {
    std::lock_guard lock(_mutex);
    if (!_selectedQuality || !QZVideoQuality::isMediaFormat(_selectedQuality->format)) {
        return nullptr;
    }
    if (_state == State::finished && !_error && _fileURL) {
        // The quality object is shared with the list and with callers, so the local address goes
        // into a copy. Changing the original would lose the remote address for them too.
        auto local = std::make_shared<QZVideoQuality>(*_selectedQuality);
        local->url = _fileURL;
        return local;
    }
    return _selectedQuality;
}

std::vector<std::shared_ptr<QZSubtitleQuality>> QZDownloader::subtitleQualities() const {
    std::lock_guard lock(_mutex);
    return _subtitleQualities;
}

std::shared_ptr<QZSubtitleQuality> QZDownloader::selectedSubtitleQuality() const {
    std::lock_guard lock(_mutex);
    return _selectedSubtitleQuality;
}

void QZDownloader::setSelectedSubtitleQuality(std::shared_ptr<QZSubtitleQuality> quality) {
    std::lock_guard lock(_mutex);
    _selectedSubtitleQuality = std::move(quality);
}

QZDownloader::PostProcessingOption QZDownloader::postprocessingOption() const {
    std::lock_guard lock(_mutex);
    return _postprocessingOption;
}

void QZDownloader::setPostprocessingOption(PostProcessingOption option) {
    {
        std::lock_guard lock(_mutex);
        _postprocessingOption = option;
    }
    if (auto c = _controller()) {
        c->_queueDidChange();
    }
}

std::shared_ptr<QZMorphelPreset> QZDownloader::morphelPreset() const {
    std::lock_guard lock(_mutex);
    return _morphelPreset;
}

void QZDownloader::setMorphelPreset(std::shared_ptr<QZMorphelPreset> preset) {
    std::lock_guard lock(_mutex);
    _morphelPreset = std::move(preset);
}

QZDownloader::Priority QZDownloader::priority() const {
    std::lock_guard lock(_mutex);
    return _priority;
}

void QZDownloader::setPriority(Priority priority) {
    {
        std::lock_guard lock(_mutex);
        _priority = priority;
    }
    if (auto c = _controller()) {
        // Unlike the other setters here, this one also asks for a scheduling pass, because a new
        // priority can change which download should start next.
        c->_queueDidChange();
        c->_scheduleSoon();
    }
}

std::optional<foundation::URL> QZDownloader::customDestinationFolderURL() const {
    std::lock_guard lock(_mutex);
    return _customDestinationFolderURL;
}

void QZDownloader::setCustomDestinationFolderURL(std::optional<foundation::URL> folder) {
    {
        std::lock_guard lock(_mutex);
        _customDestinationFolderURL = std::move(folder);
    }
    if (auto c = _controller()) {
        c->_queueDidChange();
    }
}

std::optional<foundation::Date> QZDownloader::automaticStopDate() const {
    std::lock_guard lock(_mutex);
    return _automaticStopDate;
}

void QZDownloader::setAutomaticStopDate(std::optional<foundation::Date> date) {
    std::lock_guard lock(_mutex);
    _automaticStopDate = date;
}

bool QZDownloader::_isStartRequested() const {
    std::lock_guard lock(_mutex);
    return _startRequested;
}

void QZDownloader::_setStartRequested(bool requested) {
    std::lock_guard lock(_mutex);
    _startRequested = requested;
}

// ---- operations ----------------------------------------------------------

void QZDownloader::start() {
    // A paused download takes the way through resume. Only a waiting one goes on from here, so
    // calling this while preparing, downloading, processing or finished does nothing.
    const State s = state();
    if (s == State::paused) {
        resume();
        return;
    }
    if (s != State::waitingToStart) {
        return;
    }
    // The request is recorded before the controller is asked, so it already finds the flag set
    // when it looks at this download.
    _setStartRequested(true);
    if (auto c = _controller()) {
        c->_downloaderRequestsStart(shared_from_this());
    }
}

void QZDownloader::pause() {
    const State s = state();
    // Only a running download has a transfer to cancel; a waiting one just changes state. In all
    // other states, processing included, the call is ignored.
    if (s == State::downloading) {
        _cancelTransfer(true);
    } else if (s != State::waitingToStart) {
        return;
    }
    // Clearing the flag first means that whoever hears of the paused state no longer sees a
    // pending start request.
    _setStartRequested(false);
    _setState(State::paused);
}

void QZDownloader::resume() {
    if (state() != State::paused) {
        return;
    }
    // Resuming leads to waiting, not straight to downloading: the controller decides when the
    // start happens. The flag comes first because _setState already delivers the new state.
    _setStartRequested(true);
    _setState(State::waitingToStart);
    if (auto c = _controller()) {
        c->_downloaderRequestsStart(shared_from_this());
    }
}

void QZDownloader::stop() {
    const State s = state();
    if (s == State::finished) {
        return;
    }
    // Here _cancelTransfer gets false, while pause and restart pass true. The cancellation comes
    // before _finish, and if the transfer still reports its own end afterwards, _finish ignores
    // it.
    _cancelTransfer(false);
    _finish(QZError(QZError::ErrorType::cancelled, Localized("The download was cancelled."), false));
}

void QZDownloader::restart() {
    const State s = state();
    if (s == State::downloading || s == State::processing) {
        _cancelTransfer(true);
    }
    // The old error goes before the state changes, so nobody told of the preparing state reads the
    // failure of the previous run. This also works from the finished state.
    _setError(std::nullopt);
    _setStartRequested(true);
    _setState(State::preparing);
    // The block below may run after the caller has let go of the download, so it holds a shared
    // pointer of its own.
    auto self = shared_from_this();
    if (auto c = _controller()) {
        c->_prepareInBackground(self);
    } else {
        foundation::DispatchQueue::global().async([self] { self->prepare(nullptr); });
    }
}

bool QZDownloader::prepare(std::shared_ptr<QZVideoQuality> previousSelection) {
    {
        std::lock_guard lock(_mutex);
        // Null means no earlier choice to carry over, and the current selection stays as it is.
        if (previousSelection) {
            _selectedQuality = previousSelection;
        }
        _error.reset();
    }
    _setState(State::preparing);
    // If stop() finishes the download after the line above, the state is no longer preparing. The
    // move then fails, the result is false and the download stays finished.
    return _moveState(State::preparing, State::waitingToStart);
}

void QZDownloader::writeThumbnailJPEG(
    const foundation::URL& file,
    std::function<void(std::optional<foundation::Error>)> completionHandler) const {
    // The image is taken now and captured by the block, so the write does not depend on this
    // object still existing or on later metadata changes.
    const auto image = metadata().previewImage;
    foundation::DispatchQueue::global().async([image, file, completionHandler] {
        // JPEG data begins with the bytes FF D8; a PNG, which begins with 89 50, is refused rather
        // than written under a wrong type. The size test comes first so that the indexing stays in
        // range. The handler is called on a global queue, not the main one.
        if (!image || image->size() < 3 || (*image)[0] != 0xFF || (*image)[1] != 0xD8) {
            completionHandler(foundation::Error(foundation::kCocoaErrorDomain, 512,
                                                Localized("The preview image is not available as JPEG.")));
            return;
        }
        try {
            foundation::FileManager::defaultManager().writeAtomically(file.filePath(), *image);
            completionHandler(std::nullopt);
        } catch (const foundation::Error& e) {
            // The error is passed to the handler because the caller has long returned and could
            // not catch it.
            completionHandler(e);
        }
    });
}

foundation::URL QZDownloader::downloadSubtitlesToFile(const foundation::URL&) {
    // This version always throws and never returns an address, so a caller must be ready to catch.
    throw foundation::Error(foundation::kCocoaErrorDomain, 4, Localized("This download has no subtitles."));
}

void QZDownloader::downloadSubtitlesWithUIFeedback(const std::shared_ptr<QZSubtitleQuality>&,
                                                   const foundation::URL&) {
    QZLog("No subtitles to save for " + description() + ".");
}

std::string QZDownloader::description() const {
    return "<" + downloaderClassInfo().className + " " + _uuid + ">";
}

std::string QZDownloader::downloadDebugInfo() const {
    // One lock covers the whole text, so state, bytes and error belong to the same moment. The
    // members are read directly because the getters would lock the mutex again. An unknown length
    // shows as "500/-1".
    std::lock_guard lock(_mutex);
    std::string info = "Site: " + downloaderClassInfo().siteName + "; State: " + name(_state) +
                       "; Bytes: " + std::to_string(_size.byteCount) + "/" +
                       std::to_string(_size.expectedByteCount);
    if (_error) {
        info += "; Error: " + QZError::name(_error->code);
        if (_error->additionalDebugInformation) {
            info += " (" + *_error->additionalDebugInformation + ")";
        }
    }
    return info;
}

// ---- state changes ---------------------------------------------------------

void QZDownloader::_setState(State state) {
    {
        std::lock_guard lock(_mutex);
        // Setting the state it already has returns early, so the controller gets no second notice
        // of the same state.
        if (_state == state) {
            return;
        }
        _state = state;
    }
    if (auto c = _controller()) {
        c->_noteProgressContribution(*this, true);
        c->_deliverState(shared_from_this(), state);
    }
}

bool QZDownloader::_moveState(State from, State to) {
    {
        std::lock_guard lock(_mutex);
        // Test and change happen under one lock, so of two threads attempting the same move only
        // one gets true. Use this instead of state() followed by _setState() when the old state
        // matters.
        if (_state != from) {
            return false;
        }
        _state = to;
    }
    if (auto c = _controller()) {
        c->_noteProgressContribution(*this, true);
        c->_deliverState(shared_from_this(), to);
    }
    return true;
}

void QZDownloader::_finish(std::optional<QZError> error) {
    {
        std::lock_guard lock(_mutex);
        // The first ending wins. After stop() has stored its cancelled error, a later success or
        // failure changes nothing and is not delivered.
        if (_state == State::finished) {
            return;
        }
        // Error and state change under the same lock, so a reader that sees the finished state
        // also finds its error.
        _error = std::move(error);
        _state = State::finished;
        _startRequested = false;
        // The last progress report may fall short of the end: 990 of 1,000 bytes becomes 1,000 on
        // success. With an unknown length (-1) the count stays as last reported, though the
        // fraction is still set to 1. After an error both stay where they were.
        if (!_error && _size.expectedByteCount >= 0) {
            _size.byteCount = _size.expectedByteCount;
        }
        if (!_error) {
            _progress.fraction = 1.0;
        }
    }
    if (auto c = _controller()) {
        c->_noteProgressContribution(*this, true);
        c->_deliverState(shared_from_this(), State::finished);
    }
}

void QZDownloader::_setError(std::optional<QZError> error) {
    std::lock_guard lock(_mutex);
    _error = std::move(error);
}

void QZDownloader::_setProgress(Progress progress, SizeInformation size, double bytesPerSecond) {
    {
        // The three values are stored together so that readers never mix the numbers of two
        // reports.
        std::lock_guard lock(_mutex);
        _progress = std::move(progress);
        _size = size;
        _bytesPerSecond = bytesPerSecond;
    }
    if (auto c = _controller()) {
        c->_noteProgressContribution(*this, true);
    }
    _notifyProgress();
}

void QZDownloader::_notifyProgress() {
    {
        std::lock_guard lock(_mutex);
        // While a delivery is on its way, further reports only update the members. The controller
        // is handed the downloader and not the numbers, so what it reads at delivery is the latest
        // report.
        if (_progressPending) {
            return;
        }
        _progressPending = true;
    }
    if (auto c = _controller()) {
        c->_deliverProgress(shared_from_this());
    } else {
        // With no controller nobody would clear the flag, and progress would stay blocked even
        // after one is attached.
        _progressDelivered();
    }
}

void QZDownloader::_progressDelivered() {
    std::lock_guard lock(_mutex);
    // Has to be called once for each delivery the controller takes on; until then _notifyProgress
    // returns early.
    _progressPending = false;
}

void QZDownloader::_setQualities(std::vector<std::shared_ptr<QZVideoQuality>> qualities,
                                 std::shared_ptr<QZVideoQuality> selected) {
    // List and selection are replaced in one step, so no reader sees a selection from the old
    // list. Nothing checks that the selection is in the list; that is up to the caller.
    std::lock_guard lock(_mutex);
    _qualities = std::move(qualities);
    _selectedQuality = std::move(selected);
}

void QZDownloader::_setFileURL(std::optional<foundation::URL> url) {
    std::lock_guard lock(_mutex);
    _fileURL = std::move(url);
}

// ---- saved form ----------------------------------------------------------

foundation::Dictionary QZDownloader::dictionaryRepresentation() const {
    std::lock_guard lock(_mutex);
    // State, option, priority and error code are saved as raw numbers, so renumbering their
    // enumerators would change the meaning of downloads already saved.
    foundation::Dictionary d{
        {"class", downloaderClassInfo().className},
        {"uuid", _uuid},
        {"url", _url.absoluteString()},
        {"state", static_cast<int>(_state)},
        {"metadata", _metadata.dictionaryRepresentation()},
        {"postprocessingOption", static_cast<int>(_postprocessingOption)},
        {"priority", static_cast<int>(_priority)},
        {"byteCount", static_cast<long long>(_size.byteCount)},
        {"expectedByteCount", static_cast<long long>(_size.expectedByteCount)},
        {"startRequested", _startRequested},
    };
    if (_refererURL) {
        d["refererURL"] = _refererURL->absoluteString();
    }
    if (_error) {
        foundation::Dictionary e{{"code", static_cast<int>(_error->code)},
                                 {"text", _error->text},
                                 {"showsTextWithType", _error->showsTextWithType}};
        if (_error->additionalDebugInformation) {
            e["debug"] = *_error->additionalDebugInformation;
        }
        d["error"] = e;
    }
    if (_fileURL) {
        d["fileURL"] = _fileURL->absoluteString();
    }
    if (_customDestinationFolderURL) {
        d["customDestinationFolderURL"] = _customDestinationFolderURL->absoluteString();
    }
    if (_automaticStopDate) {
        d["automaticStopDate"] = _automaticStopDate->timeIntervalSince1970();
    }
    // Only the selected quality is saved, not the list it came from; a restored download offers
    // just that one.
    if (_selectedQuality) {
        d["selectedQuality"] = _selectedQuality->dictionaryRepresentation();
    }
    return d;
}

std::shared_ptr<QZDownloader> QZDownloader::fromDictionary(const foundation::Dictionary& d) {
    const auto className = stringMember(d, "class");
    const auto url = urlMember(d, "url");
    const auto uuid = stringMember(d, "uuid");
    // Class, address and a non-empty identifier are required. Anything less gives null, as does a
    // class name no longer known, so the caller has to skip such entries.
    if (!className || !url || !uuid || uuid->empty()) {
        return nullptr;
    }
    const QZDownloaderClass* cls = classNamed(*className);
    if (!cls || !cls->make) {
        return nullptr;
    }
    // The object is made with no qualities; the saved choice is put in further down.
    auto downloader = cls->make(*url, QZDownloadQualities::empty());
    if (!downloader) {
        return nullptr;
    }
    // The lock is held until the return, _restore included, so an override must set members
    // directly and not through the locking setters.
    std::lock_guard lock(downloader->_mutex);
    downloader->_uuid = *uuid;
    const auto rawState = integerMember(d, "state").value_or(0);
    // A number outside 0 to 5 must not be cast to a state: a saved 7 becomes preparing.
    downloader->_state = (rawState >= 0 && rawState <= 5) ? static_cast<State>(rawState) : State::preparing;
    if (const auto* m = member(d, "metadata"); m && m->dictionary()) {
        downloader->_metadata = Metadata::fromDictionary(*m->dictionary());
    }
    const auto option = integerMember(d, "postprocessingOption").value_or(0);
    downloader->_postprocessingOption = (option >= 0 && option <= 5)
                                            ? static_cast<PostProcessingOption>(option)
                                            : PostProcessingOption::followPreference;
    const auto priority = integerMember(d, "priority").value_or(0);
    downloader->_priority = Priority::normal;
    // Matching against the list lets only known priorities through; any other number leaves normal
    // in place.
    for (auto p : allPriorities()) {
        if (static_cast<int>(p) == priority) {
            downloader->_priority = p;
        }
    }
    downloader->_size.byteCount = integerMember(d, "byteCount").value_or(0);
    // A missing length becomes -1, unknown, and not 0, which would stand for an empty file.
    downloader->_size.expectedByteCount = integerMember(d, "expectedByteCount").value_or(-1);
    if (const auto* v = member(d, "startRequested")) {
        downloader->_startRequested = v->asBool().value_or(false);
    }
    downloader->_refererURL = urlMember(d, "refererURL");
    if (const auto* e = member(d, "error"); e && e->dictionary()) {
        const auto& ed = *e->dictionary();
        QZError error(QZError::typeFromRaw(integerMember(ed, "code").value_or(0)),
                      stringMember(ed, "text").value_or(""));
        // The flag is touched only if it was saved; otherwise the error keeps what its constructor
        // gave it.
        if (const auto* f = member(ed, "showsTextWithType")) {
            error.showsTextWithType = f->asBool().value_or(true);
        }
        error.additionalDebugInformation = stringMember(ed, "debug");
        downloader->_error = error;
    }
    downloader->_fileURL = urlMember(d, "fileURL");
    downloader->_customDestinationFolderURL = urlMember(d, "customDestinationFolderURL");
    // The number test comes first because the optional is dereferenced below without another
    // check.
    if (const auto* v = member(d, "automaticStopDate"); v && v->isNumber()) {
        downloader->_automaticStopDate = foundation::Date(*v->asDouble());
    }
    if (const auto* q = member(d, "selectedQuality"); q && q->dictionary()) {
        downloader->_selectedQuality = QZVideoQuality::fromDictionary(*q->dictionary());
        downloader->_qualities = {downloader->_selectedQuality};
    }
    // The fraction is not saved but worked out again: 250 of 1,000 bytes gives 0.25. The test
    // keeps out both a division by zero and the unknown length of -1.
    if (downloader->_size.expectedByteCount > 0) {
        downloader->_progress.fraction = static_cast<double>(downloader->_size.byteCount) /
                                         static_cast<double>(downloader->_size.expectedByteCount);
    }
    // Runs last, so that an override finds the common fields already filled in.
    downloader->_restore(d);
    return downloader;
}

// Nothing beyond the common fields to read back here; the whole dictionary is passed so that a
// class with keys of its own can find them.
void QZDownloader::_restore(const foundation::Dictionary&) {}
