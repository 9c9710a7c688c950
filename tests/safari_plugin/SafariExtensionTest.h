/*
 * Puts a scripted browser on one side of the extension handler and a recording workspace on the
 * other. A test fills the browser's tables, calls the handler, lets queued answers run with
 * settle(), then reads the resulting commands through opened() or openedItems(). The bundle
 * identifier and the settings are process-wide state, so both are put back after each test.
 */
#pragma once
// Shared set-up of the Safari extension's tests: the extension's identity, its
// settings in memory, a recording workspace that knows the application for
// the "kestro" scheme, and a scripted browser.
#include "ScriptedBrowser.h"

#include "app/src/safari_preferences/SafariPreferences.h"
#include "safari_plugin/SafariExtensionHandler.h"

#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using QueryItems = std::vector<std::pair<std::string, std::string>>;

// One URL the extension had the workspace open, taken apart.
struct OpenedCommand {
    std::string scheme;
    std::string host;
    QueryItems items; // decoded, in order
    bool activates = false;
};

class SafariExtensionTest : public testing::Test {
protected:
    void SetUp() override {
        // Process-wide: TearDown writes the application's own identifier back, so tests that
        // follow in the same process don't run under the extension's.
        foundation::Bundle::main().bundleIdentifier = "com.brackwell.Kestro-Extension.Safari";
        SafariPreferences::resetForTesting();
        workspace = appkit::RecordingWorkspaceBackend::install();
        workspace->setApplicationToOpen("kestro", kestroApplication);
        browser = std::make_shared<ScriptedBrowser>();
        handler = std::make_shared<SafariExtensionHandler>();
    }
    void TearDown() override {
        SafariPreferences::resetForTesting();
        foundation::Bundle::main().bundleIdentifier = "com.brackwell.Kestro";
    }

    static void set(SafariPreferences::Keys key, bool value) {
        SafariPreferences::defaults()[std::string(SafariPreferences::rawValue(key))] =
            foundation::Value(value);
    }
    // ScriptedBrowser posts its answers to the main queue. Reading opened() before this call
    // misses commands that still wait for an answer.
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }

    // Flattens the recorded calls: a call with two URLs followed by a call with one gives three
    // commands, in that order. URLs of the same call share its activates flag.
    [[nodiscard]] std::vector<OpenedCommand> opened() const {
        std::vector<OpenedCommand> result;
        for (const auto& call : workspace->calls()) {
            for (const auto& url : call.urls) {
                auto components = foundation::URLComponents::make(url);
                OpenedCommand command{components.scheme.value_or(""),
                                      components.host.value_or(""),
                                      {},
                                      call.configuration.activates};
                for (const auto& item :
                     components.queryItems.value_or(std::vector<foundation::URLQueryItem>{})) {
                    command.items.emplace_back(item.name, item.value.value_or("<none>"));
                }
                // EXPECT and not ASSERT, because a fatal assertion needs a function that returns
                // void.
                EXPECT_EQ(call.kind, appkit::RecordingWorkspaceBackend::Call::Kind::openWithApplication);
                EXPECT_EQ(call.applicationURL, kestroApplication);
                result.push_back(std::move(command));
            }
        }
        return result;
    }
    // Goes through opened(), so its checks on kind and application run here too.
    [[nodiscard]] std::vector<QueryItems> openedItems() const {
        std::vector<QueryItems> result;
        for (auto& command : opened()) {
            result.push_back(command.items);
        }
        return result;
    }

    // Initialised with the fixture, before SetUp runs. opened() compares against the same value
    // that SetUp registers.
    const foundation::URL kestroApplication = foundation::URL::fileURL("/opt/kestro/bin/kestro");
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
    std::shared_ptr<ScriptedBrowser> browser;
    std::shared_ptr<SafariExtensionHandler> handler;
};
