#pragma once
// QZCoreUI, the maker's interface kit: the URL-handler protocol, the settings
// window with its sections and pane base class, Dock-tile progress, power
// assertions, on-screen notices, the message centre, block-driven menu items,
// text popovers, rounded views and small view animations, the operation
// progress sheet, and helpers on the platform's types. One header per type
// lives in interfaces/QZCoreUI/; this header brings them all in.
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZDockIconProgress.h"
#include "interfaces/QZCoreUI/QZDockTile.h"
#include "interfaces/QZCoreUI/QZDrawnImage.h"
#include "interfaces/QZCoreUI/QZMenuItem.h"
#include "interfaces/QZCoreUI/QZMessageCenter.h"
#include "interfaces/QZCoreUI/QZOperationProgressWindowController.h"
#include "interfaces/QZCoreUI/QZPowerAssertion.h"
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"
#include "interfaces/QZCoreUI/QZPreferencePanesSection.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/QZCoreUI/QZProgressableOperation.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"
#include "interfaces/QZCoreUI/QZTextPopover.h"
#include "interfaces/QZCoreUI/QZURLHandler.h"
#include "interfaces/QZCoreUI/QZView.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"
