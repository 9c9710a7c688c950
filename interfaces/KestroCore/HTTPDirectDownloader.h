#pragma once
// The downloader of plain file links: one HTTP(S) file, fetched into a
// partial file beside its destination and renamed when complete, then
// converted when the download's post-processing asks for it.
#include "interfaces/KestroCore/QZDirectTransfer.h"
#include "interfaces/KestroCore/QZDownloader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Process;
}

class QZCompletionJournal;

class HTTPDirectDownloader : public QZDownloader, public QZDirectTransfer::Sink {
public:
    // init(url:qualities:)
    static std::shared_ptr<HTTPDirectDownloader>
    make(const foundation::URL& url, const QZDownloadQualities& qualities = QZDownloadQualities::empty());
    static const QZDownloaderClass& downloaderClass();

    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override { return downloaderClass(); }
    bool prepare(std::shared_ptr<QZVideoQuality> previousSelection) override;
    [[nodiscard]] std::string downloadDebugInfo() const override;
    [[nodiscard]] foundation::Dictionary dictionaryRepresentation() const override;
    // A transfer cut off by a quit continues from its partial file at the
    // next start; a conversion cut off does not.
    [[nodiscard]] bool resumesAfterQuit() const override;

    // The Cookie header the link came with (from the browser extension). It
    // goes only to the link's own origin and is never saved with the queue
    // or written to the log.
    void setCookieHeader(std::optional<std::string> cookieHeader);
    [[nodiscard]] bool hasCookieHeader() const;
    // Where the partial file is while the download is unfinished.
    [[nodiscard]] std::optional<std::filesystem::path> partialFilePath() const;
    // A running transfer takes a changed speed limit (none: no limit) at
    // once; later transfers read the setting when they start.
    void applySpeedLimit(std::optional<std::int64_t> bytesPerSecond);

    // QZDirectTransfer::Sink
    void transferDidReceiveResponse(const QZDirectTransfer::Response& response) override;
    void transferDidProgress(std::int64_t bytes, std::int64_t expected, double bytesPerSecond) override;
    void transferDidEnd(const QZDirectTransfer::Outcome& outcome) override;

protected:
    HTTPDirectDownloader(foundation::URL url, const QZDownloadQualities& qualities,
                         std::optional<std::string> uuid = std::nullopt);

    void _beginTransfer() override;
    void _cancelTransfer(bool keepPartialData) override;
    void _discardPartialData() override;
    void _restore(const foundation::Dictionary& d) override;

private:
    friend class QZDownloader;
    friend class QZDownloadsController;
    // Restore: a download whose complete file was renamed into place after
    // the queue was last saved (its partial file gone, the journal naming
    // a file of the recorded size) is finished with that file.
    bool _adoptFinishedFile(QZCompletionJournal& journal);
    void _startJob();
    // The partial file of an earlier download of the same link into the same
    // folder that failed, moved to this download's partial name: a link
    // pasted again continues from those bytes. Main thread.
    std::optional<std::filesystem::path> _takeOverEarlierPartialFile(const std::filesystem::path& folder);
    void _handleOutcome(const QZDirectTransfer::Outcome& outcome);
    void _postprocess(const std::filesystem::path& file, const std::string& contentType);
    [[nodiscard]] std::string _progressText(std::int64_t bytes, std::int64_t expected, double speed) const;

    std::optional<std::string> _cookieHeader;
    std::optional<std::filesystem::path> _partialPath;
    std::optional<std::string> _validator;
    std::optional<std::string> _suggestedFileName;
    std::string _contentType;
    std::shared_ptr<QZDirectTransfer> _job;
    bool _beginWhenJobEnds = false;
    std::shared_ptr<foundation::Process> _converter;
    bool _conversionCancelled = false;
    bool _progressPosted = false;
};
