// The details line under a tile's title, for the combinations of source,
// format, post-processing, picture size, duration, size and stop time.
#include "tests/app/src/ui/main_window/table_view/TileTestSupport.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"

#include <functional>

namespace tiletest {
namespace {

using State = QZDownloader::State;
using Format = QZVideoQuality::Format;
using Option = QZDownloader::PostProcessingOption;

// Fills in only the format and the picture size, so other pieces of the line, such as the
// duration, have to come from the download's metadata.
std::shared_ptr<QZVideoQuality> quality(Format format, int width = 0, int height = 0) {
    auto q = std::make_shared<QZVideoQuality>();
    q->format = format;
    q->width = width;
    q->height = height;
    return q;
}

// Offers q as the sole quality and selects that same object, so the list and the selection agree.
void select(FakeDownloader& d, std::shared_ptr<QZVideoQuality> q) {
    d.setQualities({q}, q);
}

// One row of the table below. The name labels failures, the url supplies the host and often the
// format through its extension, and setUp may change global preferences as well as the download.
// It runs after the preferences are reset and before the line is composed.
struct DetailsCase {
    const char* name;
    std::string url;
    std::function<void(FakeDownloader&)> setUp;
    std::string line;
};

class DetailsLineTest : public TileTest {};

// Runs every row through two routes, the static detailsLine and the label of a freshly built tile,
// and expects the same text from both. Pieces are joined by an en dash, a conversion is shown by
// an arrow, and a piece that has nothing to show is left out along with its dash.
TEST_F(DetailsLineTest, EachPieceAppearsAsGiven) {
    // One reading of the run loop's clock serves both the stop dates and the direct call, so the
    // remaining time comes out as an exact number of minutes.
    const foundation::Date now = foundation::RunLoop::main().now();
    const std::vector<DetailsCase> cases{
        {"the page's host comes first", "https://cdn.example.net/v.mp4",
         [](FakeDownloader& d) { d.setRefererURL(foundation::URL::make("https://www.site.example/watch")); },
         "www.site.example \u2013 MP4"},
        {"else the media's host", "https://cdn.example.net/v.mp4", [](FakeDownloader&) {},
         "cdn.example.net \u2013 MP4"},
        {"no host anywhere", "file:///tmp/v.mp4",
         [](FakeDownloader& d) { d.setRefererURL(foundation::URL::make("about:blank")); },
         "unknown \u2013 MP4"},
        {"a selected quality's format, size and duration", "https://cdn.example.net/watch",
         [](FakeDownloader& d) {
             // The address ends in "watch" and gives no format, so MP4 can only come from the
             // selected quality.
             select(d, quality(Format::mp4, 1920, 1080));
             auto m = d.metadata();
             // 303 seconds are 5 minutes and 3 seconds, shown as 05:03 with padded minutes.
             m.duration = 303;
             d.setMetadata(m);
         },
         "cdn.example.net \u2013 MP4 \u2013 1920x1080 \u2013 05:03"},
        {"an hour long", "https://cdn.example.net/watch",
         [](FakeDownloader& d) {
             auto m = d.metadata();
             // 3903 seconds are 3600 + 300 + 3, shown as 1:05:03. The hour appears only when there
             // is one and is not padded.
             m.duration = 3903;
             d.setMetadata(m);
         },
         "cdn.example.net \u2013 1:05:03"},
        {"a format outside the media formats shows no format but the rest", "https://cdn.example.net/a.gif",
         [](FakeDownloader& d) {
             select(d, quality(Format::gif, 640, 480));
             // The MP4 option is set on purpose: with no source format shown, the arrow and its
             // target disappear too.
             d.setPostprocessingOption(Option::mp4);
         },
         "cdn.example.net \u2013 640x480"},
        {"converted to MP4", "https://cdn.example.net/v.webm",
         [](FakeDownloader& d) { d.setPostprocessingOption(Option::mp4); },
         "cdn.example.net \u2013 WebM \u2192 MP4"},
        {"already MP4 shows no arrow", "https://cdn.example.net/v.mp4",
         [](FakeDownloader& d) { d.setPostprocessingOption(Option::mp4); }, "cdn.example.net \u2013 MP4"},
        {"audio only into M4A", "https://cdn.example.net/v.webm",
         [](FakeDownloader& d) { d.setPostprocessingOption(Option::audio); },
         "cdn.example.net \u2013 WebM \u2192 M4A"},
        {"audio only, already M4A", "https://cdn.example.net/a.m4a",
         [](FakeDownloader& d) { d.setPostprocessingOption(Option::audio); }, "cdn.example.net \u2013 M4A"},
        {"audio only into MP3", "https://cdn.example.net/v.webm",
         [](FakeDownloader& d) {
             // The audio target comes from the global preference, while the choice of audio only
             // belongs to the download.
             QZPrefs::audioFormatPreference = AudioFormatPreference::mp3;
             d.setPostprocessingOption(Option::audio);
         },
         "cdn.example.net \u2013 WebM \u2192 MP3"},
        {"audio only keeping the format", "https://cdn.example.net/a.opus",
         [](FakeDownloader& d) {
             // Keeping the original format leaves nothing to convert to, so no arrow follows Opus.
             QZPrefs::audioFormatPreference = AudioFormatPreference::original;
             d.setPostprocessingOption(Option::audio);
         },
         "cdn.example.net \u2013 Opus"},
        {"following the global MP4 preference", "https://cdn.example.net/v.mkv",
         [](FakeDownloader&) { QZPrefs::postprocessingPreference = QZPostprocessingPreference::mp4; },
         "cdn.example.net \u2013 MKV \u2192 MP4"},
        {"no post-processing of its own despite the global one", "https://cdn.example.net/v.mkv",
         [](FakeDownloader& d) {
             QZPrefs::postprocessingPreference = QZPostprocessingPreference::mp4;
             // An explicit none on the download overrides the global MP4 preference. The row
             // before this one sets no option and so takes the global value.
             d.setPostprocessingOption(Option::none);
         },
         "cdn.example.net \u2013 MKV"},
        {"a custom command has no target", "https://cdn.example.net/v.mkv",
         [](FakeDownloader& d) { d.setPostprocessingOption(Option::custom); }, "cdn.example.net \u2013 MKV"},
        {"the converter without any preset", "https://cdn.example.net/v.mkv",
         [](FakeDownloader& d) { d.setPostprocessingOption(Option::morphel); },
         "cdn.example.net \u2013 MKV \u2192 No Preset Selected"},
        {"the converter with the global preset", "https://cdn.example.net/v.mkv",
         [](FakeDownloader&) {
             // The download sets no option here, so both the converter and its preset come from
             // the preferences.
             QZPrefs::postprocessingPreference = QZPostprocessingPreference::morphel;
             QZPrefs::morphelPreset = QZMorphelPreset{"Phone", QZMorphelPreset::video};
         },
         "cdn.example.net \u2013 MKV \u2192 Phone"},
        {"the download's own preset wins", "https://cdn.example.net/v.mkv",
         [](FakeDownloader& d) {
             // Both presets are present, so the expected TV shows that the download's own is
             // preferred and the global Phone is only a fallback.
             QZPrefs::morphelPreset = QZMorphelPreset{"Phone", QZMorphelPreset::video};
             d.setPostprocessingOption(Option::morphel);
             d.setMorphelPreset(
                 std::make_shared<QZMorphelPreset>(QZMorphelPreset{"TV", QZMorphelPreset::video}));
         },
         "cdn.example.net \u2013 MKV \u2192 TV"},
        {"a waiting download never shows a size", "https://cdn.example.net/watch",
         [](FakeDownloader& d) { d.setProgress("", 0, 0, 10'000'000); }, "cdn.example.net"},
        {"a running download shows its total", "https://cdn.example.net/watch",
         [](FakeDownloader& d) {
             // The last two numbers are the bytes received and the total. The line shows the
             // total, 10,000,000 bytes as 10.0 MB in decimal units, and not the 1,000,000 received
             // so far.
             d.setProgress("", 0.1, 1'000'000, 10'000'000);
             d.setState(State::downloading);
         },
         "cdn.example.net \u2013 10.0 MB"},
        {"a running download without a total shows none", "https://cdn.example.net/watch",
         [](FakeDownloader& d) {
             // The total is left out. The received bytes are known but do not stand in for it
             // while the download runs.
             d.setProgress("", 0.1, 1'000'000);
             d.setState(State::downloading);
         },
         "cdn.example.net"},
        {"a finished download without a total shows its bytes", "https://cdn.example.net/watch",
         [](FakeDownloader& d) {
             // Once finished, the received bytes do stand in for the missing total: 1,234,567
             // bytes round to 1.2 MB.
             d.setProgress("", 0.1, 1'234'567);
             d.finish();
         },
         "cdn.example.net \u2013 1.2 MB"},
        {"a finished download of nothing shows no size", "https://cdn.example.net/watch",
         [](FakeDownloader& d) { d.finish(); }, "cdn.example.net"},
        {"a failed download shows no size", "https://cdn.example.net/watch",
         [](FakeDownloader& d) {
             // A total of 10 is known here, so it is the failed state that hides the size.
             d.setProgress("", 0.5, 5, 10);
             d.fail(QZError::ErrorType::httpError);
         },
         "cdn.example.net"},
        {"a recording with a stop date counts down", "https://cdn.example.net/live",
         [now](FakeDownloader& d) {
             // 3900 seconds are one hour and 300 seconds, hence 1 hour, 5 minutes.
             d.setAutomaticStopDate(now.addingTimeInterval(3900));
             d.setState(State::downloading);
         },
         "cdn.example.net \u2013 will stop recording in 1 hour, 5 minutes"},
        {"a paused recording does not", "https://cdn.example.net/live",
         [now](FakeDownloader& d) {
             // The stop date still lies 60 seconds ahead, so only the paused state can be what
             // removes the countdown.
             d.setAutomaticStopDate(now.addingTimeInterval(60));
             d.setState(State::paused);
         },
         "cdn.example.net"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows write to global preferences, so all three are put back before each one. Otherwise
        // the converter preference left by one row would still apply to later rows that set no
        // option of their own.
        QZPrefs::postprocessingPreference = QZPostprocessingPreference::none;
        QZPrefs::audioFormatPreference = AudioFormatPreference::m4a;
        QZPrefs::morphelPreset = std::nullopt;
        auto d = FakeDownloader::make(c.url);
        // Has to come before both checks, since the tile's label is read right after it is built,
        // with no reload.
        c.setUp(*d);
        EXPECT_EQ(QZDownloadCollectionViewItem::detailsLine(*d, now), c.line);
        auto t = makeTile(d, false);
        EXPECT_EQ(t->detailsLabel()->stringValue(), c.line);
    }
}

TEST_F(DetailsLineTest, TheStopTimeIsMeasuredWhenTheLineIsComposed) {
    auto d = FakeDownloader::make("https://cdn.example.net/live");
    // 300 seconds ahead gives the 5 minutes expected at first. After 180 seconds pass, 120 remain,
    // which gives the final 2 minutes.
    d->setAutomaticStopDate(foundation::RunLoop::main().now().addingTimeInterval(300));
    d->setState(State::downloading);
    tile = makeTile(d, false);
    EXPECT_EQ(tile->detailsLabel()->stringValue(), "cdn.example.net \u2013 will stop recording in 5 minutes");
    advance(180);
    // Passing time alone does not refresh the label, so it keeps the old text until something
    // composes the line again.
    EXPECT_EQ(tile->detailsLabel()->stringValue(), "cdn.example.net \u2013 will stop recording in 5 minutes");
    // Recomposes the line against the current clock. Code that wants a live countdown has to call
    // this repeatedly.
    tile->reloadDetailsLabel();
    EXPECT_EQ(tile->detailsLabel()->stringValue(), "cdn.example.net \u2013 will stop recording in 2 minutes");
}

} // namespace
} // namespace tiletest
