#pragma once
// The client side of the metadata service: a proxy that sends the protocol's
// one call over the service's socket and hands back its answer. Calls are
// synchronous; the reply runs on the calling thread before setArtist returns.
#include "metadata_service/KestroMetadataServiceProtocol.h"

#include <filesystem>
#include <string>

class KestroMetadataServiceClient final : public KestroMetadataServiceProtocol {
public:
    // The service's socket in the user's runtime folder.
    [[nodiscard]] static std::filesystem::path defaultSocketPath();

    explicit KestroMetadataServiceClient(std::filesystem::path socketPath = defaultSocketPath());
    ~KestroMetadataServiceClient() override;

    // Relative paths are taken from the current folder. When the service
    // cannot be reached or closes the connection without an answer, the reply
    // is false and lastError() says why; the next call connects again.
    void setArtist(const std::optional<std::string>& artist,
                   const std::optional<std::filesystem::path>& coverImageFromFileAtURL,
                   const std::filesystem::path& toFileAtURL, std::function<void(bool)> withReply) override;

    [[nodiscard]] const std::string& lastError() const { return _lastError; }

    KestroMetadataServiceClient(const KestroMetadataServiceClient&) = delete;
    KestroMetadataServiceClient& operator=(const KestroMetadataServiceClient&) = delete;

private:
    bool _connect();
    void _disconnect();
    bool _call(const std::string& frame);

    std::filesystem::path _socketPath;
    int _socket = -1;
    std::string _lastError;
};
