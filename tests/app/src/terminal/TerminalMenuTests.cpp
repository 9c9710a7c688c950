// The menus, windows and panels of the terminal front: menus as lists to
// walk, and the program's own menus, a download's context menu, the Import
// window and the download folder worked from typed lines.
#include "app/src/terminal/TerminalCommands.h"
#include "app/src/terminal/TerminalFront.h"
#include "app/src/terminal/TerminalInput.h"
#include "app/src/terminal/TerminalMenu.h"
#include "app/src/terminal/TerminalPresenter.h"
#include "app/src/terminal/TerminalWindows.h"
#include "tests/app/src/AppShellTestSupport.h"

#include "app/src/ui/open_links/QZOpenURLsController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/SavePanel.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

using terminal::TerminalCommands;
using terminal::TerminalMenu;
using terminal::TerminalPresenter;

// The number a listing gives the item titled `title` (its last listing in
// `text`), or "" when none shows it.
std::string numberOf(const std::string& text, const std::string& title) {
    std::string found;
    // The title group is lazy, so the optional " ›" and "  (not available now)" endings stay out
    // of it. From "  4) Priority ›" the number is "4" and the title "Priority". Headings and
    // separator lines do not match, and the title must be equal as a whole, so "Import" does not
    // find "Import From File...".
    const std::regex line("^  (\\d+)\\) (?:✓ |– )?(.*?)(?: ›)?(?:  \\(not available now\\))?$");
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line) && m[2] == title) {
            // The search goes on after a match, so a later listing overrides an earlier one in the
            // same text.
            found = m[1];
        }
    }
    return found;
}

// A person at the terminal: each time a question is asked, the next line of
// the script is typed. A line "=Title" types the number the last listing
// gives that title; any other line is typed as it stands.
class ScriptedTerminal {
public:
    // A pipe stands in for the keyboard: the input reads from _fds[0] and written() types into
    // _fds[1]. The pipe has to exist before the input starts on it, and the input before the
    // presenter that is given it. The callbacks capture `this`, so the object must stay where it
    // was built.
    ScriptedTerminal() {
        EXPECT_EQ(::pipe2(_fds, O_CLOEXEC), 0);
        input = terminal::TerminalInput::start(_fds[0], {});
        presenter = std::make_shared<TerminalPresenter>(
            TerminalPresenter::Options{.write = [this](std::string_view bytes) { written(bytes); },
                                       .input = input,
                                       .setEchoHidden = {},
                                       .queueLinks = {}});
    }
    // The input is stopped before its descriptor closes, because a closed number can be handed out
    // again by the next open.
    ~ScriptedTerminal() {
        input->stop();
        ::close(_fds[1]);
        ::close(_fds[0]);
    }
    // Replaces whatever is left of an earlier script.
    void script(std::vector<std::string> lines) { _script.assign(lines.begin(), lines.end()); }
    // The question goes through the presenter, which prints with written(). Printing the prompt is
    // therefore what puts the scripted reply into the pipe.
    [[nodiscard]] TerminalMenu::Ask ask() {
        return [this](const std::string& prompt) { return presenter->ask(prompt); };
    }
    [[nodiscard]] TerminalMenu::Write write() {
        return [this](std::string_view bytes) { written(bytes); };
    }
    // True once the script has been typed to its end. A test checks this to learn that as many
    // questions were asked as it had answers for.
    [[nodiscard]] bool scriptDone() const { return _script.empty(); }

    // All output since the start, or since a test last cleared it. Lookups of "=Title" use
    // _sinceAnswer instead, so clearing this does not disturb them.
    std::string text;
    std::shared_ptr<terminal::TerminalInput> input;
    std::shared_ptr<TerminalPresenter> presenter;

private:
    // Sees the output as it is printed and answers when a chunk ends like a question. "Choose 0-4
    // [0]: " ends in ": " and so takes the next line of the script, while a listing that ends in a
    // newline is just recorded.
    void written(std::string_view bytes) {
        text += bytes;
        _sinceAnswer += bytes;
        // The size test comes first because size() - 2 would wrap round for a shorter chunk and
        // substr would throw.
        const bool prompt = bytes.size() >= 2 && (bytes.substr(bytes.size() - 2) == ": " ||
                                                  bytes.substr(bytes.size() - 2) == ". ");
        // Once the script has run out, a prompt gets no reply from here.
        if (!prompt || _script.empty()) {
            return;
        }
        std::string line = _script.front();
        _script.pop_front();
        if (!line.empty() && line.front() == '=') {
            const std::string title = line.substr(1);
            // The number is looked up in the text printed since the last reply, so an item of the
            // same title in a menu shown earlier cannot be picked by mistake.
            line = numberOf(_sinceAnswer, title);
            EXPECT_FALSE(line.empty()) << "nothing listed as \"" << title << "\" in:\n" << _sinceAnswer;
        }
        _sinceAnswer.clear();
        // The newline completes the line, so an empty script entry becomes a bare Return.
        line += "\n";
        EXPECT_EQ(::write(_fds[1], line.data(), line.size()), ssize_t(line.size()));
    }

    int _fds[2] = {-1, -1};
    std::deque<std::string> _script;
    // Output since the last typed reply, which is the listing the next "=Title" refers to. It is
    // cleared after the lookup, not before.
    std::string _sinceAnswer;
};

// ---- a menu as a list ---------------------------------------------------------------------

class TerminalMenuListTest : public testing::Test {
protected:
    // The shared application is reset on both sides of a test, so that neither a previous test's
    // state nor this one's leaks across.
    void SetUp() override { appkit::Application::resetSharedForTesting(); }
    void TearDown() override { appkit::Application::resetSharedForTesting(); }

    // Records the prompt, then hands out the next queued answer. An empty queue gives nullopt,
    // which stands for the end of input.
    std::optional<std::string> answer(const std::string& prompt) {
        prompts.push_back(prompt);
        if (answers.empty()) {
            return std::nullopt;
        }
        auto line = answers.front();
        answers.pop_front();
        return line;
    }
    TerminalMenu menu() {
        return TerminalMenu([this](const std::string& p) { return answer(p); },
                            [this](std::string_view bytes) { written += bytes; });
    }

    std::deque<std::string> answers;
    std::vector<std::string> prompts;
    std::string written;
};

TEST_F(TerminalMenuListTest, ItemsShowTheirStatesAndSubmenusOpenAsListsOfTheirOwn) {
    int played = 0;
    int paused = 0;
    auto root = appkit::Menu::make("Downloads");
    root->addItem("Start", "start:", [&](appkit::MenuItem&) { ++played; });
    // The validator turns the item down, which is what makes the listing mark it as not available.
    root->addItem("Pause All", "pause:", [&](appkit::MenuItem&) { ++paused; })->setValidator([](auto&) {
        return false;
    });
    // Two separators in a row here and one more at the end of the menu: the expected listing has a
    // single "──" between items and none before "0) Close".
    root->addSeparator();
    root->addSeparator();
    auto checked = root->addItem("Up to 720p", "quality:", [](appkit::MenuItem&) {});
    checked->setState(appkit::ControlStateValue::on);
    auto priority = appkit::Menu::make("Priority");
    std::string chosenPriority;
    for (const char* title : {"High", "Normal"}) {
        priority->addItem(
            title, "priority:", [&chosenPriority](appkit::MenuItem& item) { chosenPriority = item.title(); });
    }
    root->addItem("Priority")->setSubmenu(priority);
    // A hidden item takes no line and no number, so the listing stops at 4 and the prompt reads
    // "0-4".
    auto hidden = root->addItem("Hidden", "hidden:", [](appkit::MenuItem&) {});
    hidden->setHidden(true);
    root->addSeparator();

    // A disabled item cannot be chosen; the submenu goes back with 0; its item runs.
    answers = {"2", "9", "4", "0", "4", "1"};
    // The answers in order: 2 is refused as disabled, 9 is out of range, 4 opens Priority, 0
    // returns to Downloads, 4 opens Priority again and 1 runs High. A true result means that an
    // item ran.
    EXPECT_TRUE(menu().run(*root));
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(played, 0);
    EXPECT_EQ(chosenPriority, "High");
    EXPECT_NE(written.find("Downloads\n"
                           "  1) Start\n"
                           "  2) Pause All  (not available now)\n"
                           "  ──\n"
                           "  3) ✓ Up to 720p\n"
                           "  4) Priority ›\n"
                           "  0) Close\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("“Pause All” is not available now."), std::string::npos);
    EXPECT_NE(written.find("Please type a number from 0-4"), std::string::npos);
    EXPECT_NE(written.find("Priority\n  1) High\n  2) Normal\n  0) Back\n"), std::string::npos);
    EXPECT_EQ(prompts.front(), "Choose 0-4 [0]: ");
    EXPECT_EQ(priority->openCount(), 2) << "opened, left, opened again";

    // Return, q and the end of input all leave without running anything.
    for (std::deque<std::string> leave : {std::deque<std::string>{""}, {"4", "q"}, {}}) {
        // The first round answers with a bare Return, the second opens Priority with 4 and types q
        // there, and the third has no answers, so the first question meets the end of input.
        answers = leave;
        EXPECT_FALSE(menu().run(*root));
    }
    EXPECT_EQ(played, 0);
}

TEST_F(TerminalMenuListTest, AtThePromptAKeyOpensItsMenuAndAnyOtherLineIsAPaste) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    std::vector<std::string> pasted;
    // The front reads from a pipe but is told that it is a terminal, which gives it the key
    // handling. The last three options keep it off the test process's own terminal, signals and
    // display.
    auto front = terminal::TerminalFront::install({.inputFd = fds[0],
                                                   .inputIsTerminal = [] { return true; },
                                                   .paste =
                                                       [&](const std::string& line) {
                                                           pasted.push_back(line);
                                                           return std::size_t{1};
                                                       },
                                                   .mainWindow = {},
                                                   .write = [this](std::string_view b) { written += b; },
                                                   .isProcessingLinks = {},
                                                   .usesControllingTerminal = false,
                                                   .handlesSignals = false,
                                                   .installsDisplay = false});
    EXPECT_NE(written.find(TerminalCommands::kKeys), std::string::npos) << "the help line names the keys";
    // Both lines go in with one write, so the front has to split them itself: "?" is a key and the
    // link is a paste.
    const std::string typed = "?\nhttps://example.com/a.mp4\n";
    ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), ssize_t(typed.size()));
    // The lines are handled on the main run loop, so the test turns it until the link arrives or
    // the time limit passes.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !pasted.empty(); }, 5));
    // Comparing the whole list also shows that "?" was not passed on as a paste.
    EXPECT_EQ(pasted, (std::vector<std::string>{"https://example.com/a.mp4"}));
    // The first and the last place of the help line differ, so it was written at least twice.
    EXPECT_NE(written.rfind(TerminalCommands::kKeys), written.find(TerminalCommands::kKeys))
        << "? shows them again";
    // The front is taken down while its pipe is still open, and the descriptors close after it.
    front->uninstall();
    ::close(fds[1]);
    ::close(fds[0]);
}

TEST_F(TerminalMenuListTest, ASavePanelTakesTheProposedPlaceAFolderOrAPath) {
    ScriptedTerminal person;
    // With the scripted person as modal presenter, runModal() below asks its question in text and
    // is answered from the script.
    appkit::Application::shared()->setModalPresenter(person.presenter);
    testsupport::TemporaryFolder folder("save");
    const auto other = folder.path() / "other";
    std::filesystem::create_directories(other);
    auto panel = appkit::SavePanel::make();
    panel->setDirectoryURL(foundation::URL::fileURL(folder.path(), true));
    panel->setNameFieldStringValue("thumbnail");
    panel->setAllowedFileTypes({"jpg"});

    struct Case {
        std::string typed;
        std::optional<std::filesystem::path> saved;
    };
    // Return takes the place in brackets. An existing folder keeps the proposed name, so "other"
    // gives other/thumbnail.jpg. A path with a type that is not allowed gets the allowed one
    // added, so cover.png becomes cover.png.jpg. 0 cancels and leaves nothing to compare.
    const Case cases[] = {{"", folder.path() / "thumbnail.jpg"},
                          {other.string(), other / "thumbnail.jpg"},
                          {(other / "cover.png").string(), other / "cover.png.jpg"},
                          {"0", std::nullopt}};
    for (const auto& c : cases) {
        person.script({c.typed});
        const auto response = panel->runModal();
        EXPECT_EQ(response == appkit::modalResponseOK, c.saved.has_value()) << c.typed;
        if (c.saved) {
            ASSERT_TRUE(panel->URL()) << c.typed;
            EXPECT_EQ(panel->URL()->filePath(), *c.saved) << c.typed;
        }
    }
    EXPECT_NE(person.text.find("Save as [" + (folder.path() / "thumbnail.jpg").string() + "] (0 cancels): "),
              std::string::npos)
        << person.text;
    // "~" stands for the home folder and ".." is resolved, so Videos drops out of the path. Blank
    // input gives no path at all.
    EXPECT_EQ(terminal::TerminalWindows::absolutePath("~/Videos/../clip.mp4"),
              foundation::folders::home() / "clip.mp4");
    EXPECT_EQ(terminal::TerminalWindows::absolutePath("  "), std::nullopt);
}

// ---- the program's menus and windows --------------------------------------------------------

class TerminalMenusTest : public shelltest::AppShellTest {
protected:
    // The base set-up and launch() come first, as the application and its interface must exist
    // before the presenter is set and the commands are built on them.
    void SetUp() override {
        AppShellTest::SetUp();
        folder = std::make_unique<testsupport::TemporaryFolder>("terminal");
        launch();
        appkit::Application::shared()->setModalPresenter(person.presenter);
        commands = std::make_unique<TerminalCommands>(TerminalCommands::Options{
            .ask = person.ask(),
            .write = person.write(),
            .mainMenu = {},
            .downloaders = {},
            .mainWindow = [this]() -> appkit::Window* { return interface.window.get(); }});
    }
    // The commands go before the base tears down, because their window callback reads the
    // interface that belongs to it.
    void TearDown() override {
        commands.reset();
        AppShellTest::TearDown();
    }

    // Puts a fake download into the shared queue and runs the loop until idle, so work posted by
    // the change is done before the test goes on.
    std::shared_ptr<shelltest::FakeDownloader> add(const std::string& link, QZDownloader::State state) {
        auto d = shelltest::FakeDownloader::make(link, state);
        QZDownloadsController::shared()->addDownloaders({d});
        foundation::RunLoop::main().runUntilIdle();
        return d;
    }
    // Types `line` at the prompt, with the script answering what it asks.
    void type(const std::string& line, std::vector<std::string> script) {
        // The script is set before the line is handled, since the questions come up while handle()
        // runs. Afterwards the script must be used up: a leftover line means that a question the
        // test expected was not asked.
        person.script(std::move(script));
        EXPECT_TRUE(commands->handle(line)) << line;
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(person.scriptDone()) << person.text;
    }

    // Declared before the commands, which hold callbacks into it; members are destroyed in reverse
    // order, so it outlives them.
    ScriptedTerminal person;
    std::unique_ptr<TerminalCommands> commands;
    std::unique_ptr<testsupport::TemporaryFolder> folder;
};

TEST_F(TerminalMenusTest, TheApplicationsMenuRunsItsCommandsFromTheTerminal) {
    auto done = add("https://example.com/done.mp4", QZDownloader::State::finished);
    auto failed = add("https://example.com/failed.mp4", QZDownloader::State::finished);
    // The download was added as finished and now carries an error, which must keep it out of the
    // clearing below. Of the three downloads just done.mp4 goes, leaving failed and waiting.
    failed->fail(QZError::ErrorType::downloadFailed);
    add("https://example.com/waiting.mp4", QZDownloader::State::waitingToStart);

    type("m", {"=Downloads", "=Clear Finished Downloads"});
    const auto left = QZDownloadsController::shared()->downloaders();
    ASSERT_EQ(left.size(), 2u) << person.text;
    EXPECT_EQ(left[0], failed) << "failures stay";
    EXPECT_NE(person.text.find("Kestro ›"), std::string::npos) << "the menus of the menu bar, as submenus";

    // A false result tells the caller that the line is not a command. A key letter has to stand
    // alone, so neither a link ending in "m" nor "mm" opens the menu.
    EXPECT_FALSE(commands->handle("https://example.com/m")) << "a link is no key";
    EXPECT_FALSE(commands->handle("mm"));
    person.text.clear();
    EXPECT_TRUE(commands->handle("?"));
    EXPECT_EQ(person.text, TerminalCommands::kKeys);
}

TEST_F(TerminalMenusTest, ARowsContextMenuActsOnThatDownload) {
    add("https://example.com/first.mp4", QZDownloader::State::waitingToStart);
    auto second = add("https://example.com/second.mp4", QZDownloader::State::waitingToStart);

    // Plain "d" lists the downloads and asks for a number first, so 2 picks second.mp4 and the
    // context menu follows. "d 1" further down names the row at once and skips that question.
    type("d", {"2", "=Remove"});
    auto left = QZDownloadsController::shared()->downloaders();
    ASSERT_EQ(left.size(), 1u) << person.text;
    EXPECT_NE(left[0], second);
    EXPECT_NE(person.text.find("  2) https://example.com/second.mp4"), std::string::npos) << person.text;

    // A command that asks for a folder takes a typed path.
    const auto videos = folder->path() / "Videos";
    std::filesystem::create_directories(videos);
    type("d 1", {"=Select Destination Folder...", videos.string()});
    ASSERT_TRUE(left[0]->customDestinationFolderURL()) << person.text;
    EXPECT_EQ(left[0]->customDestinationFolderURL()->filePath(), videos);

    type("d 1", {"=Remove"});
    EXPECT_TRUE(QZDownloadsController::shared()->downloaders().empty()) << person.text;
    person.text.clear();
    // The line still counts as handled when the queue is empty; the answer is a message and no
    // question is asked.
    EXPECT_TRUE(commands->handle("d 5"));
    EXPECT_NE(person.text.find("There are no downloads yet."), std::string::npos);
}

TEST_F(TerminalMenusTest, ImportTakesATypedPathWhereThePanelWouldAsk) {
    const auto list = folder->path() / "links.csv";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the import reads it.
    std::ofstream(list) << "url,title\nhttps://cdn.example/1.mp4,One\n";

    // The wrong kind of file is refused and asked again; then the window's Import button.
    type("m", {"=File", "=Import From File...", (folder->path() / "missing.csv").string(), "/", list.string(),
               "=Import"});
    auto queue = QZDownloadsController::shared()->downloaders();
    ASSERT_EQ(queue.size(), 1u) << person.text;
    // The title comes from the second column of the file, which shows that the row was parsed and
    // not just its link found.
    EXPECT_EQ(queue[0]->metadata().title, std::optional<std::string>("One"));
    EXPECT_NE(person.text.find("There is nothing at"), std::string::npos);
    EXPECT_NE(person.text.find("cannot be chosen here: choose a file of the types above."),
              std::string::npos);
    EXPECT_NE(person.text.find("File: " + list.string()), std::string::npos) << person.text;
}

TEST_F(TerminalMenusTest, TheDownloadFolderIsChosenByPath) {
    const auto chosen = folder->path() / "Videos";
    std::filesystem::create_directories(chosen);
    // The first path leads to a folder that does not exist, so it is not taken and the question
    // comes again for the second one.
    type("f", {"=Choose folder...", "~/../" + std::string("missing-folder"), chosen.string()});
    EXPECT_EQ(QZPrefs::downloadFolderURL.get().filePath(), chosen) << person.text;
    EXPECT_EQ(interface.contentView->downloadFolderPopUp->titleOfSelectedItem(), "Videos")
        << "the main window's pop-up shows it too";

    // Choosing Downloads in the same menu leads back to the default folder, without a path being
    // typed.
    type("f", {"=Downloads"});
    EXPECT_EQ(QZPrefs::downloadFolderURL.get(), QZPrefs::defaultDownloadsFolderURL());
}

} // namespace

TEST_F(TerminalMenusTest, TheOpenLinksSheetIsTypedIntoAndItsButtonsPressed) {
    // Fetched before the sheet opens, so the same controller can be asked at the end whether it is
    // still shown.
    auto sheet = interface.delegate->openURLsController;
    // The script picks the empty text item and types a line without a link, then presses Open. The
    // bare Return after that answers the alert, and 0 closes the sheet.
    type("m", {"=File", "=Open Links...", "=Type: (empty)", "no links here", "", "=Open", "", "0"});
    EXPECT_NE(person.text.find("— Open URLs —"), std::string::npos) << person.text;
    EXPECT_NE(person.text.find("No URLs found!"), std::string::npos) << "the sheet's own alert";
    EXPECT_NE(person.text.find("  1) Type: no links here"), std::string::npos)
        << "the text stays for another try";
    EXPECT_FALSE(sheet->isSheetShown()) << "closing it pressed Cancel";
    EXPECT_TRUE(QZDownloadsController::shared()->downloaders().empty());
}
