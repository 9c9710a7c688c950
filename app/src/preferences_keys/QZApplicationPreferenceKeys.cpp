/*
 * Works out one locale-based default and builds the per-site warning keys.
 */
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "app/src/ui/util/sound/LocaleCodes.h"

bool QZPrefKeys::showSolidarityWithUkraineDefault() {
    return LocaleCodes::current().isRussian();
}

std::string QZPrefKeys::didShowSiteWarning(std::string_view siteName, int version) {
    std::string key = "QZDidShow";
    key += siteName;
    // Site Foo gives QZDidShowFooWarning for version 1, QZDidShowFoo_2Warning for version 2.
    if (version != 1) {
        key += "_" + std::to_string(version);
    }
    return key + "Warning";
}
