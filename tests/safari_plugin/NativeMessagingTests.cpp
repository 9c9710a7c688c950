#include "safari_plugin/SafariServices/NativeMessaging.h"
#include "safari_plugin/SafariServices/NativeMessagingHost.h"

#include "tests/support/TemporaryFolder.h"

#include "platform/foundation/RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using foundation::JSON;
using safariservices::NativeMessagingHost;
namespace nm = safariservices::nativemessaging;
using Kind = nm::ReadResult::Kind;

namespace {

std::string frame(const std::string& body) {
    auto length = static_cast<std::uint32_t>(body.size());
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &length, 4);
    return bytes + body;
}

// A descriptor that reads `bytes` and then the end of input.
class Input {
public:
    explicit Input(const std::string& bytes) {
        auto path = _folder / "input";
        testsupport::writeFile(path, bytes);
        _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~Input() { ::close(_fd); }
    [[nodiscard]] int fd() const { return _fd; }

private:
    testsupport::TemporaryFolder _folder{"nm"};
    int _fd = -1;
};

} // namespace

TEST(NativeMessaging, FramesUseTheMachinesByteOrderAndCompactJSON) {
    std::string bytes = nm::encodeMessage(JSON{{"type", "query"}, {"id", 1}});
    const std::string body = R"({"id":1,"type":"query"})";
    EXPECT_EQ(bytes, frame(body));
}

TEST(NativeMessaging, ReadingKeepsItsPlaceAcrossBadMessages) {
    std::string big(nm::kMaxIncomingMessageSize + 1, ' ');
    Input input(frame(R"({"a":1})") + frame(big) + frame("{not json") + frame("") + frame(R"([2])") +
                std::string("\x05\x00", 2));
    struct Expected {
        Kind kind;
        JSON message;
    };
    for (const auto& expected : std::vector<Expected>{{Kind::message, JSON{{"a", 1}}},
                                                      {Kind::tooLarge, nullptr},
                                                      {Kind::malformed, nullptr},
                                                      {Kind::malformed, nullptr},
                                                      {Kind::message, JSON::array({2})},
                                                      {Kind::endOfInput, nullptr}}) {
        auto result = nm::readMessage(input.fd());
        EXPECT_EQ(result.kind, expected.kind);
        if (expected.kind == Kind::message) {
            EXPECT_EQ(result.message, expected.message);
        }
    }
    EXPECT_EQ(nm::readMessage(input.fd()).kind, Kind::endOfInput);
}

TEST(NativeMessaging, ABodyCutShortIsTheEndOfInput) {
    Input input(frame(R"({"a":1})").substr(0, 7));
    EXPECT_EQ(nm::readMessage(input.fd()).kind, Kind::endOfInput);
    Input oversized(frame(std::string(64, 'x')).substr(0, 20));
    EXPECT_EQ(nm::readMessage(oversized.fd(), 16).kind, Kind::endOfInput);
}

TEST(NativeMessaging, NothingAboveTheBrowsersLimitIsWritten) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(nm::writeMessage(fds[1], JSON{{"text", std::string(nm::kMaxOutgoingMessageSize, 'x')}}));
    EXPECT_TRUE(nm::writeMessage(fds[1], JSON{{"ok", true}}));
    ::close(fds[1]);
    auto result = nm::readMessage(fds[0]);
    EXPECT_EQ(result.kind, Kind::message);
    EXPECT_EQ(result.message, (JSON{{"ok", true}}));
    ::close(fds[0]);
}

namespace {

// Records what the host hands it and answers validations with fixed values.
class RecordingHandler final : public safariservices::ExtensionHandler {
public:
    std::vector<std::string> calls;
    std::shared_ptr<safariservices::Window> lastWindow;
    std::optional<JSON> lastUserInfo;

    void toolbarItemClickedInWindow(const std::shared_ptr<safariservices::Window>& window) override {
        calls.push_back("toolbar " + window->description());
        lastWindow = window;
    }
    void validateToolbarItemInWindow(const std::shared_ptr<safariservices::Window>& window,
                                     ToolbarValidation validationHandler) override {
        calls.push_back("validateToolbar " + window->description());
        validationHandler(true, "");
    }
    void contextMenuItemSelectedWithCommand(const std::string& command,
                                            const std::shared_ptr<safariservices::Page>& page,
                                            const std::optional<JSON>& userInfo) override {
        calls.push_back("menu " + command + " " + page->description());
        lastUserInfo = userInfo;
    }
    void validateContextMenuItemWithCommand(const std::string& command,
                                            const std::shared_ptr<safariservices::Page>&,
                                            const std::optional<JSON>&,
                                            ContextMenuValidation validationHandler) override {
        calls.push_back("validateMenu " + command);
        validationHandler(command != "SendSelectedLink", std::nullopt);
    }
    void messageReceivedWithName(const std::string& name, const std::shared_ptr<safariservices::Page>& page,
                                 const std::optional<JSON>& userInfo) override {
        calls.push_back("message " + name + " " + page->description());
        lastUserInfo = userInfo;
    }
};

class NativeMessagingHostTest : public testing::Test {
protected:
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::vector<JSON> sent;
    std::shared_ptr<NativeMessagingHost> host = std::make_shared<NativeMessagingHost>(
        handler, [this](const JSON& message) { sent.push_back(message); });
};

} // namespace

TEST_F(NativeMessagingHostTest, EventsReachTheHandler) {
    host->receive(JSON{{"type", "toolbarItemClicked"}, {"window", 3}});
    host->receive(JSON{{"type", "contextMenuItemSelected"},
                       {"command", "SendMP4"},
                       {"page", "tab-7"},
                       {"userInfo", {{"cookies", "a=1"}}}});
    host->receive(
        JSON{{"type", "messageReceived"}, {"name", "QZOpenAllSites"}, {"page", 70}, {"userInfo", nullptr}});
    EXPECT_THAT(handler->calls,
                testing::ElementsAre("toolbar <SafariWindow 3>", "menu SendMP4 <SafariPage \"tab-7\">",
                                     "message QZOpenAllSites <SafariPage 70>"));
    EXPECT_EQ(handler->lastUserInfo, std::nullopt);
    EXPECT_TRUE(sent.empty());
}

TEST_F(NativeMessagingHostTest, ValidationsAreAnsweredWithTheRequestId) {
    host->receive(JSON{{"type", "validateToolbarItem"}, {"window", 3}, {"id", 17}});
    host->receive(JSON{
        {"type", "validateContextMenuItem"}, {"command", "SendSelectedLink"}, {"page", 70}, {"id", "m1"}});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0],
              (JSON{{"type", "toolbarItemValidation"}, {"id", 17}, {"enabled", true}, {"badgeText", ""}}));
    EXPECT_EQ(sent[1], (JSON{{"type", "contextMenuItemValidation"},
                             {"id", "m1"},
                             {"command", "SendSelectedLink"},
                             {"hidden", false},
                             {"title", nullptr}}));
}

TEST_F(NativeMessagingHostTest, QuestionsAreMatchedToTheirAnswersOnce) {
    host->receive(JSON{{"type", "toolbarItemClicked"}, {"window", 3}});
    std::vector<std::string> answers;
    handler->lastWindow->getActiveTab([&](std::shared_ptr<safariservices::Tab> tab) {
        answers.push_back(tab ? tab->description() : "none");
    });
    handler->lastWindow->getAllTabs([&](std::vector<std::shared_ptr<safariservices::Tab>> tabs) {
        answers.push_back(std::to_string(tabs.size()) + " tabs");
    });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (JSON{{"type", "query"}, {"id", 1}, {"query", "getActiveTab"}, {"subject", 3}}));
    EXPECT_EQ(sent[1], (JSON{{"type", "query"}, {"id", 2}, {"query", "getAllTabs"}, {"subject", 3}}));

    host->receive(JSON{{"type", "answer"}, {"id", 2}, {"value", {31, nullptr, {{"x", 1}}, 33}}});
    host->receive(JSON{{"type", "answer"}, {"id", 1}, {"value", 31}});
    host->receive(JSON{{"type", "answer"}, {"id", 1}, {"value", 99}});
    host->receive(JSON{{"type", "answer"}, {"id", 42}, {"value", 99}});
    EXPECT_THAT(answers, testing::ElementsAre("2 tabs", "<SafariTab 31>"));
    EXPECT_EQ(host->openQuestionCount(), 0u);
    EXPECT_EQ(sent.size(), 2u) << "late and unknown answers are dropped quietly";
}

TEST_F(NativeMessagingHostTest, AClosedBrowserAnswersNothing) {
    host->receive(JSON{{"type", "toolbarItemClicked"}, {"window", 3}});
    std::vector<std::string> answers;
    auto record = [&](std::shared_ptr<safariservices::Tab> tab) { answers.push_back(tab ? "tab" : "none"); };
    handler->lastWindow->getActiveTab(record);
    host->close();
    handler->lastWindow->getActiveTab(record);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_THAT(answers, testing::ElementsAre("none", "none"));
    EXPECT_EQ(sent.size(), 1u) << "nothing is asked after the close";
}

TEST_F(NativeMessagingHostTest, UnusableMessagesGetAnErrorThatDoesNotRepeatThem) {
    const std::string secret = "sid=TOPSECRET";
    const std::vector<JSON> messages{
        JSON::array({secret}),
        JSON{{"cookies", secret}},
        JSON{{"type", "teleport"}, {"userInfo", {{"cookies", secret}}}, {"id", 5}},
        JSON{{"type", "toolbarItemClicked"}, {"window", {{"id", secret}}}},
        JSON{{"type", "validateToolbarItem"}, {"id", 6}},
        JSON{{"type", "contextMenuItemSelected"}, {"command", "SendMP4"}, {"page", 1}, {"userInfo", secret}},
        JSON{{"type", "messageReceived"}, {"page", 1}, {"userInfo", {{"cookies", secret}}}},
        JSON{{"type", "answer"}, {"id", "x"}, {"value", secret}},
    };
    for (const auto& message : messages) {
        host->receive(message);
    }
    host->receiveUnreadable(Kind::tooLarge);
    host->receiveUnreadable(Kind::malformed);
    EXPECT_TRUE(handler->calls.empty());
    ASSERT_EQ(sent.size(), messages.size() + 2);
    for (const auto& reply : sent) {
        EXPECT_EQ(reply.value("type", ""), "error");
        EXPECT_FALSE(reply.value("message", "").empty());
        EXPECT_EQ(reply.dump().find("TOPSECRET"), std::string::npos) << reply.dump();
    }
    EXPECT_EQ(sent[2]["id"], 5);
    EXPECT_EQ(sent[4]["id"], 6);
}
