#pragma once
// The object exported on every accepted connection: runs one call of the
// protocol from start to end and answers it once.
#include "metadata_service/KestroMetadataServiceProtocol.h"
#include "metadata_service/MediaFileLock.h"

class KestroMetadataService final : public KestroMetadataServiceProtocol {
public:
    // `onWaitForFile` is told when a call waits for another call on the same
    // media file to end (tests).
    explicit KestroMetadataService(MediaFileLock::WaitObserver onWaitForFile = {});

    void setArtist(const std::optional<std::string>& artist,
                   const std::optional<std::filesystem::path>& coverImageFromFileAtURL,
                   const std::filesystem::path& toFileAtURL, std::function<void(bool)> withReply) override;

private:
    MediaFileLock::WaitObserver _onWaitForFile;
};
