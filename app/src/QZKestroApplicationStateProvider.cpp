/*
 * Gathers a readable snapshot of the application: the age of its preferences, the custom
 * integrations, the queues, the downloaders and the page of a guided extraction. stateItems()
 * collects these and puts them after the items of the basic provider, while the other methods turn
 * a single downloader, file or date into a value or text. The URLs of downloads, their referrers
 * and the guided page are written through QZRedactedURLString().
 */
#include "app/src/QZKestroApplicationStateProvider.h"

#include "app/src/logging/QZURLRedaction.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZDownloadsController.h"

#include "platform/foundation/FileManager.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

std::string QZKestroApplicationStateProvider::describe(const QZDownloader& downloader) {
    std::string text = downloader.description() + "\n\t" + QZRedactedURLString(downloader.url());
    if (const auto referer = downloader.refererURL()) {
        text += "\n\tReferred from: " + QZRedactedURLString(*referer);
    }
    char fraction[32];
    // Two decimals, so a fraction of 0.756 reads "0.76"; snprintf() cuts off whatever would not
    // fit the buffer.
    std::snprintf(fraction, sizeof fraction, "%0.2f", downloader.progress().fraction);
    text += "\n\tState: " + QZDownloader::name(downloader.state()) + " [" + fraction + "]";
    if (const auto error = downloader.error()) {
        text += "\n\tError: " + QZError::name(error->code);
    }
    text += "\n\tDebug Info: " + downloader.downloadDebugInfo();
    return text;
}

std::filesystem::path QZKestroApplicationStateProvider::preferencesFile() {
    return foundation::folders::preferencesFile(QZAppSetup::bundleIdentifier());
}

std::optional<foundation::Date>
QZKestroApplicationStateProvider::creationDate(const std::filesystem::path& file) {
    struct statx info {};
    // statx() can succeed on a file system that keeps no creation time, so the returned mask must
    // be checked too. Otherwise the unset field would pass for a real date.
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME)) {
        return std::nullopt;
    }
    // Whole seconds and nanoseconds are added up: 10 s and 500000000 ns give 10.5.
    return foundation::Date(static_cast<double>(info.stx_btime.tv_sec) + info.stx_btime.tv_nsec / 1e9);
}

std::string QZKestroApplicationStateProvider::shortDateString(foundation::Date date) {
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icu::Locale::getDefault()));
    // ICU returns no formatter when it cannot create one for the locale; the date part of the ISO
    // form stands in then.
    if (!formatter) {
        return date.iso8601().substr(0, 10);
    }
    icu::UnicodeString formatted;
    // ICU counts in milliseconds since 1970, hence the factor: 2.5 seconds become 2500.
    formatter->format(date.timeIntervalSince1970() * 1000.0, formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

std::vector<QZApplicationStateItem> QZKestroApplicationStateProvider::stateItems() const {
    auto controller = QZDownloadsController::shared();

    std::vector<std::string> downloaderTexts;
    for (const auto& downloader : controller->downloaders()) {
        downloaderTexts.push_back(describe(*downloader));
    }

    std::vector<QZApplicationStateItem> items;
    // Without a known creation time the item is left out rather than shown empty.
    if (const auto created = creationDate(preferencesFile())) {
        items.push_back({"Preferences File Creation", false, shortDateString(*created)});
    }

    std::string integrations;
    for (const auto& integration : CustomIntegrationRegistry::shared()->availableIntegrations()) {
        integrations += (integrations.empty() ? "" : "\n") +
                        ("\t" + integration->name + ": '" + integration->urlRegex + "'");
    }
    // The flag is false for a value on one line and true for a block of several, which then starts
    // with a line break. The downloaders below follow the same pattern.
    if (integrations.empty()) {
        items.push_back({"Custom Integrations", false, "None"});
    } else {
        items.push_back({"Custom Integrations", true, "\n" + integrations});
    }

    for (auto& item : controller->applicationStateItemsDescribingQueues()) {
        items.push_back(std::move(item));
    }

    if (downloaderTexts.empty()) {
        items.push_back({"Downloaders", false, "None"});
    } else {
        std::string joined;
        for (const auto& text : downloaderTexts) {
            joined += (joined.empty() ? "" : "\n\n") + text;
        }
        items.push_back({"Downloaders", true, "\n" + joined});
    }

    const auto& guidedExtraction = QZGuidedExtractionWindowController::_shared;
    if (guidedExtraction && guidedExtraction->currentURL()) {
        const QZApplicationStateItem page{"User-Guided Extraction URL", false,
                                          QZRedactedURLString(*guidedExtraction->currentURL())};
        // Index 1 puts the page right after the creation date or, when that item is missing, after
        // the integrations. The minimum keeps the position within the list.
        items.insert(items.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(items.size())),
                     page);
    }

    auto all = QZBasicApplicationStateProvider::stateItems();
    all.insert(all.end(), items.begin(), items.end());
    return all;
}
