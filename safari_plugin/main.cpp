// The Safari extension's host program. The browser starts it when the
// browser-side extension (extension/) connects, and talks to it over native
// messaging on standard input and output until it disconnects.
#include "safari_plugin/SafariExtensionHandler.h"
#include "safari_plugin/SafariServices/NativeMessagingHost.h"

#include "platform/appkit/XdgWorkspaceBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/instance/InstanceWorkspaceBackend.h"

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
    // Standard output belongs to the browser: keep a descriptor of our own for
    // the messages and point standard output at standard error, so no stray
    // line can break the stream.
    int browserOutput = ::dup(STDOUT_FILENO);
    if (browserOutput < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);

    foundation::ProcessInfo::processInfo().arguments.assign(argv, argv + argc);
    auto& bundle = foundation::Bundle::main();
    // The settings store recognises the extension by this identifier.
    bundle.bundleIdentifier = "com.brackwell.Kestro-Extension.Safari";
    bundle.name = "KestroSafariExtension";
    foundation::log::setFile(foundation::folders::state() / "Kestro" / "KestroSafariExtension.log");
    foundation::log::setEchoToStandardError(true);

    instance::InstanceWorkspaceBackend::install(appkit::XdgWorkspaceBackend::install());

    auto& loop = foundation::RunLoop::main();
    loop.adoptCurrentThreadAsMain();
    loop.useSystemClock();
    auto host = safariservices::NativeMessagingHost::attach(
        std::make_shared<SafariExtensionHandler>(), STDIN_FILENO, browserOutput, [&loop] { loop.stop(); });
    loop.run();
    return 0;
}
