#pragma once
// HushmarkUI, the interface kit shared with the maker's other product: the
// application-delegate base, the drop zone, tooltips, the open-with menu,
// the disk-space checker, delayed start, the support dialog with its pages
// and transport, the privacy and history panes. One header per type lives in
// interfaces/Hushmark/; this header brings them all in (HushmarkCore too).
#include "interfaces/HushmarkCore.h"

#include "interfaces/Hushmark/DiskSpaceChecker.h"
#include "interfaces/Hushmark/HMAppDelegate.h"
#include "interfaces/Hushmark/HMDefaultVacationWarningViewController.h"
#include "interfaces/Hushmark/HMDelayedStartController.h"
#include "interfaces/Hushmark/HMDropZoneView.h"
#include "interfaces/Hushmark/HMGenericSupportViewController.h"
#include "interfaces/Hushmark/HMHistoryPreferencesViewController.h"
#include "interfaces/Hushmark/HMOpenWithMenu.h"
#include "interfaces/Hushmark/HMPrivacyPolicyPreferencesViewController.h"
#include "interfaces/Hushmark/HMPrivacyPolicyRule.h"
#include "interfaces/Hushmark/HMReportSendingViewController.h"
#include "interfaces/Hushmark/HMShowHelpSupportViewController.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/Hushmark/HMSupportReportTransport.h"
#include "interfaces/Hushmark/HMTooltipButton.h"
#include "interfaces/Hushmark/HMTooltipManager.h"
#include "interfaces/Hushmark/HushmarkBundle.h"
