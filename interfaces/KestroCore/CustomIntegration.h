#pragma once
// Custom integrations: small rules users write or install that teach the
// engine a site (a URL regex plus either a JavaScript snippet or a pattern
// for the resources a page loads), and the registry that keeps them in
// Application Support and asks them, in order, whether they claim a link.
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/QZCore/QZUpdateChecker.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CustomIntegration final {
public:
    enum class ExecutionType : std::uint8_t { javaScript = 0, resourceDetection = 1 };
    enum class ResourceDetectionMatching : std::uint8_t { url = 0, contentType = 1 };
    enum class ResourceDetectionScope : std::uint8_t { media = 0, allResources = 1, firstMatch = 2 };
    [[nodiscard]] static const std::vector<ExecutionType>& allExecutionTypes();
    [[nodiscard]] static const std::vector<ResourceDetectionMatching>& allMatchings();
    [[nodiscard]] static const std::vector<ResourceDetectionScope>& allScopes();
    [[nodiscard]] static std::string label(ExecutionType value);
    [[nodiscard]] static std::string label(ResourceDetectionMatching value);
    [[nodiscard]] static std::string label(ResourceDetectionScope value);

    // The console of the integrations: lines they and the engine wrote, newest last.
    class Log final {
    public:
        static std::shared_ptr<Log> shared();
        void append(std::string line);
        [[nodiscard]] std::vector<std::string> lines() const;
        void clear();
        // Called on the main thread after every change.
        void setChangeHandler(std::function<void()> handler);

    private:
        mutable std::mutex _mutex;
        std::vector<std::string> _lines;
        std::function<void()> _handler;
    };

    std::string identifier; // a UUID string
    std::string name;
    std::string urlRegex;
    ExecutionType executionType = ExecutionType::javaScript;
    std::string code;
    double postLoadDelay = 0;
    std::string resourceDetectionMatch;
    ResourceDetectionMatching resourceDetectionMatching = ResourceDetectionMatching::url;
    ResourceDetectionScope resourceDetectionScope = ResourceDetectionScope::media;
    int matchedResourceConnectionLimit = 0; // 0: no limit
    QZUpdateChecker::Version version{1, 0, 0};
    bool isFromOnlineRegistry = false;

    // A new integration with a fresh identifier and no rules.
    static std::shared_ptr<CustomIntegration> make();
    // The document form (a property-list dictionary with text keys).
    [[nodiscard]] foundation::Dictionary dictionaryRepresentation() const;
    // Nothing when the dictionary has no identifier or no name.
    [[nodiscard]] static std::shared_ptr<CustomIntegration> fromDictionary(const foundation::Dictionary& d);

    // Whether the URL regex matches the link (case-insensitive, under the
    // regular expressions' time limit; a bad pattern matches nothing).
    [[nodiscard]] bool canHandleURL(const foundation::URL& url) const;
};

// Downloaders made by a custom integration (the thumbnail shows the name).
class CustomIntegrationDownloadable {
public:
    virtual ~CustomIntegrationDownloadable() = default;
    [[nodiscard]] virtual std::string integrationName() const = 0;
};

class CustomIntegrationRegistry final {
public:
    // Kept in <Application Support>/Kestro/CustomIntegrations.plist.
    static std::shared_ptr<CustomIntegrationRegistry> shared();
    // A registry over another file (tests).
    static std::shared_ptr<CustomIntegrationRegistry> make(std::filesystem::path file);

    [[nodiscard]] std::vector<std::shared_ptr<CustomIntegration>> availableIntegrations() const;
    [[nodiscard]] std::shared_ptr<CustomIntegration> integration(const std::string& identifier) const;
    // Adds a new empty integration and answers it.
    std::shared_ptr<CustomIntegration> addIntegration();
    // Reads a document (an XML or binary property list); nothing when it
    // cannot be read. An integration with the identifier of one already
    // present replaces it.
    std::shared_ptr<CustomIntegration> importIntegration(const foundation::URL& file);
    void importIntegration(const std::shared_ptr<CustomIntegration>& integration);
    void removeIntegration(const std::shared_ptr<CustomIntegration>& integration);
    // Replaces the integration that has the same identifier (or adds it).
    void replaceIntegration(const std::shared_ptr<CustomIntegration>& integration);
    // Writes the file; false when it could not be written (logged).
    bool save() const;

    // The first integration, in list order, whose URL regex claims the link,
    // as a downloader for it; nothing when none does.
    [[nodiscard]] std::shared_ptr<QZDownloader> downloader(const foundation::URL& url) const;

    [[nodiscard]] const std::filesystem::path& file() const { return _file; }

private:
    explicit CustomIntegrationRegistry(std::filesystem::path file);
    void load();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<CustomIntegration>> _integrations;
};

// The downloader of a link a custom integration claimed. Running the
// integration's script or resource rules needs the guided-extraction
// browser, which this system does not have yet: preparing ends with the
// "needs guided extraction" error, so the user can open the page there.
class CustomIntegrationDownloader final : public QZDownloader, public CustomIntegrationDownloadable {
public:
    static std::shared_ptr<CustomIntegrationDownloader> make(const foundation::URL& url,
                                                             std::shared_ptr<CustomIntegration> integration);
    static const QZDownloaderClass& downloaderClass();

    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override { return downloaderClass(); }
    [[nodiscard]] std::string integrationName() const override;
    [[nodiscard]] bool producesFile() const override { return false; }
    bool prepare(std::shared_ptr<QZVideoQuality> previousSelection) override;
    [[nodiscard]] foundation::Dictionary dictionaryRepresentation() const override;

protected:
    void _beginTransfer() override;
    void _cancelTransfer(bool) override {}
    void _restore(const foundation::Dictionary& d) override;

private:
    CustomIntegrationDownloader(foundation::URL url, std::shared_ptr<CustomIntegration> integration);
    std::shared_ptr<CustomIntegration> _integration;
    std::string _integrationName;
};
