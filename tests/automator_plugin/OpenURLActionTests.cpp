/*
 * Checks the action that hands links to Kestro, first in process and then as a separate program.
 * The fixture swaps in a recording workspace, so each run of Open_URL leaves its calls there and
 * its failure in an error dictionary. The conversion of arguments and lines into the action's
 * input is tested by itself. In the program tests a child process sends its links to an instance
 * server inside this test, so the main run loop has to be kept running while the child works.
 */
#include "automator_plugin/Open_URL.h"
#include "automator_plugin/WorkflowInput.h"

#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/instance/InstanceServer.h"

#include "tests/support/ChildEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>

using automator::Object;
using foundation::URL;
using testing::ElementsAre;

namespace {

// Dereferences the result unchecked, so it is meant for literals known to parse.
URL url(const char* text) {
    return *URL::make(text);
}

appkit::RunningApplication running(std::string identifier, std::optional<URL> bundle) {
    appkit::RunningApplication application;
    application.bundleIdentifier = std::move(identifier);
    application.bundleURL = std::move(bundle);
    return application;
}

class OpenURLActionTest : public testing::Test {
protected:
    void SetUp() override {
        workspace = appkit::RecordingWorkspaceBackend::install();
        // What the workspace answers for the kestro scheme, and so the receiver when no known
        // edition is running.
        workspace->setApplicationToOpen("kestro", registered);
    }

    struct Outcome {
        bool returnedNothing = false;
        std::optional<automator::ErrorInfo> error;
    };
    // The action returns null on success and on failure alike, so the error, filled in through the
    // last parameter, is what tells the two apart.
    Outcome run(const Object& input) {
        Open_URL action;
        Outcome outcome;
        outcome.returnedNothing = action.runWithInput(input, nullptr, outcome.error).isNull();
        return outcome;
    }
    // at() throws when the key is missing and the value is dereferenced directly, so a test first
    // makes sure that there is an error.
    static long number(const automator::ErrorInfo& error) {
        return static_cast<long>(*error.at(automator::kOSAScriptErrorNumberKey).asInteger());
    }
    static std::string message(const automator::ErrorInfo& error) {
        return *error.at(automator::kOSAScriptErrorMessageKey).string();
    }

    const URL registered = URL::fileURL("/usr/share/applications/com.brackwell.Kestro.desktop");
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
};

} // namespace

TEST_F(OpenURLActionTest, OneURLOrAListOpensWithTheApplicationInOneCall) {
    auto one = run(Object(url("https://www.example.com/watch?v=1")));
    EXPECT_TRUE(one.returnedNothing);
    EXPECT_FALSE(one.error);
    // A file link is passed on like a web link, and the three together must give one call, not
    // three.
    auto three =
        run(Object(Object::List{Object(url("https://a.example/")), Object(url("https://b.example/?x=1&y=2")),
                                Object(url("file:///home/u/links.csv"))}));
    EXPECT_TRUE(three.returnedNothing);
    EXPECT_FALSE(three.error);

    const auto& calls = workspace->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.kind, appkit::RecordingWorkspaceBackend::Call::Kind::openWithApplication);
        EXPECT_EQ(call.applicationURL, registered);
        EXPECT_EQ(call.configuration, appkit::WorkspaceOpenConfiguration{}) << "the default configuration";
        EXPECT_TRUE(call.configuration.activates);
    }
    EXPECT_THAT(calls[0].urls, ElementsAre(url("https://www.example.com/watch?v=1")));
    EXPECT_THAT(calls[1].urls, ElementsAre(url("https://a.example/"), url("https://b.example/?x=1&y=2"),
                                           url("file:///home/u/links.csv")));
}

// The text is a well-formed address but still refused, because it arrives as a text object and not
// as a URL. An empty list gets its own message, which ends with the input's description, "()".
TEST_F(OpenURLActionTest, BadInputsFailWith1731AndOpenNothing) {
    struct Case {
        const char* name;
        Object input;
        std::string message;
    };
    const std::vector<Case> cases{
        {"an empty list", Object(Object::List{}), "No URL provided. ()"},
        {"a text", Object(std::string("https://not-a-url-object.example/")), "Invalid input."},
        {"nothing", Object(), "Invalid input."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run(c.input);
        EXPECT_TRUE(outcome.returnedNothing);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(number(*outcome.error), -1731);
        EXPECT_EQ(message(*outcome.error), c.message);
        // The number and the message are the whole dictionary.
        EXPECT_EQ(outcome.error->size(), 2u);
    }
    EXPECT_TRUE(workspace->calls().empty());
}

// A list is filtered, not refused: of a text, a link and a null, just the link is opened. A list
// in which nothing remains opens nothing and reports no error, unlike a list that was empty from
// the start.
TEST_F(OpenURLActionTest, ElementsThatAreNotURLsAreLeftOut) {
    EXPECT_FALSE(
        run(Object(Object::List{Object(std::string("words")), Object(url("https://a.example/")), Object()}))
            .error);
    EXPECT_FALSE(run(Object(Object::List{Object(std::string("words"))})).error);
    ASSERT_EQ(workspace->calls().size(), 1u) << "nothing is opened for a list without links";
    EXPECT_THAT(workspace->calls()[0].urls, ElementsAre(url("https://a.example/")));
}

// Two identifiers count as a running edition, those ending in Kestro-4 and Kestro-appvat, and the
// one the workspace lists first receives the links. com.brackwell.Kestro is not among them, so
// that case falls back to the registered application, as when nothing runs.
TEST_F(OpenURLActionTest, ARunningEditionIsPreferredInTheWorkspacesOrder) {
    const URL store = URL::fileURL("/opt/Kestro-appvat/kestro.desktop");
    const URL direct = URL::fileURL("/opt/Kestro-4/kestro.desktop");
    struct Case {
        const char* name;
        std::vector<appkit::RunningApplication> running;
        std::optional<URL> receiver;
    };
    const std::vector<Case> cases{
        {"direct listed first",
         {running("org.other.App", URL::fileURL("/opt/other.desktop")),
          running("com.brackwell.Kestro-4", direct), running("com.brackwell.Kestro-appvat", store)},
         direct},
        {"store listed first",
         {running("com.brackwell.Kestro-appvat", store), running("com.brackwell.Kestro-4", direct)},
         store},
        {"another identifier only",
         {running("com.brackwell.Kestro", URL::fileURL("/opt/k.desktop"))},
         registered},
        {"not running", {}, registered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the recorded calls of the previous case; the registered application has to survive
        // this, since the last two cases expect it.
        workspace->clear();
        workspace->setRunningApplications(c.running);
        // The choice is checked by itself and then again in the call that uses it.
        EXPECT_EQ(Open_URL()._urlForApplication(), c.receiver);
        run(Object(url("https://a.example/")));
        ASSERT_EQ(workspace->calls().size(), 1u);
        EXPECT_EQ(workspace->calls()[0].applicationURL, c.receiver);
    }
}

TEST_F(OpenURLActionTest, NoApplicationMeansNothingOpensAndNoError) {
    workspace->setApplicationToOpen("kestro", URL::fileURL("/nowhere")); // replaced below
    // Installs a second recorder with no application registered. The fixture's workspace pointer
    // still refers to the first one, so the active recorder is fetched from the shared workspace.
    appkit::RecordingWorkspaceBackend::install();
    auto fresh = dynamic_cast<appkit::RecordingWorkspaceBackend*>(&appkit::Workspace::shared().backend());
    ASSERT_NE(fresh, nullptr);
    auto outcome = run(Object(url("https://a.example/")));
    // Even though a valid link was given and went nowhere, the action stays silent.
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(fresh->calls().empty());
}

TEST(WorkflowInput, ArgumentsAndLines) {
    // A single argument becomes that one object, two or more become a list. Text without a scheme,
    // such as a.example, stays text.
    EXPECT_EQ(workflowInputFromArguments({"https://a.example/"}).description(), "https://a.example/");
    EXPECT_NE(workflowInputFromArguments({"https://a.example/"}).url(), nullptr);
    EXPECT_NE(workflowInputFromArguments({"a.example"}).text(), nullptr);
    auto list = workflowInputFromArguments({"https://a.example/", "words"});
    ASSERT_NE(list.list(), nullptr);
    EXPECT_EQ(list.description(), "(https://a.example/, words)");
    EXPECT_NE((*list.list())[0].url(), nullptr);
    EXPECT_NE((*list.list())[1].text(), nullptr);

    // Comment lines, blank lines, carriage returns and surrounding spaces are all dropped, which
    // leaves two links. Empty input gives an empty list and not a null object.
    auto lines = workflowInputFromLines("# workflow\r\nhttps://a.example/\r\n\r\n  https://b.example/  \n");
    EXPECT_EQ(lines.description(), "(https://a.example/, https://b.example/)");
    EXPECT_EQ(workflowInputFromLines("").description(), "()");
}

TEST(OpenURLActionProgram, ErrorsBecomeTheExitStatusAndMessage) {
    auto text = foundation::Process::run(KESTRO_OPEN_URL_ACTION_PROGRAM, {"not a url"}, std::string(), 30.0);
    // An exit status keeps the low eight bits. 1731 is 6 * 256 + 195, so -1731 becomes 256 - 195 =
    // 61, the number expected literally below.
    EXPECT_EQ(text.terminationStatus, -1731 & 0xFF);
    EXPECT_EQ(text.standardError, "-1731: Invalid input.\n");
    // Without arguments the program reads its standard input. The one comment line is dropped, so
    // the action gets an empty list and reports that instead of an invalid input.
    auto empty =
        foundation::Process::run(KESTRO_OPEN_URL_ACTION_PROGRAM, {}, std::string("# nothing\n"), 30.0);
    EXPECT_EQ(empty.terminationStatus, 61);
    EXPECT_EQ(empty.standardError, "-1731: No URL provided. ()\n");
}

namespace {

// The program with one link and a PATH where no kestro is found.
void launchWithoutKestroOnPath(foundation::Process& process, const testsupport::TemporaryFolder& emptyBin) {
    process.executablePath = KESTRO_OPEN_URL_ACTION_PROGRAM;
    process.arguments = {"https://a.example/clip.mp4"};
    process.environment = testsupport::childEnvironment(emptyBin.path().string());
    process.launch();
}

} // namespace

TEST(OpenURLActionProgram, PlainLinksReachTheRunningApplication) {
    // The installed program names the application; the running copy takes the links.
    testsupport::TemporaryFolder bin("bin");
    // Leaves a marker file beside itself when it is run, so the test can tell whether a second
    // copy was started.
    testsupport::writeFile(bin / "kestro", "#!/bin/sh\ntouch \"$0.started\"\n");
    ::chmod((bin / "kestro").c_str(), 0755);
    // Declared before the server, whose handler refers to it, so that it outlives the server.
    std::vector<URL> received;
    auto server =
        instance::InstanceServer::start({}, {.openURLs = [&](std::vector<URL> urls) {
                                            // Appends, so the links may arrive in one delivery or
                                            // in several.
                                            received.insert(received.end(), urls.begin(), urls.end());
                                        }});
    ASSERT_TRUE(server);

    foundation::Process process;
    process.executablePath = KESTRO_OPEN_URL_ACTION_PROGRAM;
    process.standardInputData = "https://a.example/?x=1&y=2\nhttps://b.example/\n";
    process.environment = testsupport::childEnvironment(bin.path().string() + ":/usr/bin:/bin");
    process.launch();
    // The running copy is this test: its main queue answers.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !process.isRunning(); }, 30));
    ASSERT_TRUE(process.waitUntilExit(5));
    EXPECT_EQ(process.terminationStatus(), 0) << process.standardErrorData();
    // The child may be gone before the handler has run, so the arrival of both links is waited for
    // separately.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return received.size() == 2; }, 10));
    EXPECT_THAT(received, ElementsAre(url("https://a.example/?x=1&y=2"), url("https://b.example/")));
    EXPECT_FALSE(std::filesystem::exists(bin / "kestro.started")) << "a second copy was started";
}

// A program on PATH is not required: the running instance is reached by itself, and the exit
// status is still 0.
TEST(OpenURLActionProgram, ARunningKestroTakesTheLinksEvenWhereNoProgramIsFound) {
    std::vector<URL> received;
    auto server =
        instance::InstanceServer::start({}, {.openURLs = [&](std::vector<URL> urls) {
                                            received.insert(received.end(), urls.begin(), urls.end());
                                        }});
    ASSERT_TRUE(server);
    testsupport::TemporaryFolder empty("empty-bin");
    foundation::Process process;
    launchWithoutKestroOnPath(process, empty);
    // The running copy is this test: its main queue delivers.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !process.isRunning(); }, 30));
    ASSERT_TRUE(process.waitUntilExit(5));
    EXPECT_EQ(process.terminationStatus(), 0) << process.standardErrorData();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return received.size() == 1; }, 10));
    EXPECT_EQ(received[0], url("https://a.example/clip.mp4"));
}

TEST(OpenURLActionProgram, LinksThatReachNoKestroEndWithStatusOne) {
    testsupport::TemporaryFolder empty("empty-bin");
    foundation::Process process;
    launchWithoutKestroOnPath(process, empty);
    // No server runs in this test, so nothing here has to answer the child and a blocking wait is
    // enough.
    ASSERT_TRUE(process.waitUntilExit(30));
    // Differs from the 61 of an input error: here the links were valid but were not delivered.
    EXPECT_EQ(process.terminationStatus(), 1);
    EXPECT_THAT(process.standardErrorData(), testing::HasSubstr("did not reach Kestro"));
}
