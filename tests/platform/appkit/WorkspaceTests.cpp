/*
 * Checks opening, revealing and looking up applications at two levels. The first group goes
 * through the shared workspace to a backend that only records requests, so nothing is started. The
 * second uses the real desktop backend, but with helper programs replaced by scripts that write
 * their arguments to a file. Since those helpers are separate processes, the tests wait for that
 * file on the main run loop before reading it.
 */
#include "AppKitTest.h"

#include "platform/appkit/Workspace.h"
#include "platform/appkit/XdgWorkspaceBackend.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include "tests/support/TemporaryFolder.h"

#include <filesystem>

using namespace appkit;
using foundation::URL;
namespace fs = std::filesystem;

using WorkspaceTest = AppKitTest;

TEST_F(WorkspaceTest, EverythingIsRecordedByDefault) {
    Application::resetSharedForTesting(); // no recorder installed by the test: the default one
    // Fetched after the reset, because the backend wanted is the one that the new shared state
    // makes for itself. The cast gives null for any other backend, and the assertion below stops
    // the test before it would ask that one to open a page.
    auto* recorder = dynamic_cast<RecordingWorkspaceBackend*>(&Workspace::shared().backend());
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(Workspace::shared().open(*URL::make("https://www.facebook.com/kestro")));
    EXPECT_EQ(recorder->openedURLs(), std::vector<URL>{*URL::make("https://www.facebook.com/kestro")});
}

TEST_F(WorkspaceTest, OpenRevealAndApplications) {
    auto& ws = Workspace::shared();
    URL morphel = URL::fileURL("/usr/share/applications/com.brackwell.Morphel.desktop");
    workspace->addApplication("com.brackwell.Morphel", morphel);
    workspace->setRunningApplications({{"com.brackwell.Kestro", "Kestro", "Kestro", 42, {}, {}}});

    EXPECT_TRUE(ws.openFile("/home/u/Downloads/clip.mp4"));
    EXPECT_TRUE(ws.openFile("/home/u/Downloads/clip.mp4", std::string("com.brackwell.Morphel")));
    // An unknown application is an error, not a reason to fall back to the default one.
    EXPECT_FALSE(ws.openFile("/home/u/Downloads/clip.mp4", std::string("com.unknown.App")));
    ws.activateFileViewerSelecting({URL::fileURL("/home/u/Downloads/clip.mp4")});
    ws.activateFileViewerSelecting({}); // nothing to reveal: not passed on
    EXPECT_TRUE(ws.selectFile("/home/u/Downloads/b.mp3"));

    using Kind = RecordingWorkspaceBackend::Call::Kind;
    const auto& calls = workspace->calls();
    // Six requests were made but four recorded: the unknown application and the empty list never
    // reach the backend.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::open);
    EXPECT_EQ(calls[1].kind, Kind::openWithApplication);
    EXPECT_EQ(calls[1].applicationURL, morphel);
    EXPECT_EQ(calls[1].urls, std::vector<URL>{URL::fileURL("/home/u/Downloads/clip.mp4")});
    // selectFile is recorded as revealing that one file, so both ways of revealing end up in this
    // list in order.
    EXPECT_EQ(workspace->revealedURLs(), (std::vector<URL>{URL::fileURL("/home/u/Downloads/clip.mp4"),
                                                           URL::fileURL("/home/u/Downloads/b.mp3")}));

    EXPECT_EQ(ws.urlForApplication("com.brackwell.Morphel"), morphel);
    EXPECT_EQ(ws.urlForApplication("com.brackwell.Other"), std::nullopt);
    ASSERT_EQ(ws.runningApplications("com.brackwell.Kestro").size(), 1u);
    EXPECT_EQ(ws.runningApplications("com.brackwell.Kestro")[0].processIdentifier, 42);
    EXPECT_TRUE(ws.runningApplications("com.other").empty());
}

TEST_F(WorkspaceTest, OpenWithApplicationReportsOnTheMainQueue) {
    workspace->setOpenSucceeds(false);
    // Two levels of optional: the outer one tells whether the callback has run, the inner one
    // whether it was given an error. With a single level, success and no answer yet would look the
    // same.
    std::optional<std::optional<foundation::Error>> result;
    Workspace::shared().open({*URL::make("https://example.com/")}, URL::fileURL("/apps/x.desktop"), {},
                             [&](std::optional<foundation::Error> e) { result = std::move(e); });
    // Even a failure known at once is not reported from inside open; it waits for the main run
    // loop.
    EXPECT_FALSE(result);
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->description.empty());
}

TEST_F(WorkspaceTest, HandlersBySchemeAndExtension) {
    URL browser = URL::fileURL("/usr/share/applications/firefox.desktop");
    URL player = URL::fileURL("/usr/share/applications/vlc.desktop");
    // The key is a bare scheme for links, or "ext:" and an extension for files.
    workspace->setApplicationToOpen("kestro", browser);
    workspace->setApplicationToOpen("ext:mp4", player);
    EXPECT_EQ(Workspace::shared().urlForApplicationToOpen(*URL::make("kestro://QZOpenLink?url=x")), browser);
    // The extension is compared without regard to case: A.MP4 finds the handler for mp4.
    EXPECT_EQ(Workspace::shared().urlForApplicationToOpen(URL::fileURL("/tmp/A.MP4")), player);
    EXPECT_EQ(Workspace::shared().urlForApplicationToOpen(*URL::make("https://x.example/")), std::nullopt);
}

TEST_F(WorkspaceTest, IconNames) {
    // A real folder is made for the first check; the other two names are judged by their extension
    // alone, in lower case, and a name without one is a plain file.
    testsupport::TemporaryFolder folder;
    EXPECT_EQ(Workspace::shared().iconForFile(folder.path().string()), "icon:folder");
    EXPECT_EQ(Workspace::shared().iconForFile("/x/Clip.MP4"), "icon:mp4");
    EXPECT_EQ(Workspace::shared().iconForFile("/x/README"), "icon:file");
}

// The real backend, with its helper programs replaced by scripts that write
// the arguments they got, one per line.
class XdgWorkspaceTest : public AppKitTest {
protected:
    // Makes a script that writes its arguments, one per line, to <name>.args in the test's folder,
    // and returns its path for use as a helper. The script writes to a .tmp file and then renames
    // it, so the final name appears only when the content is complete; a reader that waits for
    // that name can never see half of it.
    fs::path fakeTool(const std::string& name) {
        fs::path out = folder / (name + ".args");
        fs::path script = folder / name;
        testsupport::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                           out.string() + ".tmp' && mv '" + out.string() + ".tmp' '" +
                                           out.string() + "'\n");
        // Without the execute permission the script could not be started as a program.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    // Runs the main run loop until the helper's file is there or the limit of 20 is reached. It
    // uses EXPECT because ASSERT returns without a value and so does not compile in a function
    // that returns a string; after a timeout the read still takes place.
    std::string argumentsOf(const std::string& name) {
        fs::path out = folder / (name + ".args");
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return fs::exists(out); }, 20));
        return testsupport::readFile(out);
    }
    testsupport::TemporaryFolder folder{"xdg"};
};

TEST_F(XdgWorkspaceTest, ArgumentsReachTheHelperVerbatim) {
    // The tools go by position: xdg-open, gio, dbus-send and one more that is left empty here.
    XdgWorkspaceBackend backend({fakeTool("xdg-open"), std::nullopt, std::nullopt, std::nullopt});
    // A shell would act on the &, $( ) and ; in this URL. The helper must be started with an
    // argument list, so that the URL arrives as one argument, unchanged.
    URL tricky = *URL::make("https://example.com/a?b=1&c=$(touch%20x);rm");
    ASSERT_TRUE(backend.open(tricky));
    EXPECT_EQ(argumentsOf("xdg-open"), tricky.absoluteString() + "\n");
    EXPECT_FALSE(fs::exists(folder / "x"));
}

TEST_F(XdgWorkspaceTest, RefusesToRunDownloadedFiles) {
    // Every file gets the same script as its content, so the cases differ only in name and
    // permissions.
    auto make = [&](const std::string& name, fs::perms perms) {
        fs::path p = folder / name;
        testsupport::writeFile(p, "#!/bin/sh\necho hi\n");
        fs::permissions(p, perms);
        return URL::fileURL(p);
    };
    struct Case {
        URL url;
        bool allowed;
    };
    // A file is refused if it can be executed, whatever its name, and also if its name marks it as
    // something to launch, even when it is only readable. An existing folder is allowed although
    // folders carry execute permission. A missing file is refused. Of the links, web and mail
    // addresses pass, while other schemes do not. The open call below uses entry 1, so keep the
    // order.
    std::vector<Case> cases = {
        {make("clip.mp4", fs::perms::owner_read | fs::perms::owner_write), true},
        {make("clip-exec.mp4", fs::perms::owner_all), false},
        {make("launcher.desktop", fs::perms::owner_read), false},
        {make("Setup.AppImage", fs::perms::owner_read), false},
        {make("install.sh", fs::perms::owner_read), false},
        {URL::fileURL(folder.path(), true), true},
        {URL::fileURL(folder / "missing.mp4"), false},
        {*URL::make("https://example.com/"), true},
        {*URL::make("mailto:support@example.com"), true},
        {*URL::make("javascript:alert(1)"), false},
        {*URL::make("kestro://QZOpenLink?url=x"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgWorkspaceBackend::isSafeToOpen(c.url), c.allowed) << c.url.absoluteString();
    }
    XdgWorkspaceBackend backend({fakeTool("xdg-open"), std::nullopt, std::nullopt, std::nullopt});
    // The check is part of open itself, so a caller need not remember to ask first.
    EXPECT_FALSE(backend.open(cases[1].url));
    EXPECT_FALSE(fs::exists(folder / "xdg-open.args"));
}

TEST_F(XdgWorkspaceTest, RevealAsksTheFileManagerOverTheBus) {
    XdgWorkspaceBackend backend({std::nullopt, std::nullopt, fakeTool("dbus-send"), std::nullopt});
    // dbus-send separates array elements with commas, so a comma within a path has to be sent as
    // %2C. Otherwise a,b.mp4 would be split into two elements. Both files travel in a single call.
    backend.activateFileViewerSelecting({URL::fileURL("/tmp/a,b.mp4"), URL::fileURL("/tmp/c.mp4")});
    EXPECT_EQ(
        argumentsOf("dbus-send"),
        "--session\n--type=method_call\n--dest=org.freedesktop.FileManager1\n/org/freedesktop/FileManager1\n"
        "org.freedesktop.FileManager1.ShowItems\narray:string:file:///tmp/a%2Cb.mp4,file:///tmp/c.mp4\n"
        "string:\n");
}

TEST_F(XdgWorkspaceTest, RevealFallsBackToOpeningTheFolder) {
    // The path for dbus-send is set but nothing is there, so starting it fails and the backend has
    // to turn to xdg-open.
    XdgWorkspaceBackend backend(
        {fakeTool("xdg-open"), std::nullopt, folder / "no-such-dbus-send", std::nullopt});
    backend.activateFileViewerSelecting({URL::fileURL("/tmp/sub/c.mp4")});
    // xdg-open cannot select a file, so it is given the folder that contains it.
    EXPECT_EQ(argumentsOf("xdg-open"), "file:///tmp/sub/\n");
}

TEST_F(XdgWorkspaceTest, ApplicationsAreInstalledDesktopFiles) {
    fs::path applications = foundation::folders::applicationSupport() / "applications";
    // The identifier is the file's name without .desktop; this is how the lookup below finds it.
    testsupport::writeFile(applications / "com.brackwell.Morphel.desktop", "[Desktop Entry]\nName=Morphel\n");
    XdgWorkspaceBackend backend({std::nullopt, fakeTool("gio"), std::nullopt, std::nullopt});
    auto app = backend.urlForApplication("com.brackwell.Morphel");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->filePath(), applications / "com.brackwell.Morphel.desktop");
    // With "../" the identifier would point out of the applications folder, so it is refused and
    // not resolved as a path.
    EXPECT_EQ(backend.urlForApplication("../com.brackwell.Morphel"), std::nullopt);
    EXPECT_EQ(backend.urlForApplication("com.brackwell.Missing"), std::nullopt);

    fs::path clip = folder / "my clip.mp4";
    testsupport::writeFile(clip, "data");
    // An empty result means success; a value is the error. The name with a space must reach gio as
    // a single argument, and it is passed as a path, not as a URL.
    EXPECT_FALSE(backend.open({URL::fileURL(clip)}, *app, {}).has_value());
    EXPECT_EQ(argumentsOf("gio"), "launch\n" + app->filePath().string() + "\n" + clip.string() + "\n");

    // A .desktop file outside the application folders (a download) is not started.
    fs::path stray = folder / "evil.desktop";
    testsupport::writeFile(stray, "[Desktop Entry]\nExec=rm -rf ~\n");
    EXPECT_TRUE(backend.open({}, URL::fileURL(stray), {}).has_value());
    // An ordinary program is refused as well: only desktop files from the application folders are
    // started this way.
    EXPECT_TRUE(backend.open({}, URL::fileURL("/usr/bin/true"), {}).has_value());
}

TEST_F(XdgWorkspaceTest, MissingHelpersFailQuietly) {
    XdgWorkspaceBackend backend({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_FALSE(backend.open(*URL::make("https://example.com/")));
    // There is no result to check; the call only has to return normally with no helper to use.
    backend.activateFileViewerSelecting({URL::fileURL("/tmp/x")});
    EXPECT_EQ(backend.urlForApplicationToOpen(*URL::make("https://example.com/")), std::nullopt);
    // Here a helper is set but cannot be started, and open has to report that just as it does when
    // there is none.
    XdgWorkspaceBackend broken({folder / "does-not-exist", std::nullopt, std::nullopt, std::nullopt});
    EXPECT_FALSE(broken.open(*URL::make("https://example.com/")));
}

TEST_F(XdgWorkspaceTest, RunningApplicationsIncludeThisProcess) {
    XdgWorkspaceBackend backend(XdgWorkspaceBackend::Tools{});
    auto apps = backend.runningApplications();
    pid_t me = getpid();
    auto it = std::find_if(apps.begin(), apps.end(), [&](auto& a) { return a.processIdentifier == me; });
    ASSERT_NE(it, apps.end());
    // This is the name of the test program itself, so renaming that build target means changing it
    // here.
    EXPECT_EQ(it->executableName, "appkit_tests");
}
