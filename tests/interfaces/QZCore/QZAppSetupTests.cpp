/*
 * Covers the process-wide services of the application: build type, edition and version, the state
 * report built from them, the log and the help book. QZAppSetup and HelpBookManager keep shared
 * state, so their fixtures put it back around each test. The help tests install small pages,
 * replace the opener with a recorder and compare the paths it received, which also shows that
 * refused requests opened nothing.
 */
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Resets on both sides, so a test starts from the defaults and leaves none of its build type,
// edition, version or provider behind.
class QZAppSetupTest : public testing::Test {
protected:
    void SetUp() override { QZAppSetup::resetForTesting(); }
    void TearDown() override { QZAppSetup::resetForTesting(); }
};

TEST_F(QZAppSetupTest, BuildTypeDecidesBetaAndDebugMode) {
    EXPECT_EQ(QZAppSetup::buildType(), QZAppSetup::BuildType::release);
    EXPECT_FALSE(QZAppSetup::isBetaBuild());
    EXPECT_FALSE(QZAppSetup::isRunningInDebugMode());

    // A beta build is not a debug build: the two questions are answered separately.
    QZAppSetup::setBuildType(QZAppSetup::BuildType::beta);
    EXPECT_TRUE(QZAppSetup::isBetaBuild());
    EXPECT_FALSE(QZAppSetup::isRunningInDebugMode());

    QZAppSetup::setBuildType(QZAppSetup::BuildType::debug);
    EXPECT_TRUE(QZAppSetup::isRunningInDebugMode());
    // An explicit setting wins over the one that follows from the build type, which is still debug
    // here.
    QZAppSetup::setRunningInDebugMode(false);
    EXPECT_FALSE(QZAppSetup::isRunningInDebugMode());
    EXPECT_EQ(QZAppSetup::rawValue(QZApplicationSetup::BuildType::appStore), "App Store");
}

TEST_F(QZAppSetupTest, TheEditionFollowsTheBundleIdentifier) {
    EXPECT_EQ(QZAppSetup::bundleIdentifier(), foundation::Bundle::main().bundleIdentifier);
    EXPECT_EQ(QZAppSetup::edition(), QZAppSetup::Edition::standard);

    // The edition is kept as a suffix of the bundle identifier, so setting it changes the
    // identifier, and going back to standard strips the suffix again.
    QZAppSetup::setEdition(QZAppSetup::Edition::appvat);
    EXPECT_EQ(QZAppSetup::bundleIdentifier(), foundation::Bundle::main().bundleIdentifier + "-appvat");
    EXPECT_TRUE(QZAppSetup::isAppvatEdition());
    QZAppSetup::setEdition(QZAppSetup::Edition::appvat); // not twice
    EXPECT_EQ(QZAppSetup::bundleIdentifier(), foundation::Bundle::main().bundleIdentifier + "-appvat");
    QZAppSetup::setEdition(QZAppSetup::Edition::standard);
    EXPECT_EQ(QZAppSetup::bundleIdentifier(), foundation::Bundle::main().bundleIdentifier);

    // Contains "-appvat" but goes on with an "x", so a plain search for the suffix would give the
    // wrong answer.
    QZAppSetup::setBundleIdentifier("com.brackwell.Kestro-appvatx");
    EXPECT_FALSE(QZAppSetup::isAppvatEdition()); // the suffix must end the identifier
}

// Adds its own items after those of the base class, the way to extend the report without losing
// the standard ones.
class CustomProvider final : public QZBasicApplicationStateProvider {
public:
    std::vector<QZApplicationStateItem> stateItems() const override {
        auto items = QZBasicApplicationStateProvider::stateItems();
        // This value begins with a line break and is rendered right after the colon, as
        // "Downloaders:" and then "one" and "two" on their own lines. The item below, with false,
        // gets a space after the colon.
        items.push_back({"Downloaders", true, "\none\ntwo"});
        items.push_back({"Custom Integrations", false, "None"});
        return items;
    }
};

TEST_F(QZAppSetupTest, TheStateProviderIsSettableAndRendersItsItems) {
    QZAppSetup::setVersion("4.1.2", "4120");
    const auto base = QZAppSetup::applicationStateProvider()->stateItems();
    // Guards the indexing below. The number is a lower bound, so further items do not break the
    // test.
    ASSERT_GE(base.size(), 6u);
    EXPECT_EQ(base[1], (QZApplicationStateItem{"Version", false, "4.1.2 (4120)"}));
    EXPECT_EQ(base.back().title, "Binary MD5s");
    // The digest changes with every build of the test program, so only the length is compared: 14
    // characters for the name, colon and space, plus 32 hexadecimal digits, makes 46.
    EXPECT_EQ(base.back().value.size(), std::string("qzcore_tests: ").size() + 32);

    QZAppSetup::setApplicationStateProvider(std::make_shared<CustomProvider>());
    // Searched in parts rather than compared whole, since the other items depend on the machine.
    const auto text = QZAppSetup::applicationStateProvider()->stateText();
    EXPECT_NE(text.find("Version: 4.1.2 (4120)\n"), std::string::npos);
    EXPECT_NE(text.find("\nDownloaders:\none\ntwo\nCustom Integrations: None"), std::string::npos);
}

TEST(QZLog, WritesTheMessageAsOneLine) {
    // Collects the lines written from here on, so it has to exist before the first call.
    foundation::log::Capture capture;
    QZLog("Sandbox migration performed.", __func__, __FILE__, __LINE__);
    // The last argument is an indentation level of four spaces, so 2 gives eight.
    QZLog("nested", {}, {}, 0, 0, 2);
    // Wraps at 9 characters, not counting the indentation. "one two" has 7 and "three" would make
    // it 13; "three four" would be 10, so "four" moves on; "four five" is exactly 9 and fits.
    QZLog("one two three four five", {}, {}, 0, 9, 1);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Sandbox migration performed.", "        nested",
                                                         "    one two", "    three", "    four five"}));
}

// Puts a recorder in the place of the real opener, so pages are noted instead of shown.
class HelpBookManagerTest : public testing::Test {
protected:
    void SetUp() override {
        HelpBookManager::shared()->setOpener([this](const foundation::URL& url) {
            opened.push_back(url.filePath().string());
            return true;
        });
    }
    // The opener captures this fixture, while the manager is shared and lives on. Leaving it set
    // would let a later call reach a destroyed object.
    void TearDown() override { HelpBookManager::shared()->setOpener(nullptr); }
    // Writes a stub page below the help folder and returns its full path, in the form in which the
    // opener records it.
    std::string page(const std::string& relative) {
        auto path = HelpBookManager::shared()->helpFolder() / relative;
        testsupport::writeFile(path, "<html></html>");
        return path.string();
    }
    std::vector<std::string> opened;
};

TEST_F(HelpBookManagerTest, OpensInstalledPagesThroughTheOpener) {
    auto help = HelpBookManager::shared();
    const auto index = page("index.html");
    const auto market = page("Extras/market.html");
    EXPECT_TRUE(help->openPage("index", "html"));
    EXPECT_TRUE(help->openPage("market", "html", "Extras"));
    EXPECT_FALSE(help->openPage("uge", "html")); // not installed
    // Only the two installed pages were handed over, in the order of the calls.
    EXPECT_EQ(opened, (std::vector<std::string>{index, market}));
}

TEST_F(HelpBookManagerTest, RefusesNamesThatLeaveTheHelpFolder) {
    auto help = HelpBookManager::shared();
    // The file really exists one level above the help folder, so the refusals below cannot be
    // explained by a missing page.
    testsupport::writeFile(help->helpFolder().parent_path() / "secret.html", "x");
    EXPECT_FALSE(help->openPage("../secret", "html"));
    EXPECT_FALSE(help->openPage("secret", "html", ".."));
    // %2F is an encoded slash, so the page name decodes to ../secret.html. The check has to look
    // at the decoded name.
    EXPECT_FALSE(help->handleURL(*foundation::URL::make("help:open?page=..%2Fsecret.html")));
    EXPECT_FALSE(
        help->canHandleURL(foundation::URL::fileURL(help->helpFolder().parent_path() / "secret.html")));
    EXPECT_TRUE(opened.empty());
}

// Covers the accepted forms of a help link and the page each one leads to.
TEST_F(HelpBookManagerTest, HandlesHelpLinks) {
    auto help = HelpBookManager::shared();
    const auto uge = page("uge.html");
    const auto extra = page("Extras/a.htm");
    const auto index = page("index.html");
    EXPECT_TRUE(help->canHandleURL(*foundation::URL::make("help:anchor=uge")));
    // Schemes are compared without regard to case.
    EXPECT_TRUE(help->canHandleURL(*foundation::URL::make("HELP:anchor=uge")));
    EXPECT_TRUE(help->canHandleURL(foundation::URL::fileURL(uge)));
    EXPECT_FALSE(help->canHandleURL(*foundation::URL::make("https://example.com/help")));
    EXPECT_FALSE(help->canHandleURL(*foundation::URL::make("kestro://QZOpenLink?url=x")));

    EXPECT_TRUE(help->handleURL(*foundation::URL::make("help:anchor=uge")));
    // The book names a folder below the help folder, and the page brings its own extension, here
    // .htm.
    EXPECT_TRUE(help->handleURL(*foundation::URL::make("help:open?page=a.htm&book=Extras")));
    // Without a page the link leads to index.html.
    EXPECT_TRUE(help->handleURL(*foundation::URL::make("help:open")));
    EXPECT_TRUE(help->handleURL(foundation::URL::fileURL(uge)));
    EXPECT_FALSE(help->handleURL(*foundation::URL::make("https://example.com/help")));
    // Four links were handled, so four paths were recorded. The web address added none.
    EXPECT_EQ(opened, (std::vector<std::string>{uge, extra, index, uge}));
}

TEST_F(HelpBookManagerTest, WithoutAnOpenerNothingOpens) {
    // The page is installed, so the false result can come only from the missing opener.
    page("index.html");
    HelpBookManager::shared()->setOpener(nullptr);
    EXPECT_FALSE(HelpBookManager::shared()->openPage("index", "html"));
}

} // namespace
