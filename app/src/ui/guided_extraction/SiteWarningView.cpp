/*
 * Goes through the configurations in order, and for each one that some link's host matches, runs a
 * modal alert and then sets a flag in the preferences. That flag silences the warning on later
 * calls unless a launch argument asks for it again.
 */
#include "app/src/ui/guided_extraction/SiteWarningView.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Alert.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isRequestedAgainAtLaunch(const SiteWarningConfiguration& configuration) {
    // The comparison below is exact: a site name of "Example" needs --debug-example-warning, lower
    // case throughout.
    const std::string argument = "--debug-" + lowercased(configuration.siteName) + "-warning";
    const auto& arguments = foundation::ProcessInfo::processInfo().arguments;
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

} // namespace

std::string SiteWarningConfiguration::didShowKey() const {
    return QZPrefKeys::didShowSiteWarning(siteName, version);
}

bool SiteWarningConfiguration::matches(const foundation::URL& link) const {
    const auto host = link.host();
    if (!host) {
        return false;
    }
    const std::string linkHost = lowercased(*host);
    return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& candidate) {
        const std::string h = lowercased(candidate);
        // The size test must come first: the sizes are unsigned, so the subtraction would wrap
        // round for a link host shorter than the candidate.
        return linkHost.size() >= h.size() && linkHost.compare(linkHost.size() - h.size(), h.size(), h) == 0;
    });
}

const std::vector<SiteWarningConfiguration>& SiteWarningView::knownConfigurations() {
    // No site of this build needs a warning yet.
    static const std::vector<SiteWarningConfiguration> configurations;
    return configurations;
}

void SiteWarningView::showIfNecessary(const std::vector<foundation::URL>& links) {
    showIfNecessary(links, knownConfigurations());
}

void SiteWarningView::showIfNecessary(const std::vector<foundation::URL>& links,
                                      const std::vector<SiteWarningConfiguration>& configurations) {
    auto preferences = QZPreferences::shared();
    for (const auto& configuration : configurations) {
        const bool matches = std::any_of(links.begin(), links.end(), [&](const foundation::URL& link) {
            return configuration.matches(link);
        });
        if (!matches) {
            continue;
        }
        const auto key = configuration.didShowKey();
        // Skipping needs both a stored flag and no launch argument; the argument overrides the
        // flag but not the host match above.
        if (preferences->boolean(key, QZPrefKeys::didShowSiteWarningDefault) &&
            !isRequestedAgainAtLaunch(configuration)) {
            continue;
        }
        auto alert = appkit::Alert::make();
        alert->setMessageText(configuration.message);
        alert->setInformativeText(configuration.informativeText);
        alert->runModal();
        // Stored only after the modal alert returns, so a warning cut short by the application
        // ending does not count as shown.
        preferences->setBoolean(true, key);
    }
}
