#pragma once
// One-time warnings about sites that need the user to know something before
// their links are downloaded (a login, a site that throttles, ...). Each
// configuration names the hosts it is about; its warning is shown once per
// version, or again when the launch arguments ask for it with
// "--debug-<site name in lower case>-warning".
#include "platform/foundation/URL.h"

#include <string>
#include <vector>

struct SiteWarningConfiguration {
    std::string siteName;
    int version = 1;
    // A link matches when its host equals one of these or ends with it.
    std::vector<std::string> hosts;
    std::string message;
    std::string informativeText;

    // "QZDidShow" + site name + ("_" + version when it is not 1) + "Warning".
    [[nodiscard]] std::string didShowKey() const;
    [[nodiscard]] bool matches(const foundation::URL& link) const;
};

class SiteWarningView final {
public:
    // The known configurations, in the order their warnings come.
    [[nodiscard]] static const std::vector<SiteWarningConfiguration>& knownConfigurations();

    // Shows, in list order, every warning whose hosts match one of the links
    // and that was not shown before. Main thread.
    static void showIfNecessary(const std::vector<foundation::URL>& links);
    static void showIfNecessary(const std::vector<foundation::URL>& links,
                                const std::vector<SiteWarningConfiguration>& configurations);

    SiteWarningView() = delete;
};
