// The extension handler behind the native-messaging host, and the host
// program itself on its standard input and output.
#include "SafariExtensionTest.h"

#include "safari_plugin/SafariServices/NativeMessaging.h"
#include "safari_plugin/SafariServices/NativeMessagingHost.h"

#include "platform/foundation/Process.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>

using foundation::JSON;
using safariservices::BrowserQuery;
using safariservices::NativeMessagingHost;

namespace {

// Plays the browser-side script: answers the host's questions from the
// scripted browser's table.
class BrowserSide {
public:
    BrowserSide(std::shared_ptr<ScriptedBrowser> browser, std::shared_ptr<SafariExtensionHandler> handler)
        : _browser(std::move(browser)),
          _host(std::make_shared<NativeMessagingHost>(
              std::move(handler), [this](const JSON& message) { sent.push_back(message); })) {}

    void send(const JSON& message) {
        _host->receive(message);
        pump();
    }

    std::vector<JSON> sent;

private:
    void pump() {
        static const std::map<std::string, BrowserQuery> queries{
            {"getActiveTab", BrowserQuery::activeTab},
            {"getActivePage", BrowserQuery::activePage},
            {"getPageProperties", BrowserQuery::pageProperties},
            {"getContainingTab", BrowserQuery::containingTab},
            {"getContainingWindow", BrowserQuery::containingWindow},
            {"getAllTabs", BrowserQuery::allTabs}};
        for (;;) {
            foundation::RunLoop::main().runUntilIdle();
            if (_answered >= sent.size()) {
                return;
            }
            JSON message = sent[_answered++];
            if (message.value("type", "") != "query") {
                continue;
            }
            auto id = message["id"];
            _browser->ask(queries.at(message["query"].get<std::string>()), message["subject"],
                          [this, id](const JSON& value) {
                              _host->receive(JSON{{"type", "answer"}, {"id", id}, {"value", value}});
                          });
        }
    }

    std::shared_ptr<ScriptedBrowser> _browser;
    std::shared_ptr<NativeMessagingHost> _host;
    std::size_t _answered = 0;
};

} // namespace

TEST_F(SafariExtensionTest, ResubmitCycleOverNativeMessaging) {
    set(SafariPreferences::Keys::passCookiesToKestro, true);
    browser->addWindow(1, {"https://www.example.com/watch?v=1"});
    BrowserSide side(browser, handler);

    side.send(JSON{{"type", "toolbarItemClicked"}, {"window", 1}});
    auto resubmit = std::find_if(side.sent.begin(), side.sent.end(),
                                 [](const JSON& m) { return m.value("type", "") == "dispatchMessage"; });
    ASSERT_NE(resubmit, side.sent.end());
    EXPECT_EQ((*resubmit)["page"], 110);
    EXPECT_EQ((*resubmit)["name"], "resubmit");
    const JSON uuid = (*resubmit)["userInfo"]["uuid"];
    EXPECT_THAT(openedItems(), testing::IsEmpty());

    side.send(JSON{{"type", "messageReceived"},
                   {"name", "QZOpenCurrentSite"},
                   {"page", 110},
                   {"userInfo", {{"uuid", uuid}, {"cookies", "a=1; b=2"}}}});
    EXPECT_THAT(openedItems(), testing::ElementsAre(QueryItems{{"url", "https://www.example.com/watch?v=1"},
                                                               {"version", "1.2"},
                                                               {"cookies", "a=1; b=2"}}));
}

namespace {

std::string frame(const std::string& body) {
    auto length = static_cast<std::uint32_t>(body.size());
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &length, 4);
    return bytes + body;
}

std::vector<JSON> framesIn(const std::string& bytes) {
    std::vector<JSON> messages;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        if (at + 4 + length > bytes.size()) {
            ADD_FAILURE() << "a message is cut short";
            break;
        }
        messages.push_back(foundation::parseJSON(bytes.substr(at + 4, length)));
        at += 4 + length;
    }
    EXPECT_EQ(at, bytes.size()) << "stray bytes on the host's standard output";
    return messages;
}

} // namespace

TEST(SafariExtensionProgram, AnswersOnItsOutputAndSurvivesBadMessages) {
    std::string input =
        frame("{\"type\": ") +
        frame(std::string(safariservices::nativemessaging::kMaxIncomingMessageSize + 10, 'x')) +
        frame(R"({"type":"validateContextMenuItem","command":"SendMP4","page":5,"id":1})") +
        frame(R"({"type":"validateContextMenuItem","command":"SendSelectedLink","page":5,)"
              R"("userInfo":{"selectedLink":"https://x.example/"},"id":2})") +
        frame(R"({"type":"toolbarItemClicked","window":1})");
    auto result =
        foundation::Process::run(KESTRO_SAFARI_EXTENSION_PROGRAM,
                                 {"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, input, 30.0);
    ASSERT_TRUE(result.succeeded()) << result.standardError;
    auto messages = framesIn(result.standardOutput);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0]["type"], "error");
    EXPECT_EQ(messages[1]["type"], "error");
    EXPECT_EQ(messages[1]["message"], "The message is too large.");
    // Default settings: the post-processing commands are hidden at once.
    EXPECT_EQ(messages[2], (JSON{{"type", "contextMenuItemValidation"},
                                 {"id", 1},
                                 {"command", "SendMP4"},
                                 {"hidden", true},
                                 {"title", nullptr}}));
    EXPECT_EQ(messages[3]["hidden"], false);
    EXPECT_EQ(messages[4], (JSON{{"type", "query"}, {"id", 1}, {"query", "getActiveTab"}, {"subject", 1}}));
    EXPECT_THAT(result.standardError, testing::HasSubstr("Toolbar item clicked <SafariWindow 1>"));
}
