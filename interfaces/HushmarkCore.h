#pragma once
// HushmarkCore, the core kit shared with the maker's other product: the
// kits' preferences and the appearance notification, the crash bookkeeping,
// analytics events that are only recorded, the media-library hand-off and
// calendar dates. One header per type lives in interfaces/Hushmark/ (with
// those of HushmarkUI, one library); this header brings in the core ones.
#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/Hushmark/HMCrashBookkeeping.h"
#include "interfaces/Hushmark/HMMediaAppsAppleScriptSupport.h"
#include "interfaces/Hushmark/HMSupportTypes.h"
#include "interfaces/Hushmark/HushmarkPreferences.h"
