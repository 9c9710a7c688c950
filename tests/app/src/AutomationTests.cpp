// The two script commands, the two shortcut intents with their handler, and
// their command-line front that reaches the running instance.
#include "tests/app/src/MenusTestSupport.h"

#include "app/src/QZAppDelegate+DownloadURLsHandler.h"
#include "app/src/QZCommandLine.h"
#include "app/src/QZOpenAllURLsInTextCommand.h"
#include "app/src/QZStartCommand.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/instance/InstanceServer.h"
#include "tests/support/TemporaryFolder.h"

#include <future>
#include <sstream>

namespace menustest {
namespace {

using State = QZDownloader::State;
using Handler = QZAppDelegate::DownloadURLsHandler;
using Code = QZDownloadURLsIntentResponseCode;
using TextCode = QZDownloadURLsInTextIntentResponseCode;
using Option = QZDownloader::PostProcessingOption;

class AutomationTest : public MenusTest {
protected:
    // Waits until the engine has worked through the links handed to it.
    static void waitForLinkProcessing() {
        auto engine = QZDownloadsController::shared();
        foundation::RunLoop::main().runUntil([&] { return !engine->isProcessingLinks(); }, 30);
        foundation::RunLoop::main().runUntilIdle();
    }
    static std::vector<std::string> queuedLinks() {
        std::vector<std::string> links;
        for (const auto& d : queue()) {
            links.push_back(d->url().absoluteString());
        }
        return links;
    }
};

TEST_F(AutomationTest, TheStartCommandStartsOnlyTheFirstWaitingDownloadWhenNothingRuns) {
    launch();
    EXPECT_EQ(QZStartCommand().executeCommand(), foundation::Value(-1));

    auto paused = enqueue("https://example.com/paused", State::paused);
    EXPECT_EQ(QZStartCommand().executeCommand(), foundation::Value(0));

    auto first = enqueue("https://example.com/first", State::waitingToStart);
    auto second = enqueue("https://example.com/second", State::waitingToStart);
    EXPECT_EQ(QZStartCommand().executeCommand(), foundation::Value(1));
    settle();
    EXPECT_TRUE(first->startAsked());
    EXPECT_FALSE(second->startAsked());
    EXPECT_EQ(paused->state(), State::paused);

    // Something runs now: nothing more starts.
    first->setState(State::downloading);
    EXPECT_EQ(QZStartCommand().executeCommand(), foundation::Value(0));
    settle();
    EXPECT_FALSE(second->startAsked());
}

TEST_F(AutomationTest, TheTextCommandQueuesEveryLinkOfItsTextInOrder) {
    launch();
    const std::pair<foundation::Dictionary, int> nothing[] = {
        {{}, 0},
        {{{"inText", 12}}, 0},
        {{{"inText", "no links in here"}}, 0},
        {{{"text", "http://127.0.0.1:9/wrong-key.mp4"}}, 0},
    };
    for (const auto& [arguments, result] : nothing) {
        EXPECT_EQ(QZOpenAllURLsInTextCommand(arguments).executeCommand(), foundation::Value(result));
    }
    waitForLinkProcessing();
    EXPECT_TRUE(queue().empty());

    EXPECT_EQ(
        QZOpenAllURLsInTextCommand(
            foundation::Dictionary{{"inText", "see http://127.0.0.1:9/b.mp4 and http://127.0.0.1:9/a.mp4"}})
            .executeCommand(),
        foundation::Value(1));
    waitForLinkProcessing();
    EXPECT_EQ(queuedLinks(),
              (std::vector<std::string>{"http://127.0.0.1:9/b.mp4", "http://127.0.0.1:9/a.mp4"}));
    for (const auto& d : queue()) {
        EXPECT_EQ(d->postprocessingOption(), Option::followPreference);
        EXPECT_FALSE(d->customDestinationFolderURL());
    }
}

// An engine that records what the handler hands it; "site.example" links are
// claimed by a built-in site, links in `downloadedBefore` are skipped.
struct RecordingEngine {
    std::vector<std::string> downloadedBefore;
    std::vector<std::vector<std::shared_ptr<QZDownloader>>> added;
    struct Processed {
        std::vector<foundation::URL> links;
        std::optional<foundation::URL> destination;
        Option option;
    };
    std::vector<Processed> processed;
    std::vector<bool> onMainThread;

    Handler::Engine engine() {
        static const QZDownloaderClass site{
            "SiteDownloader",
            "Site",
            false,
            false,
            [](const foundation::URL& url) {
                return url.host() == std::optional<std::string>("site.example");
            },
            [](const foundation::URL& url, const QZDownloadQualities&) -> std::shared_ptr<QZDownloader> {
                return TestDownloader::make(url.absoluteString(), State::preparing);
            },
            {}};
        return {
            .shouldSkipDownload =
                [this](const foundation::URL& url) {
                    onMainThread.push_back(foundation::RunLoop::main().isMainThread());
                    return std::find(downloadedBefore.begin(), downloadedBefore.end(),
                                     url.absoluteString()) != downloadedBefore.end();
                },
            .downloaderClass =
                [](const foundation::URL& url) { return site.canHandle(url) ? &site : nullptr; },
            .addDownloaders =
                [this](const std::vector<std::shared_ptr<QZDownloader>>& d) { added.push_back(d); },
            .processLinks =
                [this](const std::vector<foundation::URL>& links, std::optional<foundation::URL> destination,
                       Option option) {
                    processed.push_back({links, std::move(destination), option});
                },
        };
    }
};

std::vector<foundation::URL> urls(std::initializer_list<const char*> links) {
    std::vector<foundation::URL> out;
    for (const char* link : links) {
        out.push_back(*foundation::URL::make(link));
    }
    return out;
}

Code handled(Handler& handler, const QZDownloadURLsIntent& intent) {
    std::optional<Code> code;
    int completions = 0;
    handler.handle(intent, [&](QZDownloadURLsIntentResponse response) {
        code = response.code;
        ++completions;
        EXPECT_FALSE(response.userActivity);
    });
    EXPECT_EQ(completions, 1);
    return code.value_or(Code::unspecified);
}

TEST_F(AutomationTest, TheURLIntentMakesWhatSitesClaimAndProcessesTheRest) {
    RecordingEngine recorder;
    Handler handler(recorder.engine());
    const auto folder = foundation::URL::fileURL("/downloads/shortcuts", true);

    QZDownloadURLsIntent intent;
    EXPECT_EQ(handled(handler, intent), Code::failure);
    intent.urls = std::vector<foundation::URL>{};
    EXPECT_EQ(handled(handler, intent), Code::failure);
    EXPECT_TRUE(recorder.added.empty());

    // Every link claimed: made at once, never processed.
    intent.urls = urls({"https://site.example/1", "https://site.example/2"});
    intent.postprocessing = QZPostprocessing::audio;
    intent.destination = intents::File::withFileURL(folder);
    EXPECT_EQ(handled(handler, intent), Code::success);
    ASSERT_EQ(recorder.added.size(), 1u);
    ASSERT_EQ(recorder.added[0].size(), 2u);
    for (const auto& d : recorder.added[0]) {
        EXPECT_EQ(d->postprocessingOption(), Option::audio);
        EXPECT_EQ(d->customDestinationFolderURL(), std::optional<foundation::URL>(folder));
    }
    EXPECT_TRUE(recorder.processed.empty());

    // One link nobody claims: exactly it goes to link processing, with the same choices.
    intent.urls =
        urls({"https://site.example/3", "https://elsewhere.example/page", "https://site.example/4"});
    EXPECT_EQ(handled(handler, intent), Code::inProgress);
    ASSERT_EQ(recorder.processed.size(), 1u);
    EXPECT_EQ(recorder.processed[0].links, urls({"https://elsewhere.example/page"}));
    EXPECT_EQ(recorder.processed[0].destination, std::optional<foundation::URL>(folder));
    EXPECT_EQ(recorder.processed[0].option, Option::audio);
    EXPECT_EQ(recorder.added.back().size(), 2u);
}

TEST_F(AutomationTest, LinksDownloadedBeforeAreNeitherMadeNorProcessed) {
    RecordingEngine recorder;
    recorder.downloadedBefore = {"https://site.example/old", "https://elsewhere.example/old"};
    Handler handler(recorder.engine());

    QZDownloadURLsIntent intent;
    intent.urls = urls({"https://site.example/old", "https://elsewhere.example/old"});
    EXPECT_EQ(handled(handler, intent), Code::success);
    EXPECT_TRUE(recorder.added.back().empty());
    EXPECT_TRUE(recorder.processed.empty());

    intent.urls =
        urls({"https://elsewhere.example/old", "https://elsewhere.example/new", "https://site.example/old"});
    EXPECT_EQ(handled(handler, intent), Code::inProgress);
    ASSERT_EQ(recorder.processed.size(), 1u);
    EXPECT_EQ(recorder.processed[0].links, urls({"https://elsewhere.example/new"}));
}

TEST_F(AutomationTest, TheTextIntentQueuesTheLinksOfItsText) {
    RecordingEngine recorder;
    Handler handler(recorder.engine());
    auto run = [&](const QZDownloadURLsInTextIntent& intent) {
        std::optional<TextCode> code;
        handler.handle(intent, [&](QZDownloadURLsInTextIntentResponse response) { code = response.code; });
        return code.value_or(TextCode::unspecified);
    };
    QZDownloadURLsInTextIntent intent;
    EXPECT_EQ(run(intent), TextCode::failure);
    EXPECT_TRUE(recorder.added.empty());

    // A text without links has nothing left to do.
    intent.text = "nothing to see";
    EXPECT_EQ(run(intent), TextCode::success);
    EXPECT_TRUE(recorder.processed.empty());

    intent.text = "first https://elsewhere.example/a then https://site.example/b";
    intent.postprocessing = QZPostprocessing::mp4;
    EXPECT_EQ(run(intent), TextCode::inProgress);
    ASSERT_EQ(recorder.processed.size(), 1u);
    EXPECT_EQ(recorder.processed[0].links, urls({"https://elsewhere.example/a"}));
    EXPECT_EQ(recorder.processed[0].option, Option::mp4);
    EXPECT_FALSE(recorder.processed[0].destination);
}

TEST_F(AutomationTest, CalledOffTheMainThreadTheHandlerDoesItsWorkOnItAndThenCompletes) {
    RecordingEngine recorder;
    auto handler = std::make_shared<Handler>(recorder.engine());
    QZDownloadURLsIntent intent;
    intent.urls = urls({"https://elsewhere.example/a"});
    std::atomic<bool> done{false};
    std::atomic<bool> completedOnMain{false};
    foundation::DispatchQueue::global().async([&, handler, intent] {
        handler->handle(intent, [&](QZDownloadURLsIntentResponse response) {
            completedOnMain = foundation::RunLoop::main().isMainThread();
            EXPECT_EQ(response.code, Code::inProgress);
            done = true;
        });
    });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done.load(); }, 10));
    EXPECT_TRUE(completedOnMain);
    EXPECT_EQ(recorder.onMainThread, std::vector<bool>{true});
    ASSERT_EQ(recorder.processed.size(), 1u);
}

TEST_F(AutomationTest, TheDelegateHandsOutTheHandlerForBothIntentsOnly) {
    launch();
    struct OtherIntent final : intents::Intent {
        std::string className() const override { return "OtherIntent"; }
    };
    foundation::log::Capture log;
    QZDownloadURLsIntent links;
    links.urls = urls({"https://example.com/watch?token=secret"});
    auto handler = interface.delegate->application(*app(), links);
    EXPECT_TRUE(std::dynamic_pointer_cast<QZDownloadURLsIntentHandling>(handler));
    EXPECT_TRUE(std::dynamic_pointer_cast<QZDownloadURLsInTextIntentHandling>(
        interface.delegate->application(*app(), QZDownloadURLsInTextIntent())));
    EXPECT_FALSE(interface.delegate->application(*app(), OtherIntent()));
    EXPECT_TRUE(log.contains("Received intent: <QZDownloadURLsIntent: urls = "));
    EXPECT_TRUE(log.contains("Received intent: <OtherIntent>"));
    // Query values may be session tokens: they stay out of the log.
    EXPECT_FALSE(log.contains("secret"));

    // With the real engine: processed links carry the intent's choices.
    links.urls = urls({"http://127.0.0.1:9/clip.mp4"});
    links.postprocessing = QZPostprocessing::none;
    links.destination = intents::File::withFileURL(foundation::URL::fileURL("/tmp/shortcuts", true));
    std::optional<Code> code;
    std::dynamic_pointer_cast<QZDownloadURLsIntentHandling>(handler)->handle(
        links, [&](QZDownloadURLsIntentResponse response) { code = response.code; });
    EXPECT_EQ(code, std::optional<Code>(Code::inProgress));
    waitForLinkProcessing();
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0]->postprocessingOption(), Option::none);
    EXPECT_EQ(queue()[0]->customDestinationFolderURL(), links.destination->fileURL);
}

// MARK: - The command line

TEST_F(AutomationTest, TheCommandLineNamesScriptsAndIntents) {
    testsupport::TemporaryFolder folder("destination");
    const auto destination = folder.path().string();
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> request; // the request's JSON; none: a usage error
    };
    const Case cases[] = {
        {{"kestro", "--script", "start"}, R"({"arguments":{"name":"start"},"command":"script","v":1})"},
        {{"kestro", "--script", "queue-text", "see", "https://a.example"},
         R"({"arguments":{"inText":"see https://a.example","name":"queue-text"},"command":"script","v":1})"},
        {{"kestro", "--script", "queue-text"},
         R"({"arguments":{"name":"queue-text"},"command":"script","v":1})"},
        {{"kestro", "--intent", "download-urls", "--postprocessing", "3", "--destination", destination,
          "https://a.example/1", "--", "--weird-but-a-link"},
         std::nullopt},
        {{"kestro", "--intent", "download-urls", "--postprocessing", "3", "--destination", destination,
          "https://a.example/1"},
         R"({"arguments":{"destination":")" + destination +
             R"(","name":"download-urls","postprocessing":3,"urls":["https://a.example/1"]},"command":"intent","v":1})"},
        {{"kestro", "--intent", "download-urls"},
         R"({"arguments":{"name":"download-urls","urls":[]},"command":"intent","v":1})"},
        {{"kestro", "--intent", "download-text", "look:", "https://a.example/2"},
         R"({"arguments":{"name":"download-text","text":"look: https://a.example/2"},"command":"intent","v":1})"},
        {{"kestro", "--script"}, std::nullopt},
        {{"kestro", "--script", "start", "now"}, std::nullopt},
        {{"kestro", "--script", "stop"}, std::nullopt},
        {{"kestro", "--intent", "download-urls", "not a link"}, std::nullopt},
        {{"kestro", "--intent", "download-urls", "--postprocessing", "6"}, std::nullopt},
        {{"kestro", "--intent", "download-urls", "--postprocessing"}, std::nullopt},
        {{"kestro", "--intent", "download-urls", "--destination", destination + "/missing"}, std::nullopt},
        {{"kestro", "--intent", "download-urls", "--speed", "2"}, std::nullopt},
        {{"kestro", "--intent", "upload"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        auto parsed = QZCommandLine::parse(c.arguments);
        ASSERT_TRUE(parsed);
        if (c.request) {
            ASSERT_TRUE(std::holds_alternative<instance::InstanceRequest>(*parsed));
            EXPECT_EQ(foundation::serializeJSON(std::get<instance::InstanceRequest>(*parsed).toJSON()),
                      *c.request);
        } else {
            EXPECT_TRUE(std::holds_alternative<QZCommandLine::UsageError>(*parsed));
        }
    }
    // Anything else is the program's own business.
    EXPECT_FALSE(QZCommandLine::parse({"kestro"}));
    EXPECT_FALSE(QZCommandLine::parse({"kestro", "https://a.example", "--script"}));

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(QZCommandLine::run({"kestro", "--script", "stop"}, out, err), QZCommandLine::kUsageError);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("Usage: kestro --script start"), std::string::npos);
}

TEST_F(AutomationTest, TheRunningInstanceAnswersWithTheResultCodes) {
    launch();
    auto server = instance::InstanceServer::start(
        {}, {.openURLs = {}, .request = instance::InstanceCommands::shared().serverHandler()});
    ASSERT_TRUE(server);
    const auto socket = server->socketPath();
    auto run = [&](std::vector<std::string> arguments) {
        auto pending = std::async(std::launch::async, [arguments, path = socket] {
            std::ostringstream out;
            std::ostringstream err;
            auto status = QZCommandLine::run(arguments, out, err, path);
            return std::make_tuple(status, out.str(), err.str());
        });
        foundation::RunLoop::main().runUntil(
            [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20);
        return pending.get();
    };

    EXPECT_EQ(run({"kestro", "--script", "start"}), std::make_tuple(std::optional<int>(0), "-1\n", ""));
    auto waiting = enqueue("https://example.com/waiting", State::waitingToStart);
    EXPECT_EQ(run({"kestro", "--script", "start"}), std::make_tuple(std::optional<int>(0), "1\n", ""));
    EXPECT_TRUE(waiting->startAsked());
    waiting->setState(State::downloading);
    EXPECT_EQ(run({"kestro", "--script", "start"}), std::make_tuple(std::optional<int>(0), "0\n", ""));
    EXPECT_EQ(run({"kestro", "--script", "queue-text", "no links"}),
              std::make_tuple(std::optional<int>(0), "0\n", ""));
    EXPECT_EQ(run({"kestro", "--intent", "download-urls"}),
              std::make_tuple(std::optional<int>(0), "5\n", ""));
    EXPECT_EQ(run({"kestro", "--intent", "download-text", "nothing"}),
              std::make_tuple(std::optional<int>(0), "4\n", ""));
    EXPECT_EQ(run({"kestro", "--intent", "download-urls", "http://127.0.0.1:9/x.mp4"}),
              std::make_tuple(std::optional<int>(0), "3\n", ""));
    waitForLinkProcessing();

    // A choice the intent cannot represent fails; a malformed request is refused.
    instance::InstanceRequest request;
    request.command = QZCommandLine::kIntentCommand;
    request.arguments = {{"name", "download-urls"}, {"postprocessing", 9}, {"urls", {"https://a.example"}}};
    std::optional<instance::InstanceReply> reply;
    QZCommandLine::handleInstanceRequest(request, [&](instance::InstanceReply r) { reply = std::move(r); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, foundation::JSON({{"code", 5}}));
    request.arguments = {{"name", "download-urls"}, {"destination", "relative/folder"}};
    QZCommandLine::handleInstanceRequest(request, [&](instance::InstanceReply r) { reply = std::move(r); });
    EXPECT_EQ(reply->status, instance::InstanceStatus::badRequest);
    request.arguments = {{"name", "upload"}};
    QZCommandLine::handleInstanceRequest(request, [&](instance::InstanceReply r) { reply = std::move(r); });
    EXPECT_EQ(reply->status, instance::InstanceStatus::unknownCommand);

    // Nobody listening.
    server.reset();
    auto [status, out, err] = run({"kestro", "--script", "start"});
    EXPECT_EQ(status, std::optional<int>(QZCommandLine::kNotDelivered));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(err, "kestro: Kestro is not running; start it, then try again.\n");
}

} // namespace
} // namespace menustest
