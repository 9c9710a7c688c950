/*
 * Delivers links to a running instance first and starts the program only when the client reports
 * that nobody listens. openURLs copies the configuration under the mutex and then works without
 * the lock, since waiting for an answer can take the whole timeout. The mutex guards just the
 * configuration and the last error. Failures go through one lambda that logs the reason, stores it
 * for lastError() and returns failed.
 */
#include "platform/instance/InstanceHandOff.h"

#include "platform/instance/InstanceClient.h"
#include "platform/instance/RedactedURL.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

#include <system_error>
#include <unistd.h>

namespace instance {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramName = "kestro";

// A directory can pass the X_OK test too, hence the check for a regular file.
bool isExecutableFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

InstanceHandOff& InstanceHandOff::shared() {
    static auto* handOff = new InstanceHandOff();
    return *handOff;
}

InstanceHandOff::InstanceHandOff() : InstanceHandOff(Configuration{}) {}

InstanceHandOff::InstanceHandOff(Configuration configuration) : _configuration(std::move(configuration)) {}

void InstanceHandOff::setProgramPath(std::optional<fs::path> path) {
    std::lock_guard lock(_mutex);
    _configuration.programPath = std::move(path);
}

std::string InstanceHandOff::lastError() const {
    std::lock_guard lock(_mutex);
    return _lastError;
}

std::optional<fs::path> InstanceHandOff::applicationProgram() const {
    std::optional<fs::path> set;
    {
        std::lock_guard lock(_mutex);
        set = _configuration.programPath;
    }
    if (set) {
        // A path that was set is final: if it is not executable the result is empty, with no
        // fallback to the search below, so a wrong setting does not start some other copy.
        return isExecutableFile(*set) ? set : std::nullopt;
    }
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = self.parent_path() / kProgramName;
        if (isExecutableFile(beside)) {
            return beside;
        }
        // A helper installed in <prefix>/libexec/kestro/ finds the one in <prefix>/bin/.
        fs::path installed = self.parent_path().parent_path().parent_path() / "bin" / kProgramName;
        if (self.parent_path().filename() == "kestro" && isExecutableFile(installed)) {
            return installed;
        }
    }
    return foundation::findExecutable(kProgramName);
}

InstanceHandOff::Result InstanceHandOff::openURLs(const std::vector<foundation::URL>& urls) {
    Configuration configuration;
    {
        std::lock_guard lock(_mutex);
        configuration = _configuration;
        _lastError.clear();
    }
    auto fail = [&](std::string why) {
        foundation::log::write("Could not hand links to Kestro: " + why);
        std::lock_guard lock(_mutex);
        _lastError = std::move(why);
        return Result::failed;
    };

    InstanceClient client(configuration.socketPath);
    auto outcome = client.openURLs(urls, configuration.timeout);
    if (outcome.succeeded()) {
        return Result::handedToRunningInstance;
    }
    if (outcome.kind != InstanceClient::Outcome::Kind::noInstance) {
        // An instance is there but did not take them; a second one would not help.
        return fail(outcome.detail);
    }

    // applicationProgram() locks _mutex itself, and std::mutex is not recursive, so no lock may be
    // held here.
    auto program = applicationProgram();
    if (!program) {
        return fail("the kestro program was not found.");
    }
    foundation::Process process;
    process.executablePath = *program;
    process.arguments.push_back("--");
    for (const auto& url : urls) {
        process.arguments.push_back(url.absoluteString());
    }
    process.standardOutput = foundation::Process::Output::discard;
    process.standardError = foundation::Process::Output::discard;
    // The application outlives whoever asked for it.
    process.killsChildOnDestruction = false;
    try {
        process.launch();
    } catch (const foundation::Error& error) {
        return fail(error.description);
    }
    // The log gets the redacted form of each link, since links may carry cookies.
    std::string list;
    for (const auto& url : urls) {
        list += (list.empty() ? "" : ", ") + redactedURLString(url);
    }
    foundation::log::write("Started " + program->string() + " to open " + (list.empty() ? "nothing" : list));
    return Result::startedApplication;
}

} // namespace instance
