#include "interfaces/Hushmark/HMMediaAppsAppleScriptSupport.h"

#include "interfaces/QZCore/QZLog.h"

bool HMMediaAppsAppleScriptSupport::addFile(const foundation::URL&, VideoKind, const std::string&,
                                            const std::optional<std::string>&,
                                            const std::optional<std::string>&,
                                            const std::optional<std::string>&) {
    QZLog(kUnsupportedLogLine);
    return false;
}
