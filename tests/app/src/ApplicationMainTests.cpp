// The entry the program hands control to.
#include "tests/app/src/AppShellTestSupport.h"

#include "app/src/QZApplicationMain.h"

#include "platform/foundation/Log.h"
#include "tests/support/TemporaryFolder.h"

namespace shelltest {
namespace {

class ApplicationMainTest : public AppShellTest {};

TEST_F(ApplicationMainTest, TakesLinksAndExistingFilesFromTheArgumentsButNoOptions) {
    testsupport::TemporaryFolder folder("arguments");
    testsupport::writeFile(folder / "list.csv", "url,title,path\n");
    const auto links = QZLinksFromArguments(
        {"kestro", "--debug-intro", "https://example.com/a.mp4", (folder / "list.csv").string(),
         (folder / "missing.csv").string(), "not a link", "kestro://QZOpenURL?url=x", ""});
    EXPECT_EQ(links, (std::vector<foundation::URL>{url("https://example.com/a.mp4"),
                                                   foundation::URL::fileURL(folder / "list.csv"),
                                                   url("kestro://QZOpenURL?url=x")}));
}

TEST_F(ApplicationMainTest, LaunchesWithTheCommandLineLinksAndReturnsOnceTerminated) {
    foundation::log::Capture log;
    std::vector<std::string> calls;
    QZApplicationMainOptions options;
    options.willLoadInterface = [&] {
        calls.push_back(QZAppDelegate::sharedDelegate() ? "late" : "willLoad");
    };
    options.willLaunch = [&](QZMainInterface& interface) {
        calls.push_back(app()->isRunning() ? "late" : "willLaunch");
        EXPECT_EQ(QZAppDelegate::sharedDelegate(), interface.delegate);
    };
    options.didLaunch = [&](QZMainInterface&) {
        calls.push_back(app()->isRunning() ? "didLaunch" : "early");
        // The loop stops as a signal would stop it: the quit sequence runs.
        foundation::DispatchQueue::main().async([] { foundation::RunLoop::main().stop(); });
    };
    std::string program = "kestro";
    std::string link = "http://127.0.0.1:9/clip.mp4";
    char* argv[] = {program.data(), link.data(), nullptr};
    foundation::ProcessInfo::processInfo().arguments.clear();

    EXPECT_EQ(QZApplicationMain(2, argv, options), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"willLoad", "willLaunch", "didLaunch"}));
    EXPECT_TRUE(app()->isTerminated());
    EXPECT_TRUE(log.contains("Processing URL http://127.0.0.1:9/clip.mp4"));
    EXPECT_EQ(foundation::ProcessInfo::processInfo().arguments, (std::vector<std::string>{program, link}));
    interface.delegate = QZAppDelegate::sharedDelegate();
}

} // namespace
} // namespace shelltest
