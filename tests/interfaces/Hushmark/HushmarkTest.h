#pragma once
// Every Hushmark test starts from a fresh application with a scripted
// presenter and recording workspace, and fresh shared kit objects.
#include "interfaces/HushmarkUI.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCoreUI.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/ScriptedPresenter.h"

#include <gtest/gtest.h>

class HushmarkTest : public testing::Test {
protected:
    void SetUp() override {
        resetKits();
        // Installed after the reset, so that the reset cannot undo it.
        presenter = appkit::ScriptedPresenter::install();
        workspace = appkit::RecordingWorkspaceBackend::install();
    }
    void TearDown() override { resetKits(); }

    static void resetKits() {
        HMSupportDialogWindowController::resetSharedForTesting();
        HMSupportReportTransport::resetForTesting();
        // An empty function also lets go of a closure that refers to locals of a finished test.
        HMGenericSupportViewController::additionalReportStringProvider() = {};
        HMAnalytics::resetSharedForTesting();
        HMTooltipManager::resetSharedForTesting();
        HMPrivacyPoliciesProvider::resetForTesting();
        HMDelayedStartController::resetForTesting();
        QZPreferencePanesWindowController::resetSharedForTesting();
        QZSystemNotificationCenter::resetSharedForTesting();
        QZAppSetup::resetForTesting();
        appkit::Application::resetSharedForTesting();
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
};
