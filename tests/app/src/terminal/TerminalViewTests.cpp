// The text view of the queue: rows, their layout and the display that draws them.
#include "app/src/terminal/TerminalDisplay.h"
#include "app/src/terminal/TerminalQueueText.h"
#include "app/src/terminal/TerminalText.h"

#include "interfaces/KestroCore/QZDownloader.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using terminal::TerminalDisplay;
using terminal::TerminalRow;

// Builds a downloader from a saved dictionary, so a test can put it in a given state without a
// transfer. `extra` is applied last and can override the basic keys. The uuid also names the file
// in the link: "B2" gives B2.mp4.
std::shared_ptr<QZDownloader> restored(const std::string& uuid, int state, std::optional<std::string> title,
                                       foundation::Dictionary extra = {}) {
    foundation::Dictionary d{{"class", "HTTPDirectDownloader"},
                             {"uuid", uuid},
                             {"url", "https://example.com/media/" + uuid + ".mp4"},
                             {"state", state}};
    // Without a title the metadata key is left out altogether, which is the case where the row has
    // to fall back on the link.
    if (title) {
        d["metadata"] = foundation::Dictionary{{"title", *title}};
    }
    for (auto& [key, value] : extra) {
        d[key] = value;
    }
    auto downloader = QZDownloader::fromDictionary(d);
    EXPECT_TRUE(downloader);
    return downloader;
}

TEST(TerminalTextTest, TextFromServersCannotDriveTheTerminal) {
    // Escape and bell each turn into a space, so the sequence that would set the window title is
    // left as harmless-looking plain characters.
    EXPECT_EQ(terminal::printable("clip\x1b]0;owned\x07.mp4"), "clip ]0;owned .mp4");
    // The literal is split because a hex escape takes in all hex digits that follow, and "\x9b2"
    // would swallow the 2. The two bytes C2 9B are one control character and give one space, next
    // to the one from the carriage return.
    EXPECT_EQ(terminal::printable("a\tb\nc\r\xc2\x9b"
                                  "2J"),
              "a b c  2J")
        << "C1 CSI as UTF-8 too";
    // Valid UTF-8 stays as it is, while a byte that cannot be decoded shows as "?".
    EXPECT_EQ(terminal::printable("caf\xc3\xa9 \xff"), "café ?");
    // The ellipsis counts towards the width: seven characters and "…" make the 8 columns.
    EXPECT_EQ(terminal::fitted("Grüße aus Köln", 8), "Grüße a…");
    EXPECT_EQ(terminal::padded("abc", 5), "abc  ");
    EXPECT_EQ(terminal::columns("ÄÖÜ"), 3u);
}

TEST(TerminalTextTest, WidthsAreTheColumnsATerminalGivesTheText) {
    struct Case {
        std::string text;
        std::size_t columns;
    };
    const Case cases[] = {
        {"abc", 3},
        {"東京の夜景", 10},        // East Asian wide: two columns each
        {"ｶﾀｶﾅ", 4},               // half-width forms: one each
        {"e\xCC\x81t\xC3\xA9", 3}, // a combining accent takes none
        {"\xF0\x9F\x8E\xA5", 2},   // an emoji is wide
        {"\xFF", 1},               // a bad byte shows as one "?"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminal::columns(c.text), c.columns) << c.text;
    }
    // A wide character that would straddle the edge is left out whole.
    EXPECT_EQ(terminal::fitted("東京の夜景", 6), "東京…");
    // The ellipsis needs one of the 8 columns, which leaves 7. Three wide characters fill 6 of
    // them, and a space makes up the last column.
    EXPECT_EQ(terminal::padded("東京の夜景", 8), "東京の… ");
    EXPECT_EQ(terminal::columns(terminal::padded("東京の夜景.mp4", 9)), 9u);
}

TEST(TerminalQueueTextTest, EachStateOfADownloadHasItsRow) {
    struct Case {
        int state;
        foundation::Dictionary extra;
        TerminalRow row;
    };
    // The fields of a row are title, status, progress and phase. No progress means no bar, which
    // differs from 0.0, an empty bar. State 5 appears twice because an error turns a finished
    // download into a failed one.
    const Case cases[] = {
        {0, {}, {"Clip", "Preparing...", std::nullopt, "preparing"}},
        {1, {}, {"Clip", "Waiting to start...", std::nullopt, "waiting"}},
        {2, {}, {"Clip", "Paused.", 0.0, "paused"}},
        {5,
         {{"byteCount", 2500000}, {"expectedByteCount", 2500000}},
         {"Clip", "Finished – 2.5 MB", 1.0, "finished"}},
        {5,
         {{"error", foundation::Dictionary{{"code", 4}, {"text", "The server answered 404."}}}},
         {"Clip", "Error: The server answered 404.", std::nullopt, "failed"}},
    };
    for (const auto& c : cases) {
        auto downloader = restored("A1", c.state, "Clip", c.extra);
        EXPECT_EQ(terminal::terminalRowForDownloader(*downloader), c.row) << "state " << c.state;
    }
    // Without a title the link's file name stands in.
    EXPECT_EQ(terminal::terminalRowForDownloader(*restored("B2", 1, std::nullopt)).title, "B2.mp4");
}

TEST(TerminalQueueTextTest, AFixedQueueRendersAsItsTextView) {
    std::vector<TerminalRow> rows{
        {"big.bin", "4.0 MB of 10.0 MB (1.0 MB/s, 6 s remaining)", 0.4, "downloading"},
        {"small.bin", "Finished – 1.0 MB", 1.0, "finished"},
        {"page\x1b[2J", "Waiting", std::nullopt, "waiting"},
    };
    // big.bin has a long status that takes room from its title field, so its bar starts further
    // left than that of small.bin. The escape in the third title is replaced by a space before the
    // row is laid out.
    auto lines = terminal::renderQueueText("Kestro — 3 downloads, 1 downloading, 1 finished", rows, 80);
    std::vector<std::string> expected{
        "Kestro — 3 downloads, 1 downloading, 1 finished",
        "  big.bin         [####------]  40%  4.0 MB of 10.0 MB (1.0 MB/s, 6 s remaining)",
        "  small.bin                         [##########] 100%  Finished – 1.0 MB",
        "  page [2J                                                       Waiting",
    };
    EXPECT_EQ(lines, expected);
    for (const auto& line : lines) {
        EXPECT_LE(terminal::columns(line), 80u);
    }

    // A wide name is measured in columns too, so the rest of its row stays put.
    const TerminalRow wide{"東京の夜景をまとめて撮った長い動画のタイトル.mp4", "Waiting", std::nullopt,
                           "waiting"};
    EXPECT_EQ(terminal::columns(terminal::formatRow(wide, 80)),
              terminal::columns(terminal::formatRow(rows[2], 80)));

    // The limit of 3 counts the header and the closing line too, so one download is shown and the
    // other two are summed up.
    auto cut = terminal::renderQueueText("Kestro", rows, 80, 3);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[2], "  … and 2 more");
    EXPECT_EQ(terminal::renderQueueText("Kestro", {}, 80).at(1),
              "  No downloads. Paste a link and press Return to download it.");
}

TEST(TerminalQueueTextTest, TheProgressBarStaysWithinItsCells) {
    EXPECT_EQ(terminal::progressBar(0.0, 10), "[----------]   0%");
    // A cell is filled when it is complete: 0.55 of 10 cells is 5.5, which draws 5, while the
    // percentage still says 55.
    EXPECT_EQ(terminal::progressBar(0.55, 10), "[#####-----]  55%");
    // Values outside 0 to 1 are held to the nearest end. NaN needs care of its own, as comparisons
    // with it are false and converting it to an integer is undefined; it shows as 0%.
    EXPECT_EQ(terminal::progressBar(1.7, 10), "[##########] 100%");
    EXPECT_EQ(terminal::progressBar(-1, 10), "[----------]   0%");
    EXPECT_EQ(terminal::progressBar(std::nan(""), 10), "[----------]   0%");
}

class TerminalDisplayTest : public testing::Test {
protected:
    // The display reads the queue through a callback, so a test changes what is shown by changing
    // `queue`. The fixed size of 60 columns by 20 lines makes the scroll regions below
    // predictable.
    TerminalDisplay::Options options(bool isTerminal) {
        TerminalDisplay::Options o;
        o.write = [this](std::string_view bytes) { written += bytes; };
        o.isTerminal = isTerminal;
        o.size = [] { return TerminalDisplay::Size{60, 20}; };
        o.downloaders = [this] { return queue; };
        o.header = [] { return std::string("Kestro"); };
        return o;
    }
    std::string written;
    std::vector<std::shared_ptr<QZDownloader>> queue;
};

TEST_F(TerminalDisplayTest, OnATerminalTheViewIsRedrawnInItsPaneOnlyWhenItChanges) {
    queue = {restored("A1", 1, "first.mp4")};
    TerminalDisplay display(options(true));
    // Lays out the pane with a placeholder; the first drawing of the queue comes with the tick
    // after it.
    display.start();
    EXPECT_NE(written.find("\x1b[2J"), std::string::npos)
        << "the pane is laid out before anything else writes";
    EXPECT_NE(written.find("Starting…"), std::string::npos);
    foundation::RunLoop::main().advance(0.25);
    EXPECT_EQ(display.drawCount(), 1);
    EXPECT_NE(written.find("\x1b[2J"), std::string::npos) << "the screen is cleared once";
    EXPECT_NE(written.find("\x1b[3;20r"), std::string::npos) << "the rest scrolls below a two-line pane";
    EXPECT_NE(written.find("first.mp4"), std::string::npos);
    ASSERT_EQ(display.lastFrame().size(), 2u);

    written.clear();
    // Several ticks pass here, and since the frame is the same as before, none of them writes a
    // byte.
    foundation::RunLoop::main().advance(1.0);
    EXPECT_EQ(display.drawCount(), 1) << "nothing changed";
    EXPECT_TRUE(written.empty());

    queue.push_back(restored("B2", 5, "second.mp4"));
    // 0.1 and then 0.15 make up one interval of 0.25, so the change is picked up at the second
    // step.
    foundation::RunLoop::main().advance(0.1);
    EXPECT_EQ(display.drawCount(), 1) << "not before the next tick";
    foundation::RunLoop::main().advance(0.15);
    EXPECT_EQ(display.drawCount(), 2);
    EXPECT_NE(written.find("\x1b[4;20r"), std::string::npos) << "the pane grows by a line";
    EXPECT_NE(written.find("second.mp4"), std::string::npos);

    // Forces a drawing at the next tick although the queue has not changed.
    display.setNeedsRedraw(nullptr);
    foundation::RunLoop::main().advance(0.25);
    EXPECT_EQ(display.drawCount(), 3) << "asked to redraw";

    // Cleared so that the first bytes seen afterwards are those written by stop().
    written.clear();
    display.stop();
    EXPECT_EQ(written.substr(0, 3), "\x1b[r") << "the whole screen scrolls again";
    // Time goes on after stop(), and the unchanged count shows that the ticks have ended.
    foundation::RunLoop::main().advance(1.0);
    EXPECT_EQ(display.drawCount(), 3);
}

TEST_F(TerminalDisplayTest, WithoutATerminalALineIsWrittenWhenADownloadChangesItsPhase) {
    queue = {restored("A1", 1, "first.mp4")};
    TerminalDisplay display(options(false));
    // redraw() is called directly, without start() or the clock. The second call finds the same
    // phase and adds no line.
    display.redraw();
    display.redraw();
    EXPECT_EQ(written, "first.mp4: Waiting to start...\n");
    // The first download moves from waiting to finished and the second is new, so one line is due
    // for each of them.
    queue = {restored("A1", 5, "first.mp4", {{"byteCount", 1000}, {"expectedByteCount", 1000}}),
             restored("B2", 0, "second.mp4")};
    display.redraw();
    EXPECT_EQ(written,
              "first.mp4: Waiting to start...\nfirst.mp4: Finished – 1 KB\nsecond.mp4: Preparing...\n");
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
}

} // namespace
