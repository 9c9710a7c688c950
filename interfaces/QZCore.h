#pragma once
// QZCore, the maker's utility kit: the preferences store and typed
// preference properties, localisation, logging, build facts and the
// application-state report, weak observer lists, the help book, CSV reading,
// XPath text, query strings, digests, durations, regular expressions,
// version comparison, user-agent texts, machine facts and the exception
// catcher. One header per type lives in interfaces/QZCore/; this header
// brings them all in.
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZCSVDocument.h"
#include "interfaces/QZCore/QZExceptionCatcher.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCore/QZRegex.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "interfaces/QZCore/QZSystemInfo.h"
#include "interfaces/QZCore/QZTime.h"
#include "interfaces/QZCore/QZUpdateChecker.h"
#include "interfaces/QZCore/QZUserAgent.h"
#include "interfaces/QZCore/QZWeakArray.h"
#include "interfaces/QZCore/QZXMLNode.h"
