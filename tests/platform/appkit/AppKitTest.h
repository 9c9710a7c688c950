#pragma once
// Every appkit test starts from a fresh shared application with a scripted
// presenter and a recording workspace.
#include "platform/appkit/Application.h"
#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/ScriptedPresenter.h"

#include <gtest/gtest.h>

class AppKitTest : public testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        workspace = appkit::RecordingWorkspaceBackend::install();
    }
    void TearDown() override { appkit::Application::resetSharedForTesting(); }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
};
