// The share program's front (arguments, standard input) and the program
// itself, handing links to a running instance or starting one.
#include "share_plugin/SharedItems.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/instance/InstanceServer.h"

#include "tests/support/ChildEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/stat.h>

using foundation::URL;
using testing::ElementsAre;

namespace {

// The decoded "url" item of a kestro://QZOpenURL command ("<not a command>" otherwise).
std::string carriedLink(const URL& command) {
    auto components = foundation::URLComponents::make(command);
    if (components.scheme != "kestro" || components.host != "QZOpenURL" || !components.queryItems ||
        components.queryItems->size() != 1 || (*components.queryItems)[0].name != "url") {
        return "<not a command: " + command.absoluteString() + ">";
    }
    return (*components.queryItems)[0].value.value_or("<none>");
}

struct Run {
    foundation::Process::Result result;
    std::vector<std::string> links; // what the running instance received, decoded
};

// Runs the share program while this process plays the running application.
Run runAgainstInstance(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt) {
    // Declared before the server, whose callback holds a reference to it, so it is destroyed after
    // the server.
    std::vector<URL> received;
    auto server =
        instance::InstanceServer::start({}, {.openURLs = [&](std::vector<URL> urls) {
                                            received.insert(received.end(), urls.begin(), urls.end());
                                        }});
    EXPECT_TRUE(server);
    Run run;
    // The instance answers once its main queue has taken the links: it runs
    // while the program waits for the answer.
    foundation::Process process;
    process.executablePath = KESTRO_SHARE_PROGRAM;
    process.arguments = std::move(arguments);
    process.standardInputData = input.value_or("");
    process.launch();
    // The main queue has to keep turning here. Blocking in waitUntilExit alone would leave the
    // program waiting for an answer that this process never gives.
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return !process.isRunning(); }, 60));
    EXPECT_TRUE(process.waitUntilExit(5));
    run.result = process.result();
    // Lets work still queued on the main queue run before the received links are read.
    foundation::RunLoop::main().runUntilIdle();
    for (const auto& url : received) {
        run.links.push_back(carriedLink(url));
    }
    return run;
}

} // namespace

TEST(SharedItems, URIListEntries) {
    EXPECT_THAT(
        parseURIList(
            "# links\r\nhttps://a.example/\r\n\r\n  https://b.example/?x=1&y=2  \n#https://c/\nplain"),
        ElementsAre("https://a.example/", "https://b.example/?x=1&y=2", "plain"));
    EXPECT_TRUE(parseURIList("").empty());
    EXPECT_TRUE(parseURIList("\n\n# only a comment\n").empty());
}

TEST(SharedItems, OnlyAbsoluteURLsAreURLs) {
    auto pending = std::make_shared<PendingLoads>();
    auto queue = foundation::DispatchQueue::makeSerial("test");
    struct Case {
        const char* text;
        bool url;
    };
    for (const Case& c : {Case{"https://a.example/x?y=1", true}, Case{"file:///home/u/clip.mp4", true},
                          Case{"mailto:someone@example.com", true}, Case{"www.example.com", false},
                          Case{"just words", false}, Case{"", false}, Case{"/home/u/clip.mp4", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextItemProvider(c.text, queue, pending).holdsURL(), c.url);
    }
}

// Four providers share one PendingLoads, which tells when the last load is done. The plain words
// fail with an error in their own place and don't hold up or reorder the links after them.
TEST(SharedItems, LoadsFinishInTheOrderGiven) {
    auto pending = std::make_shared<PendingLoads>();
    auto context = makeShareRequest(
        {"https://1.example/", "words", "https://3.example/", "https://4.example/"}, pending);
    ASSERT_EQ(context->inputItems.size(), 1u);
    const auto& item = std::any_cast<const extensionkit::ExtensionItem&>(context->inputItems[0]);
    ASSERT_EQ(item.attachments.size(), 4u);
    EXPECT_EQ(extensionkit::describe(item.attachments),
              "(<ItemProvider types=(public.url)>, <ItemProvider types=(public.plain-text)>, "
              "<ItemProvider types=(public.url)>, <ItemProvider types=(public.url)>)");

    // The completions may run on another thread than the test's, so the list is only touched under
    // this lock.
    std::mutex mutex;
    std::vector<std::string> loaded;
    for (const auto& provider : item.attachments) {
        provider->loadObjectOfClass(
            extensionkit::ObjectClass::url, [&](std::any object, std::optional<foundation::Error> error) {
                std::lock_guard lock(mutex);
                // The pointer form of any_cast gives null for an empty or different object where
                // the reference form would throw. The error is read only in that case.
                const auto* url = std::any_cast<URL>(&object);
                loaded.push_back(url ? url->absoluteString() : "error " + std::to_string(error->code));
            });
    }
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return pending->isIdle(); }, 10));
    std::lock_guard lock(mutex);
    EXPECT_THAT(loaded,
                ElementsAre("https://1.example/", "error 260", "https://3.example/", "https://4.example/"));
}

// "plain words" is left out without making the program fail, and the other three keep their order.
// "%20" has to come back as "%20", not as a space: the link is encoded as a whole and decoded just
// once.
TEST(ShareProgram, ArgumentsGoToTheRunningApplicationInOrder) {
    auto run = runAgainstInstance({"https://www.example.com/watch?v=42&list=PL1#t=3", "plain words",
                                   "file:///home/u/My%20Clip.mp4", "https://b.example/a+b=c"});
    EXPECT_TRUE(run.result.succeeded()) << run.result.standardError;
    EXPECT_THAT(run.links, ElementsAre("https://www.example.com/watch?v=42&list=PL1#t=3",
                                       "file:///home/u/My%20Clip.mp4", "https://b.example/a+b=c"));
    EXPECT_THAT(run.result.standardError, testing::HasSubstr("Attachments = ("));
}

// With no arguments the links come from standard input. Empty input isn't an error: the program
// succeeds, sends nothing and logs that there were no attachments.
TEST(ShareProgram, StandardInputIsAURIList) {
    auto run = runAgainstInstance(
        {}, "# from the clipboard\r\nhttps://a.example/\r\n\r\nhttps://b.example/?x=1&y=2\r\n");
    EXPECT_TRUE(run.result.succeeded()) << run.result.standardError;
    EXPECT_THAT(run.links, ElementsAre("https://a.example/", "https://b.example/?x=1&y=2"));

    auto nothing = runAgainstInstance({}, "");
    EXPECT_TRUE(nothing.result.succeeded());
    EXPECT_TRUE(nothing.links.empty());
    EXPECT_THAT(nothing.result.standardError, testing::HasSubstr("No Attachments"));
}

// A shell script named kestro stands in for the application and records its arguments, one per
// line.
TEST(ShareProgram, WithoutARunningApplicationKestroIsStartedWithTheCommand) {
    testsupport::TemporaryFolder bin("bin");
    auto record = bin / "arguments";
    // The script writes to a ".part" file and renames it when done. The wait below looks only for
    // the final name, so it can't read a half-written record.
    testsupport::writeFile(bin / "kestro", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                               record.string() + ".part\"\nmv \"" + record.string() +
                                               ".part\" \"" + record.string() + "\"\n");
    ::chmod((bin / "kestro").c_str(), 0755);

    foundation::Process process;
    process.executablePath = KESTRO_SHARE_PROGRAM;
    process.arguments = {"https://a.example/?x=1&y=2"};
    // The folder with the script comes first, so it is found ahead of an installed kestro; the
    // system folders follow because the script needs mv.
    process.environment = testsupport::childEnvironment(bin.path().string() + ":/usr/bin:/bin");
    process.launch();
    // This process plays no instance here, so it can simply block until the program ends.
    ASSERT_TRUE(process.waitUntilExit(60));
    EXPECT_EQ(process.terminationStatus(), 0) << process.standardErrorData();
    // The program may end before the script it started has written its record, so its exit alone
    // doesn't mean the file is there.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return std::filesystem::exists(record); }, 10));
    // "--" comes first and ends the options, and the whole link follows as one encoded "url"
    // value: its own "?", "=" and "&" appear as %3F, %3D and %26.
    EXPECT_EQ(testsupport::readFile(record),
              "--\nkestro://QZOpenURL?url=https%3A%2F%2Fa.example%2F%3Fx%3D1%26y%3D2\n");
}

// The search path holds just an empty folder, so there is no kestro to start. The link is lost,
// and the caller learns it from the status and the message.
TEST(ShareProgram, ALinkThatReachesNoKestroEndsWithStatusOne) {
    testsupport::TemporaryFolder empty("empty-bin");
    foundation::Process process;
    process.executablePath = KESTRO_SHARE_PROGRAM;
    process.arguments = {"https://a.example/clip.mp4"};
    process.environment = testsupport::childEnvironment(empty.path().string());
    process.launch();
    ASSERT_TRUE(process.waitUntilExit(60));
    EXPECT_EQ(process.terminationStatus(), 1);
    EXPECT_THAT(process.standardErrorData(), testing::HasSubstr("not every link reached Kestro"));
}

// Status 2 marks a wrong call, apart from status 1 for links that weren't delivered. Asking for
// help counts as success.
TEST(ShareProgram, UnknownOptionsAreRefused) {
    auto result = foundation::Process::run(KESTRO_SHARE_PROGRAM, {"--frobnicate"}, std::string(), 30.0);
    EXPECT_EQ(result.terminationStatus, 2);
    EXPECT_THAT(result.standardError, testing::HasSubstr("usage:"));
    auto help = foundation::Process::run(KESTRO_SHARE_PROGRAM, {"--help"}, std::string(), 30.0);
    EXPECT_TRUE(help.succeeded());
}

namespace {

// Reads the keys of the [Desktop Entry] group and skips those of other groups. A file that can't
// be opened gives an empty map, which the callers' expectations then report.
std::map<std::string, std::string> desktopEntry(const std::filesystem::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // Splits at the first "=", so later ones stay in the value: "Exec=run --x=1" gives the key
        // "Exec" and the value "run --x=1".
        auto equals = line.find('=');
        // Checked in every group, so a malformed line fails the test even outside [Desktop Entry].
        EXPECT_NE(equals, std::string::npos) << line;
        if (inEntry && equals != std::string::npos) {
            // A repeated key is reported as a failure; the map then keeps the later value.
            EXPECT_FALSE(keys.contains(line.substr(0, equals))) << "a key twice: " << line;
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

} // namespace

TEST(ShareDesktopEntry, OffersTheProgramForLinksWithoutClaimingWebSchemes) {
    for (const char* file : {KESTRO_SHARE_DESKTOP_ENTRY, KESTRO_SHARE_BUILD_DESKTOP_ENTRY}) {
        SCOPED_TRACE(file);
        auto keys = desktopEntry(file);
        // Looking up a missing key with [] gives an empty string, so an absent entry fails its
        // comparison instead of throwing.
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(keys["Name"], "Send to Kestro");
        // "%U" is replaced by the list of chosen URLs; the "--" before it keeps a URL from being
        // taken as an option.
        EXPECT_TRUE(keys["Exec"].ends_with("/kestro-share -- %U")) << keys["Exec"];
        EXPECT_EQ(keys["Terminal"], "false");
        EXPECT_THAT(keys["MimeType"], testing::HasSubstr("text/uri-list;"));
        // An x-scheme-handler type would offer this program as a handler for that scheme, in
        // competition with the browser.
        EXPECT_THAT(keys["MimeType"], testing::Not(testing::HasSubstr("x-scheme-handler")));
    }
    auto build = desktopEntry(KESTRO_SHARE_BUILD_DESKTOP_ENTRY);
    // The build's entry has to name the very program that these tests run.
    EXPECT_EQ(build["Exec"], std::string(KESTRO_SHARE_PROGRAM) + " -- %U");
}
