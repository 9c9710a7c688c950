/*
 * Describes pasteboard types and sizes as text for log lines, without showing the contents.
 */
#include "app/src/ui/util/intake/QZIntakeLogging.h"

#include "platform/foundation/PropertyList.h"

std::string QZLoggableNameList(const std::vector<std::string>& names) {
    std::string text = "(";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "\n    " : ",\n    ") + names[i];
    }
    return text + (names.empty() ? ")" : "\n)");
}

std::string QZLoggableSize(const appkit::Pasteboard& pasteboard, const std::string& type) {
    if (auto data = pasteboard.data(type)) {
        return std::to_string(data->size()) + " bytes";
    }
    // Reached only when the type has no raw data. The size is then that of the value encoded as a
    // binary property list, which fails for values such a list cannot hold.
    if (auto value = pasteboard.propertyList(type)) {
        try {
            return std::to_string(foundation::plist::writeBinary(*value).size()) + " bytes";
        } catch (const foundation::Error&) {
            return "a value that is no property list";
        }
    }
    return "nil";
}
