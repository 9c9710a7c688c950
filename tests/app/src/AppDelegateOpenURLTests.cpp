// Links and documents handed to the application: where each kind goes.
#include "tests/app/src/AppShellTestSupport.h"

#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryFolder.h"

namespace shelltest {
namespace {

// Hands links and documents to the application, or straight to the URL handler, and checks where
// each kind ends up: support dialog, guided extraction, integration import or download engine.
// Some routes act at once while others need the main run loop to move on. Windows and the registry
// are shared objects, so the tests close or remove what they created.
class OpenURLTest : public AppShellTest {};

TEST_F(OpenURLTest, TheSupportSchemeOpensTheSupportDialogOneSecondLater) {
    launch();
    auto dialog = HMSupportDialogWindowController::shared();
    // Host, path and query are arbitrary here; the scheme alone selects the dialog.
    app()->openURLs({url("kestro-support://anything/at/all?x=1")});
    foundation::RunLoop::main().advance(0.9);
    EXPECT_FALSE(dialog->isVisible());
    foundation::RunLoop::main().advance(0.1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(OpenURLTest, TheGuidedExtractionActionOpensItsPageThere) {
    launch();
    QZURLHandler::handleURLEvent(url("kestro://x?action=open_in_uge&url=https%3A%2F%2Fexample.com%2Fpage"));
    auto controller = QZGuidedExtractionWindowController::_shared;
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->currentURL(), url("https://example.com/page"));
    EXPECT_TRUE(controller->window()->isVisible());

    // Without a usable page the link goes on to the engine like any other.
    controller->window()->close();
    // Closing the window clears the shared pointer, although the test still holds the controller.
    // Only then does the next check prove that a link without a page creates no new one.
    EXPECT_FALSE(QZGuidedExtractionWindowController::_shared);
    QZURLHandler::handleURLEvent(url("kestro://x?action=open_in_uge"));
    EXPECT_FALSE(QZGuidedExtractionWindowController::_shared);
}

TEST_F(OpenURLTest, ACustomIntegrationDocumentIsImportedAndNothingElseOfTheBatchIsQueued) {
    launch();
    testsupport::TemporaryFolder folder("documents");
    auto integration = CustomIntegration::make();
    integration->name = "Clips";
    integration->urlRegex = "clips\\.example";
    const auto document = folder / "Clips.kci";
    // Writes the integration the way the importer reads it, as an XML property list, so the
    // identifier survives the round trip and can be looked up below.
    testsupport::writeFile(document, foundation::plist::writeXML(integration->dictionaryRepresentation()));
    const auto broken = folder / "Broken.kci";
    testsupport::writeFile(broken, "not a property list");

    foundation::log::Capture log;
    // The video link shares its batch with a document, and the document decides for both: the
    // import runs and the link is dropped, as the missing log line shows.
    app()->openURLs({foundation::URL::fileURL(document), url("http://127.0.0.1:9/video.mp4")});
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(CustomIntegrationRegistry::shared()->integration(integration->identifier));
    EXPECT_TRUE(QZPreferencePanesWindowController::shared()->window().isVisible());
    EXPECT_FALSE(log.contains("Processing URL"));
    EXPECT_TRUE(presenter->alerts().empty());

    app()->openURLs({foundation::URL::fileURL(broken)});
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{"Could not import integration."});
    EXPECT_EQ(presenter->lastAlert()->alert.informativeText,
              "Please verify that the file is in correct format.");
    // The registry outlives this test, so the imported integration would stay behind for later
    // ones.
    CustomIntegrationRegistry::shared()->removeIntegration(
        CustomIntegrationRegistry::shared()->integration(integration->identifier));
}

TEST_F(OpenURLTest, WithoutTheDockIconOpenedLinksLeaveTheApplicationWithoutOne) {
    QZPrefs::showIconInDock = false;
    launch();
    // Puts the Dock icon back, as if something had shown it after launch. Opening a link must then
    // return the application to the accessory policy, which has no icon.
    app()->setActivationPolicy(appkit::ActivationPolicy::regular);
    app()->openURLs({url("http://127.0.0.1:9/nothing-here")});
    EXPECT_EQ(app()->activationPolicy(), appkit::ActivationPolicy::accessory);
}

} // namespace
} // namespace shelltest
