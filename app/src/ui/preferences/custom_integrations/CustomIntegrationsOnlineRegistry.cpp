/*
 * Loads the market's list through an optional fetcher and keeps the last good copy. reload passes
 * its result to the caller's completion on the main queue; initialize accepts such a result and
 * logs which installed market integrations have a newer entry.
 */
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsOnlineRegistry.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZRegex.h"

#include "platform/foundation/RunLoop.h"

bool CustomIntegrationsOnlineRegistry::Entry::canHandleURL(const foundation::URL& url) const {
    // The pattern is compiled anew on every call and matched without regard to case.
    const QZRegex regex(supportedURLRegex, QZRegex::caseInsensitive);
    return regex.matches(url.absoluteString());
}

std::shared_ptr<CustomIntegrationsOnlineRegistry> CustomIntegrationsOnlineRegistry::shared() {
    static auto registry = std::make_shared<CustomIntegrationsOnlineRegistry>();
    return registry;
}

void CustomIntegrationsOnlineRegistry::reload(Completion completion) {
    // Without a fetcher the result stays an empty list, which counts as a success and so empties
    // _entries. An error leaves the previous entries in place.
    Result result = std::vector<Entry>{};
    if (_fetcher) {
        result = _fetcher();
    } else {
        QZLog("The custom integration market is not available in this build; no market integrations were "
              "loaded.");
    }
    if (const auto* entries = std::get_if<std::vector<Entry>>(&result)) {
        _entries = *entries;
    } else {
        QZLog("Failed to load the custom integration market: " +
              std::get<foundation::Error>(result).description);
    }
    // The completion is queued even though the result is already known, so a caller can finish its
    // setup after reload returns, as the browser's _selectEntryAfterRefresh needs.
    foundation::DispatchQueue::main().async([completion = std::move(completion), result = std::move(result)] {
        if (completion) {
            completion(result);
        }
    });
}

void CustomIntegrationsOnlineRegistry::initialize(const Result& result) {
    const auto* entries = std::get_if<std::vector<Entry>>(&result);
    if (!entries) {
        return;
    }
    auto registry = CustomIntegrationRegistry::shared();
    for (const auto& entry : *entries) {
        auto installed = registry->integration(entry.integrationUUID);
        // Passes only integrations that are installed, came from the market and are strictly
        // older: installed 1.2 against entry 1.3 goes on, while 1.2 against 1.2 is skipped.
        if (!installed || !installed->isFromOnlineRegistry || !(installed->version < entry.version)) {
            continue;
        }
        // Fetching the newer document needs the market's address, which this
        // build does not have: the installed copy stays until it does.
        QZLog("The custom integration " + installed->name + " " + installed->version.description() +
              " has a newer version " + entry.version.description() + " in the market.");
    }
}
