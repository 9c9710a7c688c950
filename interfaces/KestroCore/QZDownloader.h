#pragma once
// One download of the engine's queue. The application reads every member
// whenever it redraws and writes the user's choices (quality, post-processing,
// priority, destination, title) straight into it; the engine reports each
// change through the downloads controller's delegate on the main thread.
//
// Members may be read from any thread (each read takes the downloader's lock
// and returns a copy); start/pause/resume/stop/restart may be called from any
// thread; prepare(previousSelection:) blocks and belongs on a background queue.
#include "interfaces/KestroCore/QZDownloaderOption.h"
#include "interfaces/KestroCore/QZError.h"
#include "interfaces/KestroCore/QZVideoQuality.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QZDownloader;
class QZDownloadsController;
class QZMorphelPreset;

// What the engine knows about one kind of downloader without an instance
// (a "downloader class"): its name in the saved queue, the site it serves,
// whether it claims a link, how to make one, and its per-site options.
struct QZDownloaderClass {
    std::string className;
    std::string siteName;
    // The direct-file class (or one built on it).
    bool isDirectFile = false;
    bool suppressesGuidedExtractionWarning = false;
    std::function<bool(const foundation::URL&)> canHandle;
    // init(url:qualities:)
    std::function<std::shared_ptr<QZDownloader>(const foundation::URL&, const QZDownloadQualities&)> make;
    std::function<std::vector<QZDownloaderOption>()> options;
};

class QZDownloader : public std::enable_shared_from_this<QZDownloader> {
public:
    // One byte: 0 preparing, 1 waiting to start, 2 paused, 3 downloading,
    // 4 a later running phase (post-processing), 5 finished with or without
    // an error.
    enum class State : std::uint8_t {
        preparing = 0,
        waitingToStart = 1,
        paused = 2,
        downloading = 3,
        processing = 4,
        finished = 5,
    };
    [[nodiscard]] static std::string name(State state);

    // The first priority (-100) is never started automatically.
    enum class Priority : int { manualStart = -100, low = -10, normal = 0, high = 10 };
    [[nodiscard]] static const std::vector<Priority>& allPriorities(); // Priority.allCases, menu order
    [[nodiscard]] static std::string localizedName(Priority priority);

    // One byte: 0 follow the global preference, 1 none, 2 MP4, 3 audio only,
    // 4 the media converter, 5 a custom command.
    enum class PostProcessingOption : std::uint8_t {
        followPreference = 0,
        none = 1,
        mp4 = 2,
        audio = 3,
        morphel = 4,
        custom = 5,
    };
    [[nodiscard]] static const std::vector<PostProcessingOption>& allOptions(); // menu order
    [[nodiscard]] static std::string localizedName(PostProcessingOption option);

    using AnyOption = QZDownloaderOption;

    struct PlaylistInfo {
        std::string title;
        int index = 0; // 1-based position of this item
        int count = 0;
        bool operator==(const PlaylistInfo&) const = default;
    };

    // A value: read it, change it, write it back with setMetadata().
    struct Metadata {
        std::optional<std::string> title;
        // The title was supplied by the user (imported list, rename) and is
        // not replaced by what the server says.
        bool hasCustomTitle = false;
        bool titleWasEdited = false;
        std::optional<foundation::Data> previewImage; // encoded image bytes
        std::optional<foundation::URL> previewImageURL;
        std::optional<double> duration; // seconds
        std::optional<std::string> artist;
        std::optional<std::string> showName;
        std::optional<PlaylistInfo> playlist;

        // Fetches the image at previewImageURL (http or https, at most 16 MB,
        // only an image content type counts) and hands its bytes, or nothing,
        // to the completion on the main thread.
        void loadPreviewImage(std::function<void(std::optional<foundation::Data>)> completion) const;
        // Text keys to values, as "Save Metadata JSON..." writes them.
        [[nodiscard]] foundation::Dictionary dictionaryRepresentation() const;
        [[nodiscard]] static Metadata fromDictionary(const foundation::Dictionary& d);
        bool operator==(const Metadata&) const = default;
    };

    struct Progress {
        std::string text;
        double fraction = 0;
        bool operator==(const Progress&) const = default;
    };

    struct SizeInformation {
        std::int64_t byteCount = 0;
        std::int64_t expectedByteCount = -1; // -1 while the total is unknown
        // "12.3 MB" (the total), or the bytes so far when the total is unknown.
        [[nodiscard]] std::string totalSizeString() const;
        bool operator==(const SizeInformation&) const = default;
    };

    virtual ~QZDownloader();
    QZDownloader(const QZDownloader&) = delete;
    QZDownloader& operator=(const QZDownloader&) = delete;

    // Classes. downloaderClass(for:) answers the built-in site that claims the
    // link, or nothing (direct files are not a site: QZPathUtilities decides).
    [[nodiscard]] static const QZDownloaderClass* downloaderClass(const foundation::URL& url);
    [[nodiscard]] static std::vector<const QZDownloaderClass*> availableDownloaders();
    [[nodiscard]] static std::vector<const QZDownloaderClass*> availableExtractors();
    // Site classes that tests add after the built-in ones (none: back to those alone).
    static void setAdditionalDownloadersForTesting(std::vector<const QZDownloaderClass*> classes);
    // The class saved under `className` in the queue file.
    [[nodiscard]] static const QZDownloaderClass* classNamed(std::string_view className);
    // Checks the engine's own invariants (file-name reduction, formats, the
    // classes' tables); logs and answers false on the first failure.
    static bool performSelfTest();

    [[nodiscard]] virtual const QZDownloaderClass& downloaderClassInfo() const = 0;
    [[nodiscard]] std::string siteName() const { return downloaderClassInfo().siteName; }

    // Identity and links.
    [[nodiscard]] const std::string& uuid() const { return _uuid; }
    [[nodiscard]] const foundation::URL& url() const { return _url; }
    [[nodiscard]] std::optional<foundation::URL> refererURL() const;
    void setRefererURL(std::optional<foundation::URL> url);

    [[nodiscard]] State state() const;
    [[nodiscard]] std::optional<QZError> error() const;
    [[nodiscard]] Metadata metadata() const;
    void setMetadata(Metadata metadata);
    [[nodiscard]] Progress progress() const;
    [[nodiscard]] SizeInformation sizeInformation() const;
    // Bytes per second right now (0 unless it is downloading).
    [[nodiscard]] double currentBytesPerSecond() const;

    // Where the file is (once finished) or will be.
    [[nodiscard]] std::optional<foundation::URL> fileURL() const;
    [[nodiscard]] bool hasFileURL() const { return fileURL().has_value(); }
    // The download writes a file of its own.
    [[nodiscard]] virtual bool producesFile() const { return true; }
    // A quit now (its state saved with the queue) loses nothing: it goes on
    // at the next start from what it has.
    [[nodiscard]] virtual bool resumesAfterQuit() const { return false; }
    // The extension of the file it produces, lower-case ("" when unknown).
    [[nodiscard]] std::string fileNamePathExtension() const;

    // Choices.
    [[nodiscard]] std::vector<std::shared_ptr<QZVideoQuality>> qualities() const;
    [[nodiscard]] std::shared_ptr<QZVideoQuality> selectedQuality() const;
    void setSelectedQuality(std::shared_ptr<QZVideoQuality> quality);
    [[nodiscard]] std::shared_ptr<QZVideoQuality> qualityForQuickLook() const;
    [[nodiscard]] std::vector<std::shared_ptr<QZSubtitleQuality>> subtitleQualities() const;
    [[nodiscard]] std::shared_ptr<QZSubtitleQuality> selectedSubtitleQuality() const;
    void setSelectedSubtitleQuality(std::shared_ptr<QZSubtitleQuality> quality);
    [[nodiscard]] PostProcessingOption postprocessingOption() const;
    void setPostprocessingOption(PostProcessingOption option);
    [[nodiscard]] std::shared_ptr<QZMorphelPreset> morphelPreset() const;
    void setMorphelPreset(std::shared_ptr<QZMorphelPreset> preset);
    [[nodiscard]] Priority priority() const;
    void setPriority(Priority priority);
    [[nodiscard]] std::optional<foundation::URL> customDestinationFolderURL() const;
    void setCustomDestinationFolderURL(std::optional<foundation::URL> folder);
    // A live recording stops by itself at this date.
    [[nodiscard]] std::optional<foundation::Date> automaticStopDate() const;
    void setAutomaticStopDate(std::optional<foundation::Date> date);

    // Operations. Each one does nothing in a state it does not apply to.
    void start();  // 1 -> queued to start (at once when a slot is free)
    void pause();  // 3 -> 2, keeping what was downloaded
    void resume(); // 2 -> queued to start, continuing where it stopped
    void stop();   // 0..4 -> 5, cancelled (13)
    // Any state: prepares again on a background queue and starts.
    void restart();
    // Finds what the link offers and moves the download to waiting (1); on
    // failure it ends the download with an error. Blocks; answers whether the
    // download can now start.
    virtual bool prepare(std::shared_ptr<QZVideoQuality> previousSelection);

    // Writes the preview image as JPEG; the completion may run on any thread.
    void writeThumbnailJPEG(const foundation::URL& file,
                            std::function<void(std::optional<foundation::Error>)> completionHandler) const;
    // Saves the selected subtitle track; throws foundation::Error.
    virtual foundation::URL downloadSubtitlesToFile(const foundation::URL& file);
    // Saves one track and tells the user the outcome itself.
    virtual void downloadSubtitlesWithUIFeedback(const std::shared_ptr<QZSubtitleQuality>& quality,
                                                 const foundation::URL& file);

    // "<HTTPDirectDownloader 1F2E...>": the standard description.
    [[nodiscard]] std::string description() const;
    // Lines for problem reports (never holds cookies or other secrets).
    [[nodiscard]] virtual std::string downloadDebugInfo() const;

    // The saved-queue form. Subclasses add their own keys.
    [[nodiscard]] virtual foundation::Dictionary dictionaryRepresentation() const;
    // Makes the downloader saved in `d`; nothing for an unknown class or a
    // record without a usable link.
    [[nodiscard]] static std::shared_ptr<QZDownloader> fromDictionary(const foundation::Dictionary& d);

protected:
    explicit QZDownloader(foundation::URL url,
                          const QZDownloadQualities& qualities = QZDownloadQualities::empty(),
                          std::optional<std::string> uuid = std::nullopt);

    // The controller calls this when the download gets a slot (main thread).
    virtual void _beginTransfer() = 0;
    // Stops whatever runs for this download. `keepPartialData` is true for a
    // pause; otherwise the partial data goes unless the user keeps files of
    // failed downloads.
    virtual void _cancelTransfer(bool keepPartialData) = 0;
    // Removal from the queue: what was downloaded so far goes (or, when the
    // user keeps files of failed downloads, stays as a visible file). The
    // transfer has been stopped before.
    virtual void _discardPartialData() {}
    // Reads the subclass's own keys of the saved form; called with the lock held.
    virtual void _restore(const foundation::Dictionary& d);

    // State changes, each reported to the delegate on the main thread.
    void _setState(State state);
    // Moves to `to` only while the state is still `from` (a stop may have
    // come first); answers whether it moved.
    bool _moveState(State from, State to);
    void _finish(std::optional<QZError> error);
    void _setProgress(Progress progress, SizeInformation size, double bytesPerSecond = 0);
    void _setQualities(std::vector<std::shared_ptr<QZVideoQuality>> qualities,
                       std::shared_ptr<QZVideoQuality> selected);
    void _setFileURL(std::optional<foundation::URL> url);
    void _setError(std::optional<QZError> error);
    // Updates the title unless the user gave one.
    void _setSuggestedTitle(const std::string& title);
    [[nodiscard]] std::shared_ptr<QZDownloadsController> _controller() const;
    // Reports the current progress to the delegate soon; reports that come
    // faster than the main thread takes them are folded into one.
    void _notifyProgress();
    // Whether a start was asked for (by the user, a restart or a restore).
    [[nodiscard]] bool _isStartRequested() const;

    mutable std::mutex _mutex;

private:
    friend class QZDownloadsController;
    void _attach(const std::shared_ptr<QZDownloadsController>& controller);
    void _detach();
    void _setStartRequested(bool requested);
    void _notifyMetadata();
    void _progressDelivered();

    std::string _uuid;
    const foundation::URL _url;
    std::weak_ptr<QZDownloadsController> _owner;
    std::optional<foundation::URL> _refererURL;
    State _state = State::preparing;
    std::optional<QZError> _error;
    Metadata _metadata;
    Progress _progress;
    SizeInformation _size;
    double _bytesPerSecond = 0;
    std::optional<foundation::URL> _fileURL;
    std::vector<std::shared_ptr<QZVideoQuality>> _qualities;
    std::shared_ptr<QZVideoQuality> _selectedQuality;
    std::vector<std::shared_ptr<QZSubtitleQuality>> _subtitleQualities;
    std::shared_ptr<QZSubtitleQuality> _selectedSubtitleQuality;
    PostProcessingOption _postprocessingOption = PostProcessingOption::followPreference;
    std::shared_ptr<QZMorphelPreset> _morphelPreset;
    Priority _priority = Priority::normal;
    std::optional<foundation::URL> _customDestinationFolderURL;
    std::optional<foundation::Date> _automaticStopDate;
    bool _startRequested = false;
    bool _progressPending = false;
};
