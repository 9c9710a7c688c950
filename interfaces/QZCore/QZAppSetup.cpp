#include "interfaces/QZCore/QZAppSetup.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/utsname.h>

namespace {

struct Facts {
    std::mutex mutex;
    QZAppSetup::BuildType buildType = QZAppSetup::BuildType::release;
    std::optional<bool> debugMode;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> version;
    std::optional<std::string> build;
    bool darkAppearance = false;
    std::shared_ptr<QZBasicApplicationStateProvider> provider;
};

Facts& facts() {
    static Facts instance;
    return instance;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string operatingSystemDescription() {
    utsname info{};
    if (uname(&info) != 0) {
        return "Linux";
    }
    return std::string(info.sysname) + " " + info.release + " (" + info.machine + ")";
}

} // namespace

std::string QZAppSetup::rawValue(BuildType type) {
    switch (type) {
    case BuildType::debug:
        return "Debug";
    case BuildType::beta:
        return "Beta";
    case BuildType::release:
        return "Release";
    case BuildType::appStore:
        return "App Store";
    }
    return "Release";
}

QZAppSetup::BuildType QZAppSetup::buildType() {
    std::lock_guard lock(facts().mutex);
    return facts().buildType;
}

void QZAppSetup::setBuildType(BuildType type) {
    std::lock_guard lock(facts().mutex);
    facts().buildType = type;
}

bool QZAppSetup::isRunningInDebugMode() {
    std::lock_guard lock(facts().mutex);
    return facts().debugMode.value_or(facts().buildType == BuildType::debug);
}

void QZAppSetup::setRunningInDebugMode(std::optional<bool> debugMode) {
    std::lock_guard lock(facts().mutex);
    facts().debugMode = debugMode;
}

std::string QZAppSetup::bundleIdentifier() {
    std::lock_guard lock(facts().mutex);
    return facts().bundleIdentifier.value_or(foundation::Bundle::main().bundleIdentifier);
}

void QZAppSetup::setBundleIdentifier(std::optional<std::string> identifier) {
    std::lock_guard lock(facts().mutex);
    facts().bundleIdentifier = std::move(identifier);
}

QZAppSetup::Edition QZAppSetup::edition() {
    return endsWith(bundleIdentifier(), kAppvatSuffix) ? Edition::appvat : Edition::standard;
}

void QZAppSetup::setEdition(Edition edition) {
    std::string identifier = bundleIdentifier();
    const bool appvat = endsWith(identifier, kAppvatSuffix);
    if (edition == Edition::appvat && !appvat) {
        identifier += kAppvatSuffix;
    } else if (edition == Edition::standard && appvat) {
        identifier.resize(identifier.size() - std::string_view(kAppvatSuffix).size());
    }
    setBundleIdentifier(identifier);
}

std::string QZAppSetup::version() {
    std::lock_guard lock(facts().mutex);
    return facts().version.value_or(foundation::Bundle::main().shortVersion);
}

std::string QZAppSetup::build() {
    std::lock_guard lock(facts().mutex);
    return facts().build.value_or(foundation::Bundle::main().buildVersion);
}

void QZAppSetup::setVersion(std::optional<std::string> version, std::optional<std::string> build) {
    std::lock_guard lock(facts().mutex);
    facts().version = std::move(version);
    facts().build = std::move(build);
}

bool QZAppSetup::usesDarkAppearance() {
    std::lock_guard lock(facts().mutex);
    return facts().darkAppearance;
}

void QZAppSetup::setUsesDarkAppearance(bool dark) {
    std::lock_guard lock(facts().mutex);
    facts().darkAppearance = dark;
}

std::shared_ptr<QZBasicApplicationStateProvider> QZAppSetup::applicationStateProvider() {
    std::lock_guard lock(facts().mutex);
    if (!facts().provider) {
        facts().provider = std::make_shared<QZBasicApplicationStateProvider>();
    }
    return facts().provider;
}

void QZAppSetup::setApplicationStateProvider(std::shared_ptr<QZBasicApplicationStateProvider> provider) {
    std::lock_guard lock(facts().mutex);
    facts().provider = std::move(provider);
}

void QZAppSetup::resetForTesting() {
    std::lock_guard lock(facts().mutex);
    auto& f = facts();
    f.buildType = BuildType::release;
    f.debugMode.reset();
    f.bundleIdentifier.reset();
    f.version.reset();
    f.build.reset();
    f.darkAppearance = false;
    f.provider.reset();
}

// The application-state report.

std::vector<QZApplicationStateItem> QZBasicApplicationStateProvider::stateItems() const {
    return {
        {"Application", false, foundation::Bundle::main().name},
        {"Version", false, QZAppSetup::version() + " (" + QZAppSetup::build() + ")"},
        {"Build Type", false, QZAppSetup::rawValue(QZAppSetup::buildType())},
        {"Bundle Identifier", false, QZAppSetup::bundleIdentifier()},
        {"Operating System", false, operatingSystemDescription()},
        createBinaryMD5sApplicationStateItem(),
    };
}

std::string QZBasicApplicationStateProvider::stateText() const {
    return text(stateItems());
}

std::string QZBasicApplicationStateProvider::text(const std::vector<QZApplicationStateItem>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) {
            out += '\n';
        }
        if (item.isMultiLine) {
            out += item.title + ":";
            // Multi-line values usually start with their own line break.
            if (!item.value.empty() && item.value.front() != '\n') {
                out += '\n';
            }
            out += item.value;
        } else {
            out += item.title + ": " + item.value;
        }
    }
    return out;
}

QZApplicationStateItem QZBasicApplicationStateProvider::createBinaryMD5sApplicationStateItem() {
    // The executable does not change while it runs: hash it once.
    static const std::string value = [] {
        std::error_code ec;
        auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) {
            return std::string("unknown");
        }
        std::ifstream in(executable, std::ios::binary);
        if (!in) {
            return executable.filename().string() + ": unknown";
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return executable.filename().string() + ": " + foundation::md5HexDigest(bytes.str());
    }();
    return {"Binary MD5s", false, value};
}
