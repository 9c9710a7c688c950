/*
 * Checks that a search result keeps a preview image only when the server answers with one. Each
 * case runs against a loopback server: setting the URL starts the request, and the main run loop
 * then turns until either a notification or a log message reports the outcome. The server and its
 * request list are shared by the cases, while the result, counter and log capture are new each
 * time.
 */
#include "interfaces/KestroCore/QZSearchEngine.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

TEST(QZSearchEngine, ThisBuildHasNoSiteSearchEngines) {
    EXPECT_TRUE(QZSearchEngine::availableSearchEngines().empty());
}

TEST(QZSearchResult, PreviewImageLoadsOnlyFromAnImageResponse) {
    testsupport::LoopbackHTTPServer server;
    // 8 signature bytes and 100 zeros: 108 bytes to compare, but no complete picture.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0');
    server.serveStatic("/thumb.png", {.body = png, .contentType = "image/png"});
    server.serveStatic("/page.html", {.body = "<html></html>", .contentType = "text/html"});
    server.serveStatus("/missing.png", 404, "not here");
    server.start();

    struct Case {
        std::string path;
        bool loads;
    };
    const std::vector<Case> cases = {{"/thumb.png", true}, {"/page.html", false}, {"/missing.png", false}};
    for (const auto& c : cases) {
        auto result = QZSearchResult::make(foundation::URL::make("https://example.com/v"), nullptr, "Video");
        int posted = 0;
        auto token = foundation::NotificationCenter::defaultCenter().addObserver(
            QZSearchResultDidLoadPreviewImage, result.get(),
            [&](const foundation::Notification&) { ++posted; });
        foundation::log::Capture log;
        result->setPreviewImageURL(foundation::URL::make(server.url(c.path)));
        ASSERT_TRUE(server.waitForRequests(1));
        // Failures post nothing, so the log message ends the wait for them.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil(
            [&] { return posted > 0 || log.contains("Failed to load a preview image"); }, 10))
            << c.path;
        EXPECT_EQ(posted, c.loads ? 1 : 0) << c.path;
        EXPECT_EQ(result->previewImage().has_value(), c.loads) << c.path;
        if (c.loads) {
            EXPECT_EQ(result->previewImage(), foundation::Data(png.begin(), png.end()));
        }
        // Otherwise the next waitForRequests(1) could be satisfied by this case's request.
        server.clearRequests();
    }
}
