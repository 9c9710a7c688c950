/*
 * Turns what a pasteboard holds into links and passes them through one gate to the intake engine.
 * _extract() picks a single source, the URL before the plain string, and a file URL is then read
 * according to its extension. Links go on to processURLs(), which may refuse them, while link-list
 * files queue their downloaders during extraction and skip that gate. The only state kept here is
 * a pair of function slots that can stand in for the link detector and the site warnings.
 */
#include "app/src/ui/util/intake/QZDragOperationProcessor.h"
#include "platform/foundation/UTF8.h"

#include "app/src/ui/guided_extraction/SiteWarningView.h"
#include "app/src/ui/util/intake/QZIntakeEngine.h"
#include "app/src/ui/util/intake/QZIntakeLogging.h"
#include "app/src/ui/util/intake/QZLinkListParser.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZMessageCenter.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Alert.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LinkDetector.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kWebLocSuffix = ".webloc";
constexpr const char* kWebLocURLKey = "URL";
// NSCoderInvalidValueError: the file holds a value of the wrong kind.
constexpr long kCoderInvalidValueError = 4866;

// An empty function in this slot means the platform's detector is used. It is handed out by
// reference so that the setter and detectLinks() work on the same object.
QZDragOperationProcessor::LinkDetection& linkDetection() {
    static QZDragOperationProcessor::LinkDetection detection;
    return detection;
}

QZDragOperationProcessor::SiteWarnings& siteWarnings() {
    static QZDragOperationProcessor::SiteWarnings warnings;
    return warnings;
}

void showSiteWarnings(const std::vector<foundation::URL>& links) {
    if (auto& replaced = siteWarnings()) {
        replaced(links);
        return;
    }
    SiteWarningView::showIfNecessary(links);
}

std::variant<std::vector<foundation::URL>, foundation::Error> detectLinks(const std::string& text) {
    if (auto& replaced = linkDetection()) {
        return replaced(text);
    }
    return foundation::LinkDetector::urls(text);
}

// The platform's reading of a text file: UTF-8, a byte-order mark dropped.
std::optional<std::string> readTextFile(const std::filesystem::path& path) {
    std::error_code error;
    // The size is checked before the contents are loaded, so an oversized file never reaches
    // memory. A file of exactly 64 MiB (67,108,864 bytes) still passes.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > QZDragOperationProcessor::kMaximumTextFileSize) {
        return std::nullopt;
    }
    auto bytes = foundation::FileManager::defaultManager().contents(path);
    if (!bytes) {
        return std::nullopt;
    }
    std::string text(bytes->begin(), bytes->end());
    // The mark takes three bytes. A file holding nothing else becomes an empty text, which still
    // counts as readable.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    if (!foundation::isValidUTF8(text)) {
        return std::nullopt;
    }
    return text;
}

} // namespace

// MARK: - Dragged types

std::vector<std::string> QZDragOperationProcessor::acceptedDraggedTypes() {
    return {kURLPasteboardType, appkit::PasteboardType::string};
}

appkit::DragOperation QZDragOperationProcessor::dragOperation(const appkit::Pasteboard& pasteboard) {
    // This only asks whether there is something to read, not whether it holds a link. Text without
    // one is therefore shown as a copy, and handlePasteboardContent() answers false after the
    // drop.
    if (pasteboard.hasType(appkit::PasteboardType::string) || pasteboard.url()) {
        return appkit::DragOperation::copy;
    }
    return appkit::DragOperation::none;
}

// MARK: - Pasteboards

bool QZDragOperationProcessor::handlePasteboardContent(appkit::Pasteboard& pasteboard) const {
    QZLog("Processing " + pasteboard.description());
    const auto extraction = _extract(pasteboard);
    if (!extraction.links.empty()) {
        QZLog("Found " + std::to_string(extraction.links.size()) +
              " URLs: " + QZRedactedURLListString(extraction.links));
        const bool taken = processURLs(extraction.links);
        // Imported lists were queued during extraction and a refusal at the gate does not take
        // them back, so they count as success by themselves.
        return taken || extraction.importedDownloaders > 0;
    }
    if (extraction.importedDownloaders > 0) {
        // The lists queued their downloads themselves: the drop did something.
        QZLog("Queued " + std::to_string(extraction.importedDownloaders) + " downloads from link lists.");
        return true;
    }
    // A list that was read but gave no downloaders ends here too, since its import count stays 0.
    const auto types = pasteboard.types();
    QZLog("Found nothing. " + (types.empty() ? std::string("nil") : QZLoggableNameList(types)));
    for (const auto& type : types) {
        QZLog("\t" + type + ": " + QZLoggableSize(pasteboard, type));
    }
    return false;
}

std::optional<std::vector<foundation::URL>>
QZDragOperationProcessor::extractURLs(appkit::Pasteboard& pasteboard) const {
    auto extraction = _extract(pasteboard);
    // Only links count here. A pasteboard with nothing but a link list answers nothing although
    // its downloads have been queued, and the gate is not consulted on this path.
    if (extraction.links.empty()) {
        return std::nullopt;
    }
    return std::move(extraction.links);
}

// Extraction has effects: running it twice over the same link-list file hands its downloaders to
// the engine twice.
QZDragOperationProcessor::Extraction
QZDragOperationProcessor::_extract(appkit::Pasteboard& pasteboard) const {
    Extraction extraction;
    const auto string = pasteboard.string(appkit::PasteboardType::string);
    // The platform reads only the first dragged item's URL.
    const auto url = pasteboard.url();
    std::vector<std::string> linkStrings;
    std::vector<std::string> filePaths;
    // The URL lands in exactly one of the two lists, so the branches below never mix a web link
    // with a file.
    if (url) {
        if (url->isFileURL()) {
            filePaths.push_back(url->filePath().string());
        } else {
            linkStrings.push_back(url->absoluteString());
        }
    }
    if (linkStrings.empty() && filePaths.empty() && (!string || string->empty())) {
        return extraction;
    }
    // The string is read only when there is no URL. A dragged link that also carries its address
    // as text thus gives one link, not two.
    if (!linkStrings.empty()) {
        for (const auto& text : linkStrings) {
            if (auto link = text.empty() ? std::nullopt : foundation::URL::make(text)) {
                extraction.links.push_back(std::move(*link));
            }
        }
    } else if (!filePaths.empty()) {
        for (const auto& path : filePaths) {
            _appendLinksOfFile(path, extraction);
        }
    } else {
        _appendLinksOfString(*string, extraction.links);
    }
    return extraction;
}

void QZDragOperationProcessor::_appendLinksOfFile(const std::string& path, Extraction& extraction) const {
    const auto file = foundation::URL::fileURL(path);
    if (path.ends_with(kWebLocSuffix)) {
        if (auto link = _urlInWebLoc(file)) {
            extraction.links.push_back(std::move(*link));
        }
        // Each recognised kind returns even when it gave nothing. Falling through would scan a
        // property list or a link list again as plain text, and a list's links would then be
        // queued a second time through the gate.
        return;
    }
    if (QZLinkListParser::isLinkListFile(file)) {
        // Lists carry titles and folders that plain links cannot, so their
        // downloaders go to the queue directly instead of through the gate.
        if (auto downloaders = QZDownloadersFromLinkListFile(file)) {
            QZIntakeEngine::shared().addDownloaders(*downloaders);
            extraction.importedDownloaders += downloaders->size();
        }
        return;
    }
    if (auto links = linksInTextFile(path)) {
        extraction.links.insert(extraction.links.end(), links->begin(), links->end());
    }
}

std::optional<std::vector<foundation::URL>>
QZDragOperationProcessor::linksInTextFile(const std::filesystem::path& path) {
    auto text = readTextFile(path);
    if (!text) {
        return std::nullopt;
    }
    // A readable text without links gives an empty vector; nothing at all is kept for a file that
    // could not be read.
    return allURLs(*text);
}

void QZDragOperationProcessor::_appendLinksOfString(std::string text, std::vector<foundation::URL>& links) {
    // In UTF-8 a first byte of 0x80 or more starts a non-ASCII character. The cast matters where
    // char is signed, as the comparison would never hold there. For a bullet (three bytes), a
    // space and a link, find() gives 4 and four bytes are cut. Text without "http" is left whole.
    if (!text.empty() && static_cast<unsigned char>(text.front()) >= 0x80) {
        // A bullet, arrow or symbol pasted in front of a link.
        if (const auto start = text.find("http"); start != std::string::npos) {
            text.erase(0, start);
        }
    }
    auto detected = detectLinks(text);
    if (auto* found = std::get_if<std::vector<foundation::URL>>(&detected)) {
        links.insert(links.end(), found->begin(), found->end());
        // An empty result from a working detector is final. The attempts below serve only a
        // detector that reported an error.
        return;
    }
    QZLog("Failed to use data detector: " + std::get<foundation::Error>(detected).description);
    // The whole text is tried as one URL first, and only if that does not parse is it searched for
    // URLs inside.
    if (auto whole = foundation::URL::make(text)) {
        links.push_back(std::move(*whole));
        return;
    }
    auto found = allURLs(text);
    links.insert(links.end(), found.begin(), found.end());
}

std::optional<foundation::URL> QZDragOperationProcessor::_urlInWebLoc(const foundation::URL& file) const {
    foundation::Value root;
    // A missing file and a root of the wrong kind are thrown as errors so that both end in the one
    // handler below, with a log line and no link.
    try {
        auto bytes = foundation::FileManager::defaultManager().contents(file.filePath());
        if (!bytes) {
            throw foundation::Error(foundation::kCocoaErrorDomain, 260,
                                    "The file “" + file.lastPathComponent() +
                                        "” couldn’t be opened because there is no such file.");
        }
        root = foundation::plist::read(*bytes);
        if (!root.isDictionary()) {
            throw foundation::Error(foundation::kCocoaErrorDomain, kCoderInvalidValueError,
                                    "The data couldn’t be read because it isn’t in the correct format.");
        }
    } catch (const foundation::Error& error) {
        QZLog("Can't process " + QZRedactedURLString(file) + " due to " + error.description);
        return std::nullopt;
    }
    // The key is looked up before it is read, and a value that is not a string leaves a null
    // pointer. Both cases answer nothing without a log line.
    const auto* link = root.dictionary()->count(kWebLocURLKey) ? root[kWebLocURLKey].string() : nullptr;
    if (!link) {
        return std::nullopt;
    }
    return foundation::URL::make(*link);
}

// MARK: - The gate

bool QZDragOperationProcessor::_refuseOutdatedVersion() {
    // The alert is modal, so the caller waits here until the user has answered.
    if (!QZMessageCenter::shared()->isSeveralUpdatesBehind()) {
        return false;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("You are several updates behind - please, update Kestro first."));
    alert->setInformativeText(
        Localized(
            "Please, keep Kestro updated - each update brings support for many new websites and improves "
            "support for existing ones. If you cannot update for any reason, please redownload Kestro "
            "from its webpage (") +
        kProductWebPage +
        Localized(
            "). If you have any questions, don't hesitate to contact us using the in-app support dialog "
            "accessible via the Support button in the bottom-right corner of the main window."));
    // Only the edition from the maker's web page updates itself.
    const bool selfUpdating = !QZAppSetup::isAppvatEdition();
    if (selfUpdating) {
        alert->addButton(Localized("Update"));
    }
    addCancelButton(*alert);
    const auto response = alert->runModal();
    // The first button added answers alertFirstButtonReturn. Without the Update button that is
    // Cancel, so the edition has to be tested again or Cancel would start an update check.
    if (selfUpdating && response == appkit::alertFirstButtonReturn) {
        BWUpdateProvider::shared()->checkForUpdates(nullptr);
    }
    // Refused whichever button was pressed: starting an update does not let the links through, and
    // they have to be handed over again afterwards.
    return true;
}

// The version check comes before the empty check, so even an empty list can bring up the alert.
// The scheduled warning captures its own copy of the links, because the caller's vector may be
// gone by the time it runs.
bool QZDragOperationProcessor::processURLs(const std::vector<foundation::URL>& urls) const {
    if (_refuseOutdatedVersion()) {
        return false;
    }
    if (urls.empty()) {
        return false;
    }
    // Set only after both checks have passed, so a refused or empty drop leaves the flag as it
    // was.
    QZPreferences::shared()->perform([] { QZPrefs::dropZoneDidProcessAnyContent = true; });
    // The warning comes after the links are on their way; the gate does not wait for it.
    foundation::DispatchQueue::main().async([urls] { showSiteWarnings(urls); });
    // No destination is given and post-processing follows the preference: links passing the gate
    // carry no choices of their own.
    QZIntakeEngine::shared().processLinks(urls, std::nullopt,
                                          QZDownloader::PostProcessingOption::followPreference);
    return true;
}

// MARK: - Seams

void QZDragOperationProcessor::installAsQueueServices() {
    // The closure captures nothing and makes a fresh processor for each call, which works because
    // the class has no instance state.
    QZQueueServices::handlePasteboardContent = [](appkit::Pasteboard& pasteboard) {
        return QZDragOperationProcessor().handlePasteboardContent(pasteboard);
    };
}

// Passing an empty function brings the platform's detector back. The replacement holds for the
// whole process until then, so it has to be reset after use.
void QZDragOperationProcessor::setLinkDetectionForTesting(LinkDetection detection) {
    linkDetection() = std::move(detection);
}

void QZDragOperationProcessor::setSiteWarningsForTesting(SiteWarnings warnings) {
    siteWarnings() = std::move(warnings);
}
