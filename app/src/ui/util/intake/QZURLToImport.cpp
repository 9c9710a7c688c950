#include "app/src/ui/util/intake/QZURLToImport.h"

#include "app/src/ui/util/intake/QZIntakeLogging.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/HTTPDirectDownloader.h"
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

} // namespace

std::optional<foundation::URL> QZURLToImport::destinationFolderURL() const {
    if (!customPath || customPath->empty()) {
        return std::nullopt;
    }
    std::string written = *customPath;
    if (written == "~" || written.starts_with("~/")) {
        written =
            (foundation::folders::home() / written.substr(std::min<std::size_t>(written.size(), 2))).string();
    }
    const std::filesystem::path folder(written);
    std::error_code error;
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error)) {
        QZLog("Ignoring the download folder \"" + *customPath + "\" of " + QZRedactedURLString(url) +
              ": it is not an existing folder given by an absolute path.");
        return std::nullopt;
    }
    return foundation::URL::fileURL(folder.lexically_normal(), true);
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
