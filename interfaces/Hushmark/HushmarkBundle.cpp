/*
 * Fills in the kit's bundle once, on the first call, and returns that same object afterwards.
 */
#include "interfaces/Hushmark/HushmarkBundle.h"

const foundation::Bundle& hushmarkUIBundle() {
    static const foundation::Bundle bundle = [] {
        foundation::Bundle b;
        b.bundleIdentifier = "com.brackwell.HushmarkUI";
        b.name = "HushmarkUI";
        return b;
    }();
    return bundle;
}
