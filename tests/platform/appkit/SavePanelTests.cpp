/*
 * Runs save panels with no user present: the fixture registers a handler for windows with the
 * panel's default title, and that handler passes the panel to whatever callback the test has put
 * in act. The callback saves or cancels, the modal run returns the response, and the test then
 * looks at the URL the panel kept. A sheet takes the same path but reports its answer later,
 * through the main run loop.
 */
#include "tests/platform/appkit/AppKitTest.h"

#include "platform/appkit/SavePanel.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/RunLoop.h"

namespace {

using appkit::SavePanel;

class SavePanelTest : public AppKitTest {
protected:
    const foundation::URL folder = foundation::URL::fileURL("/tmp/out", true);

    void SetUp() override {
        AppKitTest::SetUp();
        // The handler is matched by window title, so it answers only panels that keep the default
        // one. It reads act when it is called, which lets each test change the answer after SetUp.
        // The cast to a reference throws if some other kind of window turns up under this title.
        presenter->onModalWindow(SavePanel::kDefaultTitle, [this](appkit::Window& w) {
            if (act) {
                act(dynamic_cast<SavePanel&>(w));
            }
        });
    }
    // Runs `panel` with `answer` answering it; returns the answer.
    appkit::ModalResponse run(SavePanel& panel, std::function<void(SavePanel&)> answer) {
        // The callback stays stored after the run, until the next call replaces it.
        act = std::move(answer);
        return panel.runModal();
    }
    std::function<void(SavePanel&)> act;
};

TEST_F(SavePanelTest, SavesTheProposedNameWithAnAllowedExtension) {
    struct Case {
        std::string name;
        std::vector<std::string> types;
        std::string saved;
    };
    // An extension is added only when the name does not already end in an allowed one, ignoring
    // case: clip.JPG is kept for jpg. It is appended, never swapped in, so clip.srt with ass
    // becomes clip.srt.ass. With no allowed types the name is left alone.
    const std::vector<Case> cases{
        {"clip.jpg", {"jpg"}, "clip.jpg"}, {"clip.JPG", {"jpg"}, "clip.JPG"},
        {"clip", {"jpg"}, "clip.jpg"},     {"clip.srt", {"ass"}, "clip.srt.ass"},
        {"clip.srt", {}, "clip.srt"},      {".profile", {"json"}, ".profile.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = SavePanel::make();
        panel->setNameFieldStringValue(c.name);
        panel->setAllowedFileTypes(c.types);
        EXPECT_EQ(run(*panel, [&](SavePanel& p) { EXPECT_TRUE(p.save(folder)); }), appkit::modalResponseOK);
        EXPECT_EQ(panel->URL(), folder.appendingPathComponent(c.saved));
    }
}

TEST_F(SavePanelTest, ANameIsOnePathComponent) {
    // Each of these is empty, stands for a folder, or would lead to a place other than directly
    // inside the chosen folder.
    for (const std::string name : {"", ".", "..", "a/b", "../up"}) {
        SCOPED_TRACE(name);
        auto panel = SavePanel::make();
        panel->setNameFieldStringValue(name);
        // Starts as true so that the check below also fails if the callback is never run.
        bool saved = true;
        EXPECT_EQ(run(*panel,
                      [&](SavePanel& p) {
                          saved = p.save(folder);
                          p.cancel();
                      }),
                  appkit::modalResponseCancel);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(panel->URL());
    }
}

TEST_F(SavePanelTest, SavesInTheShownFolderOrAnywhereChosenAndCancels) {
    auto panel = SavePanel::make();
    panel->setNameFieldStringValue("notes.txt");
    // This callback never cancels, yet the run ends as cancelled: a panel left without an answer
    // counts as cancelled.
    EXPECT_EQ(run(*panel, [](SavePanel& p) { EXPECT_FALSE(p.save()) << "no folder shown"; }),
              appkit::modalResponseCancel);
    panel->setDirectoryURL(folder);
    // The same panel is run again and again here; its name, folder and last URL carry over from
    // one run to the next.
    run(*panel, [](SavePanel& p) { p.save(); });
    EXPECT_EQ(panel->URL(), folder.appendingPathComponent("notes.txt"));
    const auto other = foundation::URL::fileURL("/tmp/else/renamed.txt");
    // saveTo takes the full URL as given: neither the shown folder nor "notes.txt" from the name
    // field plays a part.
    run(*panel, [&](SavePanel& p) { p.saveTo(other); });
    EXPECT_EQ(panel->URL(), other);
    EXPECT_EQ(run(*panel, [](SavePanel& p) { p.cancel(); }), appkit::modalResponseCancel);
    EXPECT_EQ(panel->URL(), other) << "the last saved place stays";
    EXPECT_FALSE(panel->save(folder)) << "not while it is not running";
}

TEST_F(SavePanelTest, SheetAnswersLaterOnTheMainQueue) {
    auto window = std::make_shared<appkit::Window>();
    auto panel = SavePanel::make();
    panel->setNameFieldStringValue("a.txt");
    // Set directly because run() would start a modal loop, while this test shows the panel as a
    // sheet.
    act = [this](SavePanel& p) { p.save(folder); };
    std::optional<appkit::ModalResponse> answer;
    panel->beginSheetModal(*window, [&](appkit::ModalResponse r) { answer = r; });
    // The completion must not be called from inside beginSheetModal. It arrives only once the main
    // run loop is run, so callers can finish their setup first.
    EXPECT_FALSE(answer);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, appkit::modalResponseOK);
}

} // namespace
