#include "app/src/ui/util/intake/QZURLToImport.h"

#include "app/src/ui/util/intake/QZIntakeLogging.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
#include "interfaces/KestroCore/QZEngineSettings.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// Images that people list by hand: they are plain files even where the
// engine's own test for direct files does not say so.
constexpr std::array<std::string_view, 7> kImageExtensions{"jpeg", "jpg", "png", "gif", "svg", "tif", "tiff"};

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isImageLink(const foundation::URL& url) {
    const auto extension = lowercased(url.pathExtension());
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

// A link the rule can only judge by the server's answer.
bool needsServer(const foundation::URL& url) {
    const auto scheme = lowercased(url.scheme().value_or(""));
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    if (QZDownloader::downloaderClass(url) || QZPathUtilities::hasDirectFileExtension(url)) {
        return false;
    }
    return !CustomIntegrationRegistry::shared()->downloader(url);
}

std::shared_ptr<QZDownloader> claimingDownloader(const foundation::URL& url) {
    if (const auto* site = QZDownloader::downloaderClass(url); site && site->make) {
        return site->make(url, QZDownloadQualities::empty());
    }
    if (auto integration = CustomIntegrationRegistry::shared()->downloader(url)) {
        return integration;
    }
    if (QZPathUtilities::isDirectFile(url) || isImageLink(url)) {
        return HTTPDirectDownloader::make(url, QZDownloadQualities::empty());
    }
    return nullptr;
}

// The download folder itself, or a folder inside the home folder with no
// hidden folder (".ssh", ".config/autostart") between the two: a list file
// may come from anyone, and anything else would let it drop files where
// programs pick them up.
bool isAllowedDestination(const std::filesystem::path& folder) {
    std::error_code error;
    const auto downloads = std::filesystem::canonical(qzsettings::downloadFolder(), error);
    if (!error && folder == downloads) {
        return true;
    }
    const auto home = std::filesystem::canonical(foundation::folders::home(), error);
    if (error) {
        return false;
    }
    const auto inside = folder.lexically_relative(home);
    if (inside.empty() || inside == ".") {
        return false;
    }
    for (const auto& component : inside) {
        const auto& name = component.native();
        if (name.empty() || name.front() == '.') {
            return false; // hidden, or ".." out of the home folder
        }
    }
    return true;
}

} // namespace

std::optional<foundation::URL> QZURLToImport::destinationFolderURL() const {
    if (!customPath || customPath->empty()) {
        return std::nullopt;
    }
    const std::filesystem::path written(*customPath);
    std::error_code error;
    if (written.is_absolute() && std::filesystem::is_directory(written, error)) {
        // Where the folder really is, links followed: a link in the home
        // folder may lead anywhere.
        const auto folder = std::filesystem::canonical(written, error);
        if (!error && isAllowedDestination(folder)) {
            return foundation::URL::fileURL(folder, true);
        }
    }
    QZLog("Ignoring the download folder \"" + *customPath + "\" of " + QZRedactedURLString(url) +
          ": only the download folder or a folder in the home folder that no hidden folder leads to can be "
          "used.");
    return std::nullopt;
}

std::shared_ptr<QZDownloader> QZURLToImport::_downloader() const {
    auto downloader = claimingDownloader(url);
    if (!downloader) {
        return nullptr;
    }
    auto metadata = downloader->metadata();
    metadata.title = title;
    metadata.hasCustomTitle = true;
    downloader->setMetadata(metadata);
    if (auto folder = destinationFolderURL()) {
        downloader->setCustomDestinationFolderURL(*folder);
    }
    return downloader;
}

bool QZImportsNeedServers(const std::vector<QZURLToImport>& imports) {
    return std::any_of(imports.begin(), imports.end(),
                       [](const QZURLToImport& entry) { return needsServer(entry.url); });
}

QZImportedLinks QZDownloadersForImports(const std::vector<QZURLToImport>& imports) {
    QZImportedLinks result;
    for (const auto& entry : imports) {
        if (auto downloader = entry._downloader()) {
            result.downloaders.push_back(std::move(downloader));
        } else {
            result.skipped.push_back(entry);
        }
    }
    return result;
}
