#pragma once
// Every interface-kit test starts from a fresh application with a scripted
// presenter and recording workspace, and fresh shared kit objects.
#include "interfaces/QZCoreUI.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/ScriptedPresenter.h"

#include <gtest/gtest.h>

class QZCoreUITest : public testing::Test {
protected:
    void SetUp() override {
        resetKits();
        presenter = appkit::ScriptedPresenter::install();
        workspace = appkit::RecordingWorkspaceBackend::install();
    }
    void TearDown() override { resetKits(); }

    static void resetKits() {
        QZPreferencePanesWindowController::resetSharedForTesting();
        QZSystemNotificationCenter::resetSharedForTesting();
        QZMessageCenter::resetSharedForTesting();
        QZPowerAssertion::resetForTesting();
        QZTextPopover::resetForTesting();
        QZURLHandler::resetForTesting();
        QZDockTile::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
};
