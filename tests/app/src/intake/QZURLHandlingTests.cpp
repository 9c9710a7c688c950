// Where each opened URL and document goes, with the delays on the virtual clock.
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"

#include "app/src/intake/QZURLHandling.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsPreferencesController.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/foundation/PropertyList.h"

#include "tests/support/LoopbackHTTPServer.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace intaketest {
namespace {

// The fixture resets the shared windows and the help opener on both sides of a test, since these
// live in the process and would carry one test's state into the next. A link that reaches the gate
// is read back from the engine's recorded calls, a help page from helpPages.
class URLHandlingTest : public IntakeTest {
protected:
    void SetUp() override {
        IntakeTest::SetUp();
        HMSupportDialogWindowController::resetSharedForTesting();
        QZPreferencePanesWindowController::resetSharedForTesting();
        // Pages are recorded instead of opened. The lambda captures this fixture, so it must not
        // stay installed after the test ends.
        HelpBookManager::shared()->setOpener([this](const foundation::URL& page) {
            helpPages.push_back(page);
            return true;
        });
    }
    void TearDown() override {
        // The shared controller exists only if a test reached the guided-extraction window, so
        // closing is conditional. The window is closed before the shared pointer is dropped, while
        // the controller is still at hand.
        if (auto controller = QZGuidedExtractionWindowController::_shared) {
            controller->window()->close();
        }
        QZGuidedExtractionWindowController::_shared.reset();
        // An empty function replaces the lambda from SetUp. Without this the shared manager would
        // keep a pointer to a destroyed fixture.
        HelpBookManager::shared()->setOpener({});
        QZPreferencePanesWindowController::resetSharedForTesting();
        HMSupportDialogWindowController::resetSharedForTesting();
        IntakeTest::TearDown();
    }

    // Enters at the single-link handler, past the batch rules of openURLs. A test about
    // integration documents or activation policy has to use open() instead.
    static void handle(const std::string& link) { QZURLHandling::handlerShouldProcessURL(url(link)); }
    // The callback builds the settings window with just the custom integrations pane and counts
    // its calls, so a test can tell whether the window was built or reused.
    void open(const std::vector<foundation::URL>& batch) {
        QZURLHandling::openURLs(*appkit::Application::shared(), batch, [this] {
            ++setupPreferencesCalls;
            QZPreferencePanesWindowController::createSharedController(
                {QZPreferencePanesSection({std::make_shared<CustomIntegrationsPreferencesController>()})});
        });
    }
    // No value means either that there is no controller or that its window shows no page. Tests
    // rely on this after closing the window.
    static std::optional<foundation::URL> guidedExtractionPage() {
        auto controller = QZGuidedExtractionWindowController::_shared;
        return controller ? controller->currentURL() : std::nullopt;
    }

    std::vector<foundation::URL> helpPages;
    int setupPreferencesCalls = 0;
};

TEST_F(URLHandlingTest, LinksOfEveryOtherKindGoToTheGateUnchanged) {
    const std::vector<std::string> links{
        "https://example.com/watch?v=1",
        "kestro://QZOpenLink?url=https%3A%2F%2Fexample.com%2Fa&version=1.2&postprocessing=mp4&cookies=a%3Db",
        "kestro://QZOpenURL?url=https://example.com/b",
        // The guided-extraction action without a usable page.
        "kestro://x?action=open_in_uge",
        "kestro://x?action=open_in_uge&url=",
        "kestro://x?action=other&url=https%3A%2F%2Fexample.com%2Fc",
        // The scheme is compared as written.
        "KESTRO://x?action=open_in_uge&url=https%3A%2F%2Fexample.com%2Fd",
        "Kestro-Support://anything",
    };
    for (const auto& link : links) {
        handle(link);
    }
    // Two seconds exceed both the quarter-second list delay and the one-second dialog delay, so an
    // import or dialog scheduled by mistake would have happened before the checks.
    foundation::RunLoop::main().advance(2);
    EXPECT_EQ(engine->processedLinks(), urls(links));
    // Equal counts show that each link arrives in a call of its own rather than several in one
    // batch.
    EXPECT_EQ(engine->processCalls.size(), links.size());
    EXPECT_FALSE(guidedExtractionPage());
    EXPECT_FALSE(HMSupportDialogWindowController::shared()->isVisible());
}

TEST_F(URLHandlingTest, TheGuidedExtractionActionOpensOnlyWebPagesThere) {
    // The page is percent-encoded inside the link, so its own query survives decoding: %3Fid%3D3
    // becomes ?id=3 and stays part of the page.
    handle("kestro://x?action=open_in_uge&url=https%3A%2F%2Fexample.com%2Fpage%3Fid%3D3");
    EXPECT_EQ(guidedExtractionPage(), url("https://example.com/page?id=3"));
    EXPECT_TRUE(engine->processCalls.empty());
    // Closing the window clears the reported page, so each check in the loop below starts from no
    // page.
    QZGuidedExtractionWindowController::_shared->window()->close();

    // Other schemes do not reach the browser window; they are ordinary links.
    const std::vector<std::string> refused{
        "kestro://x?action=open_in_uge&url=file%3A%2F%2F%2Fetc%2Fpasswd",
        "kestro://x?action=open_in_uge&url=javascript%3Aalert(1)",
        "kestro://x?action=open_in_uge&url=kestro-support%3A%2F%2Fx",
    };
    for (const auto& link : refused) {
        handle(link);
        EXPECT_FALSE(guidedExtractionPage()) << link;
    }
    // The gate receives the whole kestro link, not the address taken out of its url parameter.
    EXPECT_EQ(engine->processedLinks(), urls(refused));
    // The page's scheme matches in capitals too, unlike the outer kestro scheme, which is compared
    // as written.
    EXPECT_TRUE(QZURLHandling::mayOpenInGuidedExtraction(url("HTTP://example.com/x")));
    // A web scheme alone is not enough: this URL has no host.
    EXPECT_FALSE(QZURLHandling::mayOpenInGuidedExtraction(url("http:relative")));
}

TEST_F(URLHandlingTest, TheSupportSchemeOpensTheDialogOnceOneSecondLater) {
    // Host, path and query have no influence; the scheme alone selects the dialog.
    handle("kestro-support://any/host/and/path?message=hello");
    auto dialog = HMSupportDialogWindowController::shared();
    // The two steps bracket the delay: still hidden at 0.99 seconds, visible at 1.00.
    foundation::RunLoop::main().advance(0.99);
    EXPECT_FALSE(dialog->isVisible());
    foundation::RunLoop::main().advance(0.01);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(engine->processCalls.empty());
}

TEST_F(URLHandlingTest, AnOpenedListIsQueuedAQuarterSecondLaterInFileOrder) {
    // The capital extension shows that list files are recognised whatever the case. The rows run
    // 2.mp4 then 1.mp4, so sorting by address or title would change the order and fail the test.
    const auto list =
        file("Links.CSV", "url,title\nhttps://cdn.example/2.mp4,Second\nhttps://cdn.example/1.mp4,First\n");
    handle(list.absoluteString());
    // The list is not queued at 0.24 seconds and is queued at 0.25.
    foundation::RunLoop::main().advance(0.24);
    EXPECT_TRUE(engine->addCalls.empty());
    foundation::RunLoop::main().advance(0.01);
    // Both rows arrive in one add call. The assertions on size stop the test before the indexing
    // below could run out of range.
    ASSERT_EQ(engine->addCalls.size(), 1u);
    ASSERT_EQ(engine->addCalls[0].size(), 2u);
    EXPECT_EQ(engine->addCalls[0][0]->metadata().title, "Second");
    EXPECT_EQ(engine->addCalls[0][1]->metadata().title, "First");
    EXPECT_TRUE(engine->processCalls.empty());

    // An empty list is still handed over; an unreadable one is only logged.
    handle(file("empty.xml", "<downloads/>").absoluteString());
    // The element is never closed, so parsing fails, whereas the empty but well-formed document
    // before it parses to zero downloads.
    const auto broken = file("broken.xml", "<downloads>");
    handle(broken.absoluteString());
    foundation::RunLoop::main().advance(1);
    // Two calls in all: one from the CSV list and one from the empty document. The broken file
    // adds none.
    ASSERT_EQ(engine->addCalls.size(), 2u);
    EXPECT_TRUE(engine->addCalls[1].empty());
    EXPECT_TRUE(logged("Ignoring " + broken.absoluteString() + " due to error: "));
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(URLHandlingTest, AListWhoseLinksMustBeAskedAboutNeverHoldsTheMainThread) {
    // Links that nothing claims by their form: each is asked about. The
    // server answers only once the main thread has shown it is free.
    testsupport::LoopbackHTTPServer server;
    // Both flags are atomic because the server's handler and the main thread use them at the same
    // time.
    std::atomic<bool> mainWasFree{false};
    std::atomic<bool> heldTheMainThread{false};
    server.setFallback([&](const testsupport::LoopbackHTTPServer::Request& request) {
        // The wait is bounded at 600 times 5 milliseconds, three seconds, so a blocked main thread
        // makes the test fail instead of hang.
        for (int i = 0; i < 600 && !mainWasFree.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The flag is combined with its earlier value, so one held request is remembered even if
        // later ones find the main thread free.
        heldTheMainThread = heldTheMainThread || !mainWasFree.load();
        return testsupport::LoopbackHTTPServer::staticResponse(request,
                                                               {.body = "x", .contentType = "video/mp4"});
    });
    server.start();
    std::string csv = "url,title\n";
    for (int i = 0; i < 3; ++i) {
        csv += server.url("/watch" + std::to_string(i)) + ",Clip " + std::to_string(i) + "\n";
    }
    handle(file("Asked.csv", csv).absoluteString());
    // This block runs only once handle() has returned and the main loop turns. If the import
    // waited for the server on the main thread, the block could not run and the handler would time
    // out.
    foundation::DispatchQueue::main().async([&] { mainWasFree = true; });

    // Each step lets main-queue work run and then moves the virtual clock, because the import
    // needs both its delay and the server's answers. The advances add up to at most 20 seconds, so
    // a lost import ends the loop.
    for (int step = 0; step < 400 && engine->addCalls.empty(); ++step) {
        foundation::RunLoop::main().runUntil([&] { return !engine->addCalls.empty(); }, 0.02);
        foundation::RunLoop::main().advance(0.05);
    }
    EXPECT_FALSE(heldTheMainThread);
    ASSERT_EQ(engine->addCalls.size(), 1u);
    ASSERT_EQ(engine->addCalls[0].size(), 3u);
    // Titles and order come from the file, even though each link had to be asked about.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine->addCalls[0][i]->metadata().title, "Clip " + std::to_string(i));
    }
}

TEST_F(URLHandlingTest, OtherFilesGoToTheGateAsFileLinks) {
    const auto text = file("notes.txt", "https://example.com/inside");
    // No time is advanced: the file link reaches the gate at once, and the address written inside
    // the text file is not followed.
    handle(text.absoluteString());
    EXPECT_EQ(engine->processedLinks(), std::vector<foundation::URL>{text});
}

TEST_F(URLHandlingTest, HelpLinksGoToTheHelpSystemBeforeAnythingElse) {
    const auto helpFolder = HelpBookManager::shared()->helpFolder();
    testsupport::writeFile(helpFolder / "import.html", "<html></html>");
    // By its extension this file would be imported as a list. Its place in the help folder has to
    // be checked first.
    testsupport::writeFile(helpFolder / "links.csv", "url,title\nhttps://cdn.example/1.mp4,One\n");
    handle("help:anchor=import");
    handle(foundation::URL::fileURL(helpFolder / "links.csv").absoluteString());
    // One second is past the list delay, so a wrongly scheduled import would show in addCalls.
    foundation::RunLoop::main().advance(1);
    EXPECT_EQ(helpPages.size(), 2u);
    EXPECT_TRUE(engine->addCalls.empty());
    EXPECT_TRUE(engine->processCalls.empty());
}

TEST_F(URLHandlingTest, TheLogNamesEachLinkWithoutItsQueryValues) {
    // The token sits in the query of a nested, encoded link. Redaction therefore has to reach
    // inside the url parameter as well as cover the outer cookies value.
    handle("kestro://QZOpenLink?url=https%3A%2F%2Fexample.com%2Fa%3Ftoken%3Dxyz&cookies=session%3Dsecret");
    EXPECT_TRUE(logged("Processing URL kestro://QZOpenLink?url=https://example.com/a?token=<redacted>"
                       "&cookies=<redacted>"));
    EXPECT_FALSE(logged("secret"));
    EXPECT_FALSE(logged("xyz"));
}

TEST_F(URLHandlingTest, OpenedURLsArePassedOnInOrder) {
    open(urls({"https://a.example/1", "https://b.example/2?q=s"}));
    // Only the log is redacted; the gate gets the second link with q=s intact.
    EXPECT_EQ(engine->processedLinks(), urls({"https://a.example/1", "https://b.example/2?q=s"}));
    EXPECT_TRUE(
        logged("Received URLs: (\n    https://a.example/1,\n    https://b.example/2?q=<redacted>\n)"));
}

// Adds integration documents on disk and removes from the shared registry whatever a test
// imported.
class OpenedDocumentsTest : public URLHandlingTest {
protected:
    // The document is written without registering the integration, so its identifier appears in
    // the registry only after an import. The suffix keeps name and pattern distinct between
    // documents.
    foundation::URL integrationDocument(const std::string& name, const std::string& identifierSuffix) {
        auto integration = CustomIntegration::make();
        integration->name = "Clips " + identifierSuffix;
        integration->urlRegex = "clips\\.example/" + identifierSuffix;
        identifiers.push_back(integration->identifier);
        return file(name, foundation::plist::writeXML(integration->dictionaryRepresentation()));
    }
    // Documents that were not imported have no registry entry and are skipped. The registry is
    // cleaned before the base class tears down its own state.
    void TearDown() override {
        auto registry = CustomIntegrationRegistry::shared();
        for (const auto& identifier : identifiers) {
            if (auto integration = registry->integration(identifier)) {
                registry->removeIntegration(integration);
            }
        }
        URLHandlingTest::TearDown();
    }
    // The index follows the order in which the test created its documents; at() throws on a wrong
    // index instead of reading past the end.
    [[nodiscard]] bool imported(std::size_t index) const {
        return CustomIntegrationRegistry::shared()->integration(identifiers.at(index)) != nullptr;
    }
    std::vector<std::string> identifiers;
};

TEST_F(OpenedDocumentsTest, OnlyTheFirstIntegrationDocumentIsImportedAndTheRestIsIgnored) {
    const auto first = integrationDocument("First.kci", "one");
    const auto second = integrationDocument("Second.kci", "two");
    // The first item decides for the whole batch. As it is an integration document, the second
    // document and the web link are both dropped, not queued for later.
    open({first, second, url("https://example.com/video")});
    EXPECT_EQ(setupPreferencesCalls, 1);
    EXPECT_TRUE(imported(0));
    EXPECT_FALSE(imported(1));
    EXPECT_TRUE(QZPreferencePanesWindowController::shared()->window().isVisible());
    EXPECT_TRUE(engine->processCalls.empty());
    EXPECT_FALSE(logged("Processing URL"));

    // The settings window is built once.
    open({second});
    // The document ignored earlier is imported now that it comes first, while the existing
    // settings window is reused, so the count stays at one.
    EXPECT_EQ(setupPreferencesCalls, 1);
    EXPECT_TRUE(imported(1));
}

TEST_F(OpenedDocumentsTest, AnIntegrationDocumentAfterALinkOrInCapitalsIsALink) {
    const auto upper = integrationDocument("Upper.KCI", "upper");
    const auto later = integrationDocument("Later.kci", "later");
    // The .kci extension is compared with case, unlike that of list files, so .KCI passes as an
    // ordinary file link.
    open({upper});
    // A link in first place makes the whole batch ordinary, and the document behind it goes to the
    // gate as a file link.
    open({url("https://example.com/first"), later});
    EXPECT_FALSE(imported(0));
    EXPECT_FALSE(imported(1));
    EXPECT_EQ(engine->processedLinks(),
              (std::vector<foundation::URL>{upper, url("https://example.com/first"), later}));
    EXPECT_EQ(setupPreferencesCalls, 0);
}

TEST_F(OpenedDocumentsTest, WithoutTheDockIconOpenedLinksLeaveTheApplicationWithoutOne) {
    QZPrefs::showIconInDock = false;
    auto application = appkit::Application::shared();
    // Starting from the regular policy makes the switch to accessory visible; otherwise the check
    // could pass without any change.
    application->setActivationPolicy(appkit::ActivationPolicy::regular);
    open(urls({"https://example.com/a"}));
    EXPECT_EQ(application->activationPolicy(), appkit::ActivationPolicy::accessory);

    QZPrefs::showIconInDock = true;
    application->setActivationPolicy(appkit::ActivationPolicy::regular);
    open(urls({"https://example.com/b"}));
    EXPECT_EQ(application->activationPolicy(), appkit::ActivationPolicy::regular);
}

} // namespace
} // namespace intaketest
