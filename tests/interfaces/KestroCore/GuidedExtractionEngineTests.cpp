// The engine's guided-extraction layer: what the resource processor
// recognises and lists, the stored options, and the page view's data folders
// and main-frame reports.
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/KestroCore/UGEResourceProcessor.h"
#include "interfaces/KestroCore/WKWebViewProvider.h"
#include "interfaces/QZCore/QZUserAgent.h"

#include "platform/foundation/RunLoop.h"
#include "platform/webkit/RecordingWebViewEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kind = UGEResourceProcessor::Kind;

// Dereferences the result of make unchecked, so the text passed in must parse as a URL.
foundation::URL url(const std::string& text) {
    return *foundation::URL::make(text);
}

// A missing length stands for a response that did not announce its size.
webkit::URLResponse response(const std::string& address, std::string type, int status = 200,
                             std::optional<std::int64_t> length = std::nullopt) {
    return {url(address), status, std::move(type), length, std::nullopt};
}

// Keeps what the processor reports, so tests can compare the items added with the requests merely
// looked at.
class Recorder final : public UGEResourceProcessorDelegate {
public:
    void resourceProcessorDidAddItem(UGEResourceProcessor&,
                                     const std::shared_ptr<UGEExtractedItem>& item) override {
        added.push_back(item);
    }
    void resourceProcessorWillBeProcessing(UGEResourceProcessor&, const webkit::URLRequest& request,
                                           const webkit::URLResponse&) override {
        processing.push_back(request.url.absoluteString());
    }
    std::vector<std::shared_ptr<UGEExtractedItem>> added;
    std::vector<std::string> processing; // written on the processor's queue, read after it settled
};

class ResourceProcessorTest : public ::testing::Test {
protected:
    void SetUp() override { processor->setDelegate(recorder); }

    // Sends one request with a matching response. Calls that leave the page out share one page
    // address, which matters where playlists are grouped by page; the length is never set here.
    void feed(const std::string& address, const std::string& type,
              const std::string& page = "https://site.example/", int status = 200) {
        processor->process({url(address)}, response(address, type, status), {url(page), "Page"});
    }
    // Waits for two stages: first until the processor has nothing pending, then until the main
    // queue has run the work that lists the items. Checking after the first stage alone could miss
    // items. A failed assertion leaves only this helper, not the calling test.
    void settle() {
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return processor->pendingCount() == 0; }, 10));
        foundation::RunLoop::main().runUntilIdle();
    }
    [[nodiscard]] std::vector<std::string> listedFiles() const {
        std::vector<std::string> out;
        for (const auto& item : processor->fileItems()) {
            out.push_back(item->url.lastPathComponent());
        }
        return out;
    }

    std::shared_ptr<UGEResourceProcessor> processor = UGEResourceProcessor::make();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(ResourceRecognition, MediaPlaylistsImagesAndSubtitlesByTypeOrByExtensionOfAGenericType) {
    struct Case {
        const char* address;
        const char* type;
        int status;
        Kind kind;
        const char* format;
    } const cases[] = {
        {"https://a.example/v", "video/mp4", 200, Kind::media, ""},
        {"https://a.example/v", "audio/mpeg", 206, Kind::media, ""},
        {"https://a.example/v.webm", "application/octet-stream", 200, Kind::media, ""},
        {"https://a.example/v.mp4?sig=1", "", 200, Kind::media, ""},
        {"https://a.example/list", "application/vnd.apple.mpegurl", 200, Kind::hlsPlaylist, ""},
        {"https://a.example/index.m3u8", "text/plain", 200, Kind::hlsPlaylist, ""},
        {"https://a.example/seg1.ts", "video/mp2t", 200, Kind::streamSegment, ""},
        {"https://a.example/p.jpg", "image/jpeg", 200, Kind::image, ""},
        {"https://a.example/p.png", "binary/octet-stream", 200, Kind::image, ""},
        {"https://a.example/en", "text/vtt", 200, Kind::subtitle, "vtt"},
        {"https://a.example/en.srt", "application/octet-stream", 200, Kind::subtitle, "srt"},
        {"https://a.example/en.dfxp", "application/xml", 200, Kind::subtitle, "ttml"},
        {"https://a.example/app.js", "text/javascript", 200, Kind::none, ""},
        {"https://a.example/page.mp4", "text/html", 200, Kind::none, ""},
        {"https://a.example/v.mp4", "video/mp4", 404, Kind::none, ""},
        {"https://a.example/v.mp4", "video/mp4", 302, Kind::none, ""},
        {"blob:https://a.example/1234", "video/mp4", 200, Kind::none, ""},
        {"data:video/mp4;base64,AAAA", "video/mp4", 200, Kind::none, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.type);
        auto request = webkit::URLRequest{url(c.address)};
        auto recognised = UGEResourceProcessor::recognize(request, response(c.address, c.type, c.status));
        EXPECT_EQ(recognised.kind, c.kind);
        EXPECT_EQ(recognised.subtitleFormat, c.format);
    }
}

TEST_F(ResourceProcessorTest, ItemsAreListedOnceInOrderWithTheirPageAndSize) {
    // Calls process directly because feed cannot pass a length, and the size of 1234 is checked
    // below.
    processor->process({url("https://cdn.example/a.mp4")},
                       response("https://cdn.example/a.mp4", "video/mp4", 200, 1234),
                       {url("https://site.example/"), "Page"});
    feed("https://cdn.example/b.mp3", "audio/mpeg");
    // Repeats the first address, this time without a length. The item already listed must stay as
    // it is, with its size of 1234.
    feed("https://cdn.example/a.mp4", "video/mp4");
    feed("https://cdn.example/poster.jpg", "image/jpeg");
    feed("https://cdn.example/poster.jpg", "image/jpeg");
    feed("https://cdn.example/en.vtt", "text/vtt");
    feed("https://cdn.example/app.js", "text/javascript");
    // Holds however far the processor's own queue has got, since listing needs the main queue and
    // this test has not run it yet.
    EXPECT_TRUE(processor->fileItems().empty()) << "nothing is listed before the main queue runs";
    settle();
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"a.mp4", "b.mp3"}));
    // The cast also checks that plain media becomes a direct download item and not a playlist
    // item.
    auto first = std::dynamic_pointer_cast<UGEDirectDownloadItem>(processor->fileItems()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 1234);
    EXPECT_EQ(first->browserContext.pageURL, url("https://site.example/"));
    EXPECT_EQ(first->browserContext.pageTitle, "Page");
    EXPECT_EQ(first->displayName(), "a.mp4");
    EXPECT_EQ(first->downloader()->url(), url("https://cdn.example/a.mp4"));
    EXPECT_EQ(processor->imageItems().size(), 1u);
    ASSERT_EQ(processor->subtitleItems().size(), 1u);
    EXPECT_EQ(processor->subtitleItems()[0]->format, "vtt");
    // Seven requests give four items: a.mp4, b.mp3, one poster and one subtitle. The two repeats
    // and the script add nothing.
    EXPECT_EQ(recorder->added.size(), 4u);
    // Every request is looked at, recognised or not, in arrival order.
    EXPECT_EQ(recorder->processing.size(), 7u);
    EXPECT_EQ(recorder->processing.back(), "https://cdn.example/app.js");
}

// Folding is on without being set here. The first playlist seen on a page becomes its root, so
// 720p.m3u8 from the same page is left out, while other.m3u8 is listed because it belongs to
// another page.
TEST_F(ResourceProcessorTest, WhileFoldingAPageListsOnlyItsRootPlaylistAndNoSegments) {
    feed("https://cdn.example/master.m3u8", "application/vnd.apple.mpegurl");
    feed("https://cdn.example/720p.m3u8", "application/vnd.apple.mpegurl");
    feed("https://cdn.example/720p/1.ts", "video/mp2t");
    feed("https://cdn.example/other.m3u8", "application/vnd.apple.mpegurl", "https://other.example/");
    settle();
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"master.m3u8", "other.m3u8"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<UGEHLSDownloadItem>(processor->fileItems()[0])->isRoot);

    // Switching folding off affects what arrives later: 720p.m3u8 and its segment, skipped
    // earlier, do not appear afterwards. The new playlist is listed but is not a root, since its
    // page already has master.m3u8.
    processor->setCollapsesHLSItems(false);
    feed("https://cdn.example/1080p.m3u8", "application/vnd.apple.mpegurl");
    feed("https://cdn.example/1080p/1.ts", "video/mp2t");
    settle();
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"master.m3u8", "other.m3u8", "1080p.m3u8", "1.ts"}));
    EXPECT_FALSE(std::dynamic_pointer_cast<UGEHLSDownloadItem>(processor->fileItems()[2])->isRoot);
}

TEST_F(ResourceProcessorTest, ClearingTheQueueDropsWhatIsNotListedAndRemovedItemsMayComeBack) {
    // Some of the 50 requests may already have been processed when the queue is cleared. None may
    // be listed all the same, because the main queue has not run in between.
    for (int i = 0; i < 50; ++i) {
        feed("https://cdn.example/" + std::to_string(i) + ".mp4", "video/mp4");
    }
    processor->clearProcessingQueue();
    settle();
    EXPECT_TRUE(processor->fileItems().empty());

    feed("https://cdn.example/keep.mp4", "video/mp4");
    feed("https://cdn.example/a.jpg", "image/jpeg");
    feed("https://cdn.example/en.vtt", "text/vtt");
    settle();
    ASSERT_EQ(processor->fileItems().size(), 1u);
    // Removing an item must also forget its address. Otherwise the duplicate check would swallow
    // keep.mp4 when it is fed again below.
    processor->removeFileItems({processor->fileItems()[0]});
    processor->removeImageItems({processor->imageItems()[0]});
    processor->clearSubtitles();
    EXPECT_TRUE(processor->fileItems().empty());
    EXPECT_TRUE(processor->imageItems().empty());
    EXPECT_TRUE(processor->subtitleItems().empty());
    feed("https://cdn.example/keep.mp4", "video/mp4");
    settle();
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"keep.mp4"}));
}

// The engine core and the web view layer keep process-wide state, so it is reset both before and
// after each test. That way neither an earlier test nor an early exit from this one leaks into the
// next.
class GuidedExtractionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        UGECore::resetSharedForTesting();
        webkit::WebView::resetForTesting();
    }
    void TearDown() override {
        UGECore::resetSharedForTesting();
        webkit::WebView::resetForTesting();
    }
};

TEST_F(GuidedExtractionStateTest, TheOptionsAreStoredAsOneRecordWithTheDesktopAgentByDefault) {
    auto core = UGECore::shared();
    auto options = core->options();
    EXPECT_TRUE(options.collapseHLSItems);
    EXPECT_FALSE(options.isMuted);
    EXPECT_TRUE(options.showsSidebar);
    EXPECT_EQ(options.userAgent, QZUserAgent::defaultAgent);
    options.isMuted = true;
    options.userAgent = "Agent/1";
    core->setOptions(options);
    // Drops the shared core so that the next call to shared has to read the options from storage.
    // Without this the comparison would only see the object just changed.
    UGECore::resetSharedForTesting();
    EXPECT_EQ(UGECore::shared()->options(), options);
}

TEST_F(GuidedExtractionStateTest, ThePageViewKeepsItsWebsiteDataInTheEnginesFolders) {
    auto provider = WKWebViewProvider::make(UGEResourceProcessor::make());
    ASSERT_TRUE(provider);
    // The folders are set as a result of making the provider, so they can only be read after it.
    const auto& folders = webkit::WebView::dataFolders();
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->data, UGECore::websiteDataFolder());
    EXPECT_EQ(folders->cache, UGECore::websiteCacheFolder());
    EXPECT_NE(folders->data.string().find("Kestro"), std::string::npos);

    // Without an engine factory no web view can be created, and make returns null instead of a
    // provider that has no view.
    webkit::WebView::installEngineFactory(nullptr);
    EXPECT_FALSE(WKWebViewProvider::make(UGEResourceProcessor::make()))
        << "no page view without a desktop session";
}

TEST_F(GuidedExtractionStateTest, TheProviderReportsOnlyItsOwnPagesMainFrameAndRecordsVisits) {
    struct Delegate final : WebViewProviderDelegate {
        void webViewDidCommitMainFrameLoad(const std::optional<foundation::URL>& to,
                                           const std::optional<foundation::URL>& previous) override {
            commits.emplace_back(to, previous);
        }
        void webViewDidFinishMainFrameLoad() override { ++finishes; }
        void updateLoadProgress(double fraction) override { progress.push_back(fraction); }
        std::vector<std::pair<std::optional<foundation::URL>, std::optional<foundation::URL>>> commits;
        int finishes = 0;
        std::vector<double> progress;
    };
    auto delegate = std::make_shared<Delegate>();
    auto provider = WKWebViewProvider::make(UGEResourceProcessor::make());
    provider->setDelegate(delegate);
    // The recording engine behind the provider's own web view lets the test raise page events by
    // hand: commit, progress, title and finish happen exactly when called, with no network
    // involved.
    auto& page = webkit::RecordingWebViewEngine::of(*provider->webView());
    provider->setCurrentURL(url("https://a.example/1"));
    page.commit();
    page.progress(0.5);
    page.setTitle("One");
    page.finish();
    provider->setCurrentURL(url("https://a.example/2"));
    page.commit();
    ASSERT_EQ(delegate->commits.size(), 2u);
    EXPECT_EQ(delegate->commits[1].first, url("https://a.example/2"));
    // The second commit names the page it replaces, so the provider has to remember the last
    // committed address.
    EXPECT_EQ(delegate->commits[1].second, url("https://a.example/1"));
    EXPECT_EQ(delegate->finishes, 1);
    EXPECT_EQ(delegate->progress, (std::vector<double>{0.5}));
    // Page 2 has committed but not finished, and the front entry is still page 1, under the title
    // it was given before its finish.
    EXPECT_EQ(UGECore::shared()->historyController().items().front(), (UGECore::HistoryItem{"One", "https://a.example/1"}));
}

} // namespace
