/*
 * Puts a marker byte first, so no name and an empty name feed different bytes.
 */
#include "app/src/preferences_keys/QZSoundName.h"

std::string QZSoundName::hashBytes() const {
    if (!name) {
        return std::string(1, '\0');
    }
    return std::string(1, '\1') + *name;
}
