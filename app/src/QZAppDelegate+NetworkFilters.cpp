// Once per user, the notices about network filters that are known to make
// downloads fail: an ad blocker that breaks downloads from one video site,
// and a firewall that can deny the application Internet access.
//
// Running applications are told apart by their bundle identifier; programs
// without one (every process on Linux) by their executable's name instead.
#include "app/src/QZAppDelegate.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace {

// Searches the running applications for a network filter by name fragments and, when one matches,
// shows a modal notice and then stores a flag so that later calls return at once. Both detection
// methods follow the same path: flag check, search, notice, flag write. Names are lowercased
// before they are compared, so the fragments have to be written in lowercase. When nothing
// matches, the flag stays unset and the next call searches again.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The fallback depends on the bundle identifier being absent, not on its being empty: an empty
// identifier gives an empty name, which the search then skips.
std::string identity(const appkit::RunningApplication& application) {
    return lowercased(application.bundleIdentifier ? *application.bundleIdentifier
                                                   : application.executableName);
}

bool containsAny(const std::string& text, std::initializer_list<const char*> fragments) {
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const char* fragment) { return text.find(fragment) != std::string::npos; });
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
bool anyRunningApplication(bool (*matches)(const std::string& identity)) {
    const auto running = appkit::Workspace::shared().runningApplications();
    return std::any_of(running.begin(), running.end(), [&](const appkit::RunningApplication& application) {
        const auto name = identity(application);
        return !name.empty() && matches(name);
    });
}

void showNotice(const std::string& message, const std::string& informativeText) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(message);
    alert->setInformativeText(informativeText);
    alert->addButton(Localized("OK"));
    alert->runModal();
}

} // namespace

void QZAppDelegate::_detectAdLock() {
    if (QZPrefKeys::didInformAboutAdlock.read()) {
        return;
    }
    if (!anyRunningApplication([](const std::string& name) { return containsAny(name, {"adlock"}); })) {
        return;
    }
    showNotice(Localized("Kestro has found that you are running AdLock. Please note that there have been "
                         "numerous reports of AdLock interfering with Kestro's ability to download content "
                         "from YouTube. If you run into such issues, please stop AdLock and try again."),
               Localized("This message will be shown only once."));
    // Written after the modal notice has returned, so a run that ends while the notice is still
    // open leaves the flag unset and the notice comes again.
    QZPreferences::shared()->perform([] { QZPrefKeys::didInformAboutAdlock.write(true); });
}

void QZAppDelegate::_detectLittleSnitchOrHandsOff() {
    if (QZPrefs::informedAboutLittleSnitchAndHandsOff) {
        return;
    }
    // One fragment of the first list must occur and none of the second. A name such as
    // "at.obdev.launchbar" matches "obdev" but is ruled out by "launchbar", so sharing that part
    // of the identifier is not enough to raise the notice.
    if (!anyRunningApplication([](const std::string& name) {
            return containsAny(name, {"obdev", "snitch"}) &&
                   !containsAny(name, {"launchbar", "micro", "com.macpaw"});
        })) {
        return;
    }
    showNotice(
        Localized("Kestro has detected that you may be running Little Snitch - while running it is "
                  "totally fine, please make sure that you haven't denied Internet access to Kestro."),
        Localized("If you deny all Internet access to Kestro, it won't work properly since downloading "
                  "anything requires Internet access. This message will be shown only once."));
    QZPrefs::informedAboutLittleSnitchAndHandsOff = true;
    foundation::UserDefaults::standard().synchronize();
}
