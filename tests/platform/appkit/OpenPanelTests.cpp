// The open panel, the text view and the path control: what may be picked,
// how a run is answered, and how changes are told.
#include "tests/platform/appkit/AppKitTest.h"

#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PathControl.h"
#include "platform/appkit/TextView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>

namespace {

// Enables a single file name whatever its folder, which lets a test tell the delegate's refusal
// from one made by file type.
class OnlyNamed final : public appkit::OpenPanelDelegate {
public:
    bool panelShouldEnable(appkit::OpenPanel&, const foundation::URL& url) override {
        return url.lastPathComponent() == "wanted.plist";
    }
};

class OpenPanelTest : public AppKitTest {
protected:
    // The result is dereferenced unchecked, so the text must be a valid URL.
    static foundation::URL url(const std::string& text) { return *foundation::URL::make(text); }
};

TEST_F(OpenPanelTest, FilesOfTheAllowedTypesAndWhatTheDelegateEnablesCanBePicked) {
    auto panel = appkit::OpenPanel::make();
    // With no allowed types set, a file with any extension can be picked.
    EXPECT_TRUE(panel->isSelectable(url("file:///x/any.bin")));
    // The trailing slash marks the URL as a directory, and directories are refused until they are
    // turned on.
    EXPECT_FALSE(panel->isSelectable(url("file:///x/folder/")));
    panel->setCanChooseDirectories(true);
    EXPECT_TRUE(panel->isSelectable(url("file:///x/folder/")));

    panel->setAllowedFileTypes({"csv", "xml"});
    // Extensions are compared without regard to case, so "CSV" passes for "csv".
    EXPECT_TRUE(panel->isSelectable(url("file:///x/list.CSV")));
    EXPECT_FALSE(panel->isSelectable(url("file:///x/list.txt")));
    // The type list applies to files; a folder without an extension still passes.
    EXPECT_TRUE(panel->isSelectable(url("file:///x/folder/")));

    auto delegate = std::make_shared<OnlyNamed>();
    panel->setAllowedFileTypes({"plist"});
    panel->setDelegate(delegate);
    EXPECT_TRUE(panel->isSelectable(url("file:///x/wanted.plist")));
    // Has an allowed type but is refused by the delegate, so a file has to pass both checks.
    EXPECT_FALSE(panel->isSelectable(url("file:///x/other.plist")));
}

TEST_F(OpenPanelTest, ARunIsAnsweredByWhatThePersonPicks) {
    auto panel = appkit::OpenPanel::make();
    panel->setAllowedFileTypes({"csv"});
    EXPECT_FALSE(panel->choose({url("file:///x/a.csv")})); // not running
    bool refusedWrongType = true;
    bool refusedTwo = true;
    // The handler is found by window title and runs while runModal is waiting, which is when
    // choose can succeed.
    presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& shown) {
        auto& running = dynamic_cast<appkit::OpenPanel&>(shown);
        refusedWrongType = !running.choose({url("file:///x/a.txt")});
        // Both files have the right type; two at once are refused because multiple selection was
        // not turned on.
        refusedTwo = !running.choose({url("file:///x/a.csv"), url("file:///x/b.csv")});
        // The refused picks left the panel running, so this one can still end the run with OK.
        running.choose({url("file:///x/a.csv")});
    });
    EXPECT_EQ(panel->runModal(), appkit::modalResponseOK);
    EXPECT_TRUE(refusedWrongType);
    EXPECT_TRUE(refusedTwo);
    EXPECT_EQ(panel->URL(), url("file:///x/a.csv"));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(OpenPanelTest, ARunNobodyAnswersOrThatIsCancelledIsACancel) {
    auto panel = appkit::OpenPanel::make();
    // With no handler registered, the run ends as a cancel instead of waiting for an answer.
    EXPECT_EQ(panel->runModal(), appkit::modalResponseCancel);
    EXPECT_FALSE(panel->URL());
    presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle,
                             [](appkit::Window& shown) { dynamic_cast<appkit::OpenPanel&>(shown).cancel(); });
    EXPECT_EQ(panel->runModal(), appkit::modalResponseCancel);
}

TEST_F(OpenPanelTest, AsASheetTheAnswerComesLaterOnTheMainQueue) {
    auto window = std::make_shared<appkit::Window>();
    auto panel = appkit::OpenPanel::make();
    presenter->onModalWindow(appkit::OpenPanel::kDefaultTitle, [&](appkit::Window& shown) {
        dynamic_cast<appkit::OpenPanel&>(shown).choose({url("file:///x/a.csv")});
    });
    std::optional<appkit::ModalResponse> answer;
    panel->beginSheetModal(*window, [&](appkit::ModalResponse response) { answer = response; });
    // The handler may have picked already, but the completion waits for the main run loop, so
    // callers can't count on an answer when beginSheetModal returns.
    EXPECT_FALSE(answer);
    // Must run before the test ends, because the completion writes to the local answer.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, appkit::modalResponseOK);
}

TEST_F(OpenPanelTest, TextViewsAndPathControlsTellTheirChanges) {
    struct Recorder final : appkit::TextViewDelegate {
        int changes = 0;
        void textDidChange(appkit::TextView&) override { ++changes; }
    };
    auto recorder = std::make_shared<Recorder>();
    appkit::TextView text;
    text.setDelegate(recorder);
    // Setting the text from code does not tell the delegate; the two changes counted below come
    // from typeText and insertText.
    text.setString("set by code");
    text.typeText("typed");
    // insertText adds to the text, whereas typeText replaced "set by code" entirely.
    text.insertText(" more");
    EXPECT_EQ(text.string(), "typed more");
    EXPECT_EQ(recorder->changes, 2);
    text.setEditable(false);
    text.typeText("ignored");
    EXPECT_EQ(text.string(), "typed more");

    appkit::PathControl path;
    int posts = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::PathControl::urlDidChangeNotification, &path,
        [&](const foundation::Notification&) { ++posts; });
    path.setURL(url("file:///x/a.csv"));
    // The same URL again posts nothing; the two posts come from the first set and from clearing it
    // to nullopt.
    path.setURL(url("file:///x/a.csv"));
    path.setURL(std::nullopt);
    EXPECT_EQ(posts, 2);
}

} // namespace
