// The road of links from other programs: the hand-off, the workspace routing
// and the redaction of URLs for logs.
#include "platform/instance/InstanceHandOff.h"
#include "platform/instance/InstanceServer.h"
#include "platform/instance/InstanceWorkspaceBackend.h"
#include "platform/instance/RedactedURL.h"

#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <future>

#include <sys/stat.h>

namespace {

using instance::InstanceHandOff;

// The result of make is dereferenced without a check, so the text has to be one that make accepts.
foundation::URL url(const char* text) {
    return *foundation::URL::make(text);
}

// A stand-in `kestro` that writes its arguments, one per line, to `record`.
std::filesystem::path fakeProgram(const testsupport::TemporaryFolder& folder,
                                  const std::filesystem::path& record) {
    // The script first writes to a ".part" file and then renames it within the same folder. A test
    // that waits for `record` to exist therefore never reads a half-written list. The mode set
    // below makes the script executable.
    auto path = folder / "kestro";
    // For the arguments "--" and "a b" the record holds "--\na b\n": the quoted "$@" keeps an
    // argument with spaces on one line.
    testsupport::writeFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                     record.string() + ".part\"\nmv \"" + record.string() + ".part\" \"" +
                                     record.string() + "\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(InstanceHandOffTest, LinksGoToTheRunningInstanceWhenThereIsOne) {
    std::vector<foundation::URL> received;
    // The callback writes to `received` by reference, so that vector is declared before the server
    // and outlives it.
    auto server = instance::InstanceServer::start(
        {}, {.openURLs = [&](std::vector<foundation::URL> urls) { received = std::move(urls); }});
    ASSERT_TRUE(server);
    testsupport::TemporaryFolder folder;
    InstanceHandOff::Configuration configuration;
    // The program is set even though it should stay unused: if the hand-off started it, the record
    // file would appear and the last check would notice.
    configuration.programPath = fakeProgram(folder, folder / "args");
    InstanceHandOff handOff(configuration);

    // Answered once the main queue took the links.
    auto pending = std::async(std::launch::async, [&] {
        // openURLs waits for its answer, so it runs on another thread while this one turns the
        // main run loop that takes the links.
        return handOff.openURLs({url("kestro://QZOpenURL?url=https%3A%2F%2Fexample.com%2F")});
    });
    // A wait of zero seconds only asks whether the future is ready, so the run loop is not blocked
    // between checks.
    foundation::RunLoop::main().runUntil(
        [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10);
    EXPECT_EQ(pending.get(), InstanceHandOff::Result::handedToRunningInstance);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !received.empty(); }, 5));
    // The link arrives with its percent-encoding as it was, not decoded on the way.
    EXPECT_EQ(received, std::vector{url("kestro://QZOpenURL?url=https%3A%2F%2Fexample.com%2F")});
    EXPECT_FALSE(std::filesystem::exists(folder / "args")) << "nothing was started";
}

TEST(InstanceHandOffTest, WithoutAnInstanceTheProgramStartsWithTheLinksAfterTheEndOfOptions) {
    testsupport::TemporaryFolder folder;
    InstanceHandOff::Configuration configuration;
    configuration.programPath = fakeProgram(folder, folder / "args");
    InstanceHandOff handOff(configuration);

    // The capture has to exist before the hand-off runs, or the line about the started program
    // would be missed.
    foundation::log::Capture log;
    EXPECT_EQ(handOff.openURLs({url("https://example.com/a?x=1"), url("kestro-support://")}),
              InstanceHandOff::Result::startedApplication);
    // Only the log line is shortened. The program itself still gets x=1, as the record below
    // shows.
    EXPECT_TRUE(log.contains("https://example.com/a?x=<redacted>"));
    EXPECT_FALSE(log.contains("x=1")) << "the log never holds a query value";
    ASSERT_TRUE(
        foundation::RunLoop::main().runUntil([&] { return std::filesystem::exists(folder / "args"); }, 10));
    // The "--" comes first so that no link after it can be taken for an option, whatever it begins
    // with.
    EXPECT_EQ(testsupport::readFile(folder / "args"), "--\nhttps://example.com/a?x=1\nkestro-support://\n");

    // With no file at the new path the same hand-off object reports a failure and leaves a text in
    // lastError.
    handOff.setProgramPath(folder / "missing");
    EXPECT_EQ(handOff.openURLs({url("https://example.com/")}), InstanceHandOff::Result::failed);
    EXPECT_FALSE(handOff.lastError().empty());
}

TEST(InstanceWorkspaceBackendTest, KestroURLsGoToTheApplicationAndTheRestToTheWrappedBackend) {
    auto recorder = std::make_shared<appkit::RecordingWorkspaceBackend>();
    std::vector<std::vector<foundation::URL>> delivered;
    // The callback stands for the application taking the links, and returning true says it took
    // them. It is called once for each open, so `delivered` holds one list per call.
    instance::InstanceWorkspaceBackend::install(recorder, [&](const std::vector<foundation::URL>& urls) {
        delivered.push_back(urls);
        return true;
    });
    auto& workspace = appkit::Workspace::shared();

    EXPECT_TRUE(workspace.open(url("kestro://QZOpenLink?url=https%3A%2F%2Fexample.com&version=1.2")));
    // The upper-case scheme shows that the choice of route ignores case, as URL schemes do.
    EXPECT_TRUE(workspace.open(url("KESTRO-SUPPORT://help")));
    EXPECT_TRUE(workspace.open(url("https://example.com/")));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], std::vector{url("KESTRO-SUPPORT://help")});
    // Only the web link reached the recorder. The two links before it were taken by the callback
    // and not passed on as well.
    EXPECT_EQ(recorder->openedURLs(), std::vector{url("https://example.com/")});

    // Opening "with" another application stays with the wrapped backend.
    workspace.open({url("https://example.com/")}, url("file:///usr/share/applications/firefox.desktop"));
    // The recorder already saw the plain open above, so the newest call is the one to look at.
    EXPECT_EQ(recorder->calls().back().kind,
              appkit::RecordingWorkspaceBackend::Call::Kind::openWithApplication);
    EXPECT_EQ(delivered.size(), 2u);
    // The installed callback refers to locals of this test, so the shared workspace is reset
    // before they go out of scope.
    appkit::Workspace::resetForTesting();
}

TEST(InstanceWorkspaceBackendTest, OpeningWithTheKestroProgramDeliversTheLinks) {
    testsupport::TemporaryFolder folder;
    auto program = fakeProgram(folder, folder / "args");
    // The backend under test finds its own program through the shared hand-off, so the path is set
    // there and not on the backend.
    InstanceHandOff::shared().setProgramPath(program);
    auto recorder = std::make_shared<appkit::RecordingWorkspaceBackend>();
    std::vector<foundation::URL> delivered;
    instance::InstanceWorkspaceBackend backend(recorder, [&](const std::vector<foundation::URL>& urls) {
        delivered = urls;
        return true;
    });

    EXPECT_EQ(backend.urlForApplicationToOpen(url("kestro://")), foundation::URL::fileURL(program));
    EXPECT_EQ(backend.urlForApplication(instance::kApplicationIdentifier), foundation::URL::fileURL(program));
    // The result is false here although the links are delivered, while Workspace::open above gives
    // true on success. Read a false from this overload as "no error".
    EXPECT_FALSE(backend.open({url("https://a.example/"), url("https://b.example/")},
                              foundation::URL::fileURL(program), {}));
    EXPECT_EQ(delivered, (std::vector{url("https://a.example/"), url("https://b.example/")}));
    // Web links would normally go to the wrapped backend. Naming the Kestro program as the target
    // is what keeps them away from it.
    EXPECT_TRUE(recorder->calls().empty());
    // The shared hand-off outlives this test, so the path into the temporary folder is taken out
    // again.
    InstanceHandOff::shared().setProgramPath(std::nullopt);
}

TEST(RedactedURLTest, SecretsOfAURLNeverReachTheLog) {
    struct Case {
        const char* in;
        const char* out;
    };
    // User name, password and fragment disappear, while host, port, path and query keys stay. Each
    // value after "=" is replaced, even an empty one: "flag&k=" becomes "flag&k=<redacted>", and
    // "flag" stays because it has no "=".
    const Case cases[] = {
        {"https://me:pw@example.com/v?id=7&sig=abc#t=10",
         "https://example.com/v?id=<redacted>&sig=<redacted>"},
        {"https://example.com:8443/a/b.mp4", "https://example.com:8443/a/b.mp4"},
        {"kestro://QZOpenLink?url=https%3A%2F%2Fexample.com%2F&version=1.2&cookies=sid%3D42",
         "kestro://QZOpenLink?url=<redacted>&version=<redacted>&cookies=<redacted>"},
        {"https://example.com/?flag&k=", "https://example.com/?flag&k=<redacted>"},
        {"ftp://user@example.com/file", "ftp://example.com/file"},
        {"file:///home/me/list.csv", "file:///home/me/list.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(instance::redactedURLString(c.in), c.out) << c.in;
    }
    // Text that cannot be read as a URL is replaced as a whole, since there are no parts to tell
    // what may be shown.
    EXPECT_EQ(instance::redactedURLString("not a url at all"), instance::kUnreadableURLPlaceholder);
}

} // namespace
