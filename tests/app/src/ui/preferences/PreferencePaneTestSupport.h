/*
 * Gives the pane tests a common fixture and the helpers to drive a pane like a user. SetUp clears
 * the process-wide shared objects and then installs the fakes; a test makes its pane with
 * loaded(), finds controls by identifier, and clicks or types. The effects are read back from the
 * settings and from the presenter, workspace and authenticator members. Results that arrive later
 * are awaited with waitFor, which keeps the main run loop turning meanwhile. TearDown clears the
 * shared objects again, so nothing set on them reaches the next test.
 */
#pragma once
// Every settings-pane test starts from a fresh application with a scripted
// presenter, a recording workspace, a scripted owner authentication and
// fresh shared objects; panes are made as the application makes them and
// their controls are found by their outlets' names.
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"

#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/localauthentication/LAContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace panetest {

// Answers the owner's authentication as the test says, counting the asks.
class ScriptedAuthenticator final : public localauthentication::OwnerAuthenticator {
public:
    // Lets the owner in unless a test sets another answer before its click.
    Answer answer{true, std::nullopt};
    // Atomic, so a test can poll it while authenticate runs on another thread.
    std::atomic<int> asked{0};
    std::string lastReason;
    Answer authenticate(const std::string& reason) override {
        lastReason = reason;
        // The reason is stored before the count rises, so whoever sees the new count can read the
        // reason. The answer is copied only afterwards, so seeing the count is not enough to
        // change it.
        ++asked;
        return answer;
    }
};

// Records the notifications of the given names, in order.
class NotificationRecorder {
public:
    // The observers capture this, so the recorder must stay where it was made; a copy would not
    // receive the names.
    explicit NotificationRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            _tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const foundation::Notification& n) { posted.push_back(n.name); }));
        }
    }
    std::vector<std::string> posted;

private:
    std::vector<foundation::NotificationCenter::Token> _tokens;
};

class PaneTest : public ::testing::Test {
protected:
    // A subclass with its own SetUp calls this one first, and calls the base TearDown last.
    void SetUp() override {
        reset();
        presenter = appkit::ScriptedPresenter::install();
        workspace = appkit::RecordingWorkspaceBackend::install();
        authenticator = std::make_shared<ScriptedAuthenticator>();
        localauthentication::OwnerAuthenticator::install(authenticator);
    }
    void TearDown() override {
        localauthentication::OwnerAuthenticator::install(nullptr);
        reset();
    }
    static void reset() {
        QZStatusBarItem::resetSharedForTesting();
        HMAnalytics::resetSharedForTesting();
        UGECore::resetSharedForTesting();
        BWUpdateProvider::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }

    // A pane as the application makes it, loaded as the settings window does.
    template <class Pane, class... Args> std::shared_ptr<Pane> loaded(Args&&... args) {
        auto pane = std::make_shared<Pane>(std::forward<Args>(args)...);
        // The view comes first, so that the controls exist when the settings are put into them.
        pane->loadViewIfNeeded();
        pane->loadPreferences();
        return pane;
    }

    // Throws instead of returning null, so a misspelt outlet or a wrong control type ends the test
    // with the outlet's name. The reference is good only while the pane's view lives.
    template <class T, class Pane> static T& control(Pane& pane, const std::string& outlet) {
        auto* view = pane.view()->viewWithIdentifier(outlet);
        if (!view) {
            throw std::logic_error("no control " + outlet);
        }
        auto* typed = dynamic_cast<T*>(view);
        if (!typed) {
            throw std::logic_error(outlet + " has another type");
        }
        return *typed;
    }
    template <class Pane> static appkit::Button& button(Pane& pane, const std::string& outlet) {
        return control<appkit::Button>(pane, outlet);
    }
    template <class Pane> static appkit::TextField& field(Pane& pane, const std::string& outlet) {
        return control<appkit::TextField>(pane, outlet);
    }
    // Anything other than on counts as unchecked, a mixed state included.
    static bool isChecked(const appkit::Button& button) {
        return button.state() == appkit::ControlStateValue::on;
    }
    static void type(appkit::TextField& field, const std::string& text) {
        field.typeText(text);
        // Ending the edit matters as much as the text: it is the moment at which a field normally
        // commits its value.
        field.endEditing();
    }
    // Returns false when the time in seconds runs out, so a caller that depends on the condition
    // must check the result.
    static bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        return foundation::RunLoop::main().runUntil(condition, seconds);
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
    std::shared_ptr<ScriptedAuthenticator> authenticator;
};

} // namespace panetest
