#include "metadata_service/KestroMetadataService.h"

#include "metadata_service/QZTagLib.h"

#include <exception>
#include <memory>

namespace {

// The picture step, then the artist step; each opens and saves the file on
// its own, and a failed picture step leaves the artist alone.
bool runSteps(QZTagLib& tagLib, const std::optional<std::string>& artist,
              const std::optional<std::filesystem::path>& coverImage) {
    if (coverImage && !tagLib.addArtworkImageFromImageFileAtURL(*coverImage)) {
        return false;
    }
    return artist ? tagLib.setArtist(*artist) : true;
}

} // namespace

KestroMetadataService::KestroMetadataService(MediaFileLock::WaitObserver onWaitForFile)
    : _onWaitForFile(std::move(onWaitForFile)) {}

void KestroMetadataService::setArtist(const std::optional<std::string>& artist,
                                      const std::optional<std::filesystem::path>& coverImageFromFileAtURL,
                                      const std::filesystem::path& toFileAtURL,
                                      std::function<void(bool)> withReply) {
    QZTagLib tagLib(toFileAtURL);
    bool result = false;
    try {
        // Only a call that will open the media file takes its lock, so a call
        // with nothing to do, or for a file of another kind, never opens it.
        std::unique_ptr<MediaFileLock> lock;
        if ((artist || coverImageFromFileAtURL) &&
            QZTagLib::mediaKindOf(toFileAtURL) != QZTagLib::MediaKind::unsupported) {
            lock = std::make_unique<MediaFileLock>(toFileAtURL, _onWaitForFile);
        }
        result = runSteps(tagLib, artist, coverImageFromFileAtURL);
    } catch (const std::exception&) {
        // Nothing but the answer leaves the service.
        result = false;
    }
    if (withReply) {
        withReply(result);
    }
}
