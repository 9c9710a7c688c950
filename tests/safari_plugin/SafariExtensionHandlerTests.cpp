#include "SafariExtensionTest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RegularExpression.h"

#include <gmock/gmock.h>

#include <regex>

using foundation::JSON;
using Keys = SafariPreferences::Keys;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const QueryItems kPlainPage{{"url", "https://www.example.com/watch?v=42&t=7"}, {"version", "1.2"}};

} // namespace

TEST_F(SafariExtensionTest, DefaultToolbarClickSendsAddressAndVersionWithoutActivating) {
    browser->addWindow(1, {"https://www.example.com/watch?v=42&t=7"});
    handler->toolbarItemClickedInWindow(browser->window(1));
    EXPECT_TRUE(workspace->calls().empty()) << "page queries are answered later";
    settle();

    auto commands = opened();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].scheme, "kestro");
    EXPECT_EQ(commands[0].host, "QZOpenLink");
    EXPECT_EQ(commands[0].items, kPlainPage);
    EXPECT_FALSE(commands[0].activates);
    EXPECT_THAT(browser->dispatched, IsEmpty());
}

TEST_F(SafariExtensionTest, ActivationFollowsTheSetting) {
    browser->addWindow(1, {"https://www.example.com/watch?v=42&t=7"});
    set(Keys::sendLinksWithoutActivation, false);
    handler->toolbarItemClickedInWindow(browser->window(1));
    settle();
    set(Keys::sendLinksWithoutActivation, true);
    handler->toolbarItemClickedInWindow(browser->window(1));
    settle();

    auto commands = opened();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(commands[0].activates);
    EXPECT_FALSE(commands[1].activates);
}

TEST_F(SafariExtensionTest, WithoutARegisteredApplicationTheWorkspaceIsOfferedTheURL) {
    workspace = appkit::RecordingWorkspaceBackend::install();
    handler->contextMenuItemSelectedWithCommand("SendSelectedLink", browser->page(110),
                                                JSON{{"selectedLink", "https://x.example/?a=1&b=2"}});
    ASSERT_EQ(workspace->calls().size(), 1u);
    EXPECT_EQ(workspace->calls()[0].kind, appkit::RecordingWorkspaceBackend::Call::Kind::open);
    EXPECT_EQ(workspace->openedURLs(),
              std::vector{*foundation::URL::make(
                  "kestro://QZOpenLink?url=https://x.example/?a%3D1%26b%3D2&version=1.2")});
}

TEST_F(SafariExtensionTest, SettingsAreReadFromTheSharedFile) {
    // The application wrote the file; a fresh extension process reads it.
    foundation::Bundle::main().bundleIdentifier = "com.brackwell.Kestro-4";
    SafariPreferences::resetForTesting();
    set(Keys::passCookiesToKestro, true);
    SafariPreferences::synchronize();
    foundation::Bundle::main().bundleIdentifier = "com.brackwell.Kestro-Extension.Safari";
    SafariPreferences::resetForTesting();

    browser->addWindow(1, {"https://www.example.com/"});
    handler->toolbarItemClickedInWindow(browser->window(1));
    settle();
    EXPECT_THAT(opened(), IsEmpty());
    ASSERT_EQ(browser->dispatched.size(), 1u);
    EXPECT_EQ(browser->dispatched[0].name, "resubmit");
}

TEST_F(SafariExtensionTest, CookiePassingUsesOneResubmitCycle) {
    set(Keys::passCookiesToKestro, true);
    browser->addWindow(1, {"https://www.example.com/watch?v=42&t=7"});
    const std::size_t pendingBefore = SafariExtensionHandler::pendingResubmitCount();

    handler->toolbarItemClickedInWindow(browser->window(1));
    settle();
    EXPECT_THAT(opened(), IsEmpty()) << "the click alone opens nothing";
    ASSERT_EQ(browser->dispatched.size(), 1u);
    const auto& request = browser->dispatched[0];
    EXPECT_EQ(request.page, JSON(110));
    EXPECT_EQ(request.name, "resubmit");
    ASSERT_TRUE(request.userInfo.is_object());
    ASSERT_EQ(request.userInfo.size(), 1u);
    const std::string uuid = request.userInfo.value("uuid", "");
    EXPECT_TRUE(std::regex_match(
        uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << uuid;
    EXPECT_EQ(SafariExtensionHandler::pendingResubmitCount(), pendingBefore + 1);

    const JSON answer = {{"uuid", uuid}, {"cookies", "session=abc; theme=dark&x=1"}};
    handler->messageReceivedWithName("QZOpenCurrentSite", browser->page(110), answer);
    settle();
    handler->messageReceivedWithName("QZOpenCurrentSite", browser->page(110), answer);
    settle();

    auto commands = opened();
    ASSERT_EQ(commands.size(), 1u) << "the same answer a second time opens nothing";
    EXPECT_EQ(commands[0].items, (QueryItems{{"url", "https://www.example.com/watch?v=42&t=7"},
                                             {"version", "1.2"},
                                             {"cookies", "session=abc; theme=dark&x=1"}}));
    EXPECT_EQ(SafariExtensionHandler::pendingResubmitCount(), pendingBefore);
}

TEST_F(SafariExtensionTest, OpenCurrentSiteWithoutAPendingIdIsIgnoredOtherwiseSent) {
    set(Keys::passCookiesToKestro, true);
    browser->addWindow(1, {"https://www.example.com/a"});
    struct Case {
        const char* name;
        std::optional<JSON> userInfo;
        bool sent;
        QueryItems items;
    };
    const QueryItems page{{"url", "https://www.example.com/a"}, {"version", "1.2"}};
    QueryItems withCookies = page;
    withCookies.emplace_back("cookies", "k=v");
    const std::vector<Case> cases{
        {"an id never dispatched",
         JSON{{"uuid", "6F9619FF-8B86-4011-B42D-00C04FC964FF"}, {"cookies", "k=v"}},
         false,
         {}},
        {"no uuid", JSON{{"cookies", "k=v"}}, true, withCookies},
        {"a uuid that is not a string", JSON{{"uuid", 7}, {"cookies", "k=v"}}, true, withCookies},
        {"no user info", std::nullopt, true, page},
        {"empty user info", JSON::object(), true, page},
        {"cookies that are not a string", JSON{{"cookies", 12}}, true, page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        workspace->clear();
        handler->messageReceivedWithName("QZOpenCurrentSite", browser->page(110), c.userInfo);
        settle();
        if (c.sent) {
            EXPECT_THAT(openedItems(), ElementsAre(c.items));
        } else {
            EXPECT_THAT(openedItems(), IsEmpty());
        }
    }
}

TEST_F(SafariExtensionTest, CookiesTravelOnlyWhenPassingIsOnAndTheTextIsNotEmpty) {
    browser->addWindow(1, {"https://www.example.com/a"});
    struct Case {
        bool passing;
        const char* cookies;
        bool carried;
    };
    for (const Case& c : {Case{true, "", false}, Case{false, "k=v", false}, Case{true, "k=v", true}}) {
        SCOPED_TRACE(std::string(c.passing ? "on, " : "off, ") + "\"" + c.cookies + "\"");
        set(Keys::passCookiesToKestro, c.passing);
        workspace->clear();
        handler->messageReceivedWithName("QZOpenCurrentSite", browser->page(110),
                                         JSON{{"cookies", c.cookies}});
        handler->contextMenuItemSelectedWithCommand(
            "SendSelectedLink", browser->page(110),
            JSON{{"selectedLink", "https://cdn.example.com/v.mp4"}, {"cookies", c.cookies}});
        settle();
        auto items = openedItems();
        ASSERT_EQ(items.size(), 2u);
        for (const auto& command : items) {
            bool hasCookies =
                std::any_of(command.begin(), command.end(), [](auto& i) { return i.first == "cookies"; });
            EXPECT_EQ(hasCookies, c.carried);
        }
    }
}

TEST_F(SafariExtensionTest, PostprocessingCommandsSendThePageDirectly) {
    set(Keys::passCookiesToKestro, true);
    browser->addWindow(1, {"https://www.example.com/clip"});
    for (auto [command, value] : std::vector<std::pair<std::string, std::string>>{
             {"SendMP4", "mp4"}, {"SendAudio", "audio"}, {"SendMorphel", "morphel"}}) {
        SCOPED_TRACE(command);
        workspace->clear();
        handler->contextMenuItemSelectedWithCommand(command, browser->page(110), JSON{{"cookies", "c=1"}});
        settle();
        EXPECT_THAT(openedItems(), ElementsAre(QueryItems{{"url", "https://www.example.com/clip"},
                                                          {"version", "1.2"},
                                                          {"postprocessing", value},
                                                          {"cookies", "c=1"}}));
    }
    EXPECT_THAT(browser->dispatched, IsEmpty()) << "no resubmit for these commands";

    workspace->clear();
    handler->contextMenuItemSelectedWithCommand("SendEverything", browser->page(110),
                                                JSON{{"cookies", "c=1"}});
    settle();
    EXPECT_THAT(opened(), IsEmpty());
}

TEST_F(SafariExtensionTest, SelectedLinkIsSentAsGivenOrNotAtAll) {
    const std::string odd = "not a link %zz & x=1#frag";
    handler->contextMenuItemSelectedWithCommand("SendSelectedLink", browser->page(110),
                                                JSON{{"selectedLink", odd}});
    EXPECT_THAT(openedItems(), ElementsAre(QueryItems{{"url", odd}, {"version", "1.2"}}))
        << "sent at once, unchanged";

    workspace->clear();
    for (const std::optional<JSON>& userInfo :
         std::vector<std::optional<JSON>>{std::nullopt, JSON::object(), JSON{{"cookies", "a=1"}},
                                          JSON{{"selectedLink", 42}}, JSON{{"selectedLink", nullptr}}}) {
        handler->contextMenuItemSelectedWithCommand("SendSelectedLink", browser->page(110), userInfo);
    }
    settle();
    EXPECT_THAT(opened(), IsEmpty());
}

TEST_F(SafariExtensionTest, AllTabsAreSentInOrderWithTheMessagesCookies) {
    set(Keys::passCookiesToKestro, true);
    browser->addWindow(1, {"https://a.example.com/", std::nullopt, "https://c.example.com/"}, 1);
    handler->messageReceivedWithName("QZOpenAllSites", browser->page(110), JSON{{"cookies", "s=1"}});
    settle();
    EXPECT_THAT(
        openedItems(),
        ElementsAre(QueryItems{{"url", "https://a.example.com/"}, {"version", "1.2"}, {"cookies", "s=1"}},
                    QueryItems{{"url", "https://c.example.com/"}, {"version", "1.2"}, {"cookies", "s=1"}}));
    // One tab at a time: the third tab's page is asked for only after the first was sent.
    auto& q = browser->questions;
    auto firstProperties = std::find(q.begin(), q.end(), "getPageProperties 110");
    auto thirdPage = std::find(q.begin(), q.end(), "getActivePage 13");
    EXPECT_LT(firstProperties, thirdPage);
}

TEST_F(SafariExtensionTest, AllTabsNeedsAWindow) {
    browser->addWindow(1, {"https://a.example.com/"});
    browser->tabs[11].window.reset();
    handler->messageReceivedWithName("QZOpenAllSites", browser->page(110), std::nullopt);
    browser->pages[999] = {std::optional<std::string>("https://b.example.com/"), std::nullopt};
    handler->messageReceivedWithName("QZOpenAllSites", browser->page(999), std::nullopt);
    handler->messageReceivedWithName("SomethingElse", browser->page(110), std::nullopt);
    settle();
    EXPECT_THAT(opened(), IsEmpty());
}

TEST_F(SafariExtensionTest, ContextMenuHiddenAndShownRules) {
    browser->addWindow(1, {"https://www.example.com/", "http://www.example.com/", "file:///home/u/clip.html",
                           "HTTP://www.example.com/"});
    browser->pages[990] = {std::nullopt, std::nullopt}; // no properties
    browser->pages[991] = {std::optional<std::optional<std::string>>(std::in_place, std::nullopt),
                           11}; // no address

    auto validate = [&](const std::string& command, int page, const std::optional<JSON>& userInfo) {
        std::optional<bool> hidden;
        bool titled = false;
        handler->validateContextMenuItemWithCommand(command, browser->page(page), userInfo,
                                                    [&](bool h, const std::optional<std::string>& title) {
                                                        hidden = h;
                                                        titled = title.has_value();
                                                    });
        settle();
        EXPECT_FALSE(titled);
        EXPECT_TRUE(hidden.has_value());
        return hidden.value_or(false);
    };

    for (const char* command : {"SendMP4", "SendAudio", "SendMorphel"}) {
        SCOPED_TRACE(command);
        // The default hides them everywhere, without asking the page.
        browser->questions.clear();
        EXPECT_TRUE(validate(command, 110, std::nullopt));
        EXPECT_THAT(browser->questions, IsEmpty());

        set(Keys::hidePostprocessingContextualMenuOptions, false);
        EXPECT_FALSE(validate(command, 110, std::nullopt));
        EXPECT_FALSE(validate(command, 120, std::nullopt));
        EXPECT_TRUE(validate(command, 130, std::nullopt)) << "a local file";
        EXPECT_TRUE(validate(command, 140, std::nullopt)) << "schemes are compared exactly";
        EXPECT_TRUE(validate(command, 990, std::nullopt));
        EXPECT_TRUE(validate(command, 991, std::nullopt));
        set(Keys::hidePostprocessingContextualMenuOptions, true);
    }

    EXPECT_FALSE(validate("SendSelectedLink", 130, JSON{{"selectedLink", "https://x.example/"}}));
    EXPECT_FALSE(validate("SendSelectedLink", 130, JSON{{"selectedLink", 42}}))
        << "shown, though it sends nothing";
    EXPECT_TRUE(validate("SendSelectedLink", 110, JSON{{"cookies", "a"}}));
    EXPECT_TRUE(validate("SendSelectedLink", 110, JSON::object()));
    EXPECT_TRUE(validate("SendSelectedLink", 110, std::nullopt));
}

TEST_F(SafariExtensionTest, ToolbarIsEnabledOnWebPagesOnlyAndNeverBadged) {
    browser->addWindow(1, {"https://www.example.com/"});
    browser->addWindow(2, {std::nullopt});
    browser->addWindow(3, {"file:///home/u/page.html"});
    browser->addWindow(4, {});
    browser->addWindow(5, {"http://www.example.com/"});
    struct Case {
        int window;
        bool enabled;
    };
    for (const Case& c :
         {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, true}, Case{9, false}}) {
        SCOPED_TRACE(c.window);
        std::optional<bool> enabled;
        std::string badge = "unset";
        handler->validateToolbarItemInWindow(browser->window(c.window), [&](bool e, const std::string& b) {
            enabled = e;
            badge = b;
        });
        settle();
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(badge, "");
    }
}

TEST_F(SafariExtensionTest, MissingPiecesEndTheToolbarClickWithALogLine) {
    foundation::log::Capture log;
    browser->addWindow(2, {std::nullopt});
    browser->addWindow(4, {});
    browser->windows[5] = {15, {15}};
    browser->tabs[15] = {150, 5};
    browser->pages[150] = {std::nullopt, 15};

    handler->toolbarItemClickedInWindow(browser->window(4));
    handler->toolbarItemClickedInWindow(browser->window(2));
    handler->toolbarItemClickedInWindow(browser->window(5));
    settle();
    EXPECT_THAT(opened(), IsEmpty());
    EXPECT_THAT(log.lines(),
                ElementsAre("Toolbar item clicked <SafariWindow 4>", "Toolbar item clicked <SafariWindow 2>",
                            "Toolbar item clicked <SafariWindow 5>",
                            "Failed to get active tab <SafariWindow 4>", "Got active tab <SafariTab 21>",
                            "Got active tab <SafariTab 15>", "Failed to get active page <SafariTab 21>",
                            "Got active page <SafariPage 150>",
                            "Failed to get page properties in <SafariPage 150>"));
}

TEST_F(SafariExtensionTest, CookiesNeverReachTheLog) {
    foundation::log::Capture log;
    const std::string secret = "sessionid=S3CR3T-COOKIE";
    set(Keys::passCookiesToKestro, true);
    browser->addWindow(1, {"https://www.example.com/", "https://www.example.org/"});
    handler->toolbarItemClickedInWindow(browser->window(1));
    settle();
    ASSERT_EQ(browser->dispatched.size(), 1u);
    handler->messageReceivedWithName(
        "QZOpenCurrentSite", browser->page(110),
        JSON{{"uuid", browser->dispatched[0].userInfo["uuid"]}, {"cookies", secret}});
    handler->messageReceivedWithName("QZOpenAllSites", browser->page(110), JSON{{"cookies", secret}});
    handler->contextMenuItemSelectedWithCommand("SendAudio", browser->page(110), JSON{{"cookies", secret}});
    handler->contextMenuItemSelectedWithCommand(
        "SendSelectedLink", browser->page(110),
        JSON{{"selectedLink", "https://x.example/"}, {"cookies", secret}});
    settle();
    EXPECT_EQ(opened().size(), 5u);
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(log.contains("S3CR3T")) << "a log line carries the cookie text";
}
