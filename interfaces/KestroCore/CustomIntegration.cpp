/*
 * Stores integration rules as property-list dictionaries, matches links against their regexes and
 * wraps a claimed link in a downloader. The registry loads its file when it is made and then works
 * on a list in memory; additions, imports and removals reach the disk only through save(). For a
 * link, downloader() walks a copy of that list and the first integration whose canHandleURL()
 * agrees wins. The resulting CustomIntegrationDownloader runs no rule: prepare() writes a line to
 * the shared Log and finishes with an error. Copies of the list share the integration objects, so
 * an edit to one is seen by everyone holding it.
 */
#include "interfaces/KestroCore/CustomIntegration.h"

#include "interfaces/KestroCore/QZDownloadsController.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZRegex.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"

namespace {

std::string newIdentifier() {
    return foundation::makeUUIDString();
}

// Reads an enum stored as its raw number. A missing key, a value that is no integer (turned into
// -1) and a number above maxRaw all give the fallback: with maxRaw 2, a stored 3 becomes the
// fallback. A new enumerator therefore needs a higher maxRaw at the call in fromDictionary(), or
// it is lost on reading.
template <class E> E enumMember(const foundation::Dictionary& d, const char* key, E fallback, int maxRaw) {
    auto it = d.find(key);
    if (it == d.end()) {
        return fallback;
    }
    const auto raw = it->second.asInteger().value_or(-1);
    return (raw >= 0 && raw <= maxRaw) ? static_cast<E>(raw) : fallback;
}

// A missing key and a value of another type both read as empty text, so callers cannot tell them
// from a stored empty string.
std::string stringMember(const foundation::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return (it != d.end() && it->second.string()) ? *it->second.string() : std::string();
}

} // namespace

// ---- CustomIntegration -----------------------------------------------------

const std::vector<CustomIntegration::ExecutionType>& CustomIntegration::allExecutionTypes() {
    static const std::vector<ExecutionType> all{ExecutionType::javaScript, ExecutionType::resourceDetection};
    return all;
}

const std::vector<CustomIntegration::ResourceDetectionMatching>& CustomIntegration::allMatchings() {
    static const std::vector<ResourceDetectionMatching> all{ResourceDetectionMatching::url,
                                                            ResourceDetectionMatching::contentType};
    return all;
}

const std::vector<CustomIntegration::ResourceDetectionScope>& CustomIntegration::allScopes() {
    static const std::vector<ResourceDetectionScope> all{ResourceDetectionScope::media,
                                                         ResourceDetectionScope::allResources,
                                                         ResourceDetectionScope::firstMatch};
    return all;
}

std::string CustomIntegration::label(ExecutionType value) {
    return value == ExecutionType::javaScript ? Localized("JavaScript") : Localized("Resource Detection");
}

std::string CustomIntegration::label(ResourceDetectionMatching value) {
    return value == ResourceDetectionMatching::url ? Localized("URL") : Localized("Content Type");
}

std::string CustomIntegration::label(ResourceDetectionScope value) {
    switch (value) {
    case ResourceDetectionScope::media:
        return Localized("Media Resources");
    case ResourceDetectionScope::allResources:
        return Localized("All Resources");
    case ResourceDetectionScope::firstMatch:
        return Localized("First Match Only");
    }
    // Reached only by a value that is none of the enumerators, since each case above returns.
    return Localized("Media Resources");
}

std::shared_ptr<CustomIntegration::Log> CustomIntegration::Log::shared() {
    static const auto log = std::make_shared<Log>();
    return log;
}

void CustomIntegration::Log::append(std::string line) {
    std::function<void()> handler;
    {
        std::lock_guard lock(_mutex);
        _lines.push_back(std::move(line));
        // The console shows recent lines; an integration that logs in a loop
        // must not grow this without bound.
        if (_lines.size() > 5000) {
            // The 5001st line triggers this and leaves 4001. Dropping a block at a time means the
            // remaining lines are not shifted on every append once the log is full.
            _lines.erase(_lines.begin(), _lines.begin() + 1000);
        }
        // Copied under the lock and queued after its release, so another thread may replace the
        // handler meanwhile and the lock is not held during the hand-over.
        handler = _handler;
    }
    if (handler) {
        foundation::DispatchQueue::main().async(handler);
    }
}

std::vector<std::string> CustomIntegration::Log::lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

void CustomIntegration::Log::clear() {
    std::function<void()> handler;
    {
        std::lock_guard lock(_mutex);
        _lines.clear();
        handler = _handler;
    }
    if (handler) {
        foundation::DispatchQueue::main().async(handler);
    }
}

// An empty function turns notifications off. A call that is already queued still runs, because it
// holds its own copy of the old handler.
void CustomIntegration::Log::setChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(_mutex);
    _handler = std::move(handler);
}

// The result belongs to no registry yet; addIntegration() is what puts one in the list.
std::shared_ptr<CustomIntegration> CustomIntegration::make() {
    auto integration = std::make_shared<CustomIntegration>();
    integration->identifier = newIdentifier();
    integration->name = Localized("New Integration");
    return integration;
}

// The enums are written as their raw numbers and the keys must match those in fromDictionary(), so
// renumbering an enumerator or renaming a key changes how files already saved are read.
foundation::Dictionary CustomIntegration::dictionaryRepresentation() const {
    return foundation::Dictionary{
        {"identifier", identifier},
        {"name", name},
        {"urlRegex", urlRegex},
        {"executionType", static_cast<int>(executionType)},
        {"code", code},
        {"postLoadDelay", postLoadDelay},
        {"resourceDetectionMatch", resourceDetectionMatch},
        {"resourceDetectionMatching", static_cast<int>(resourceDetectionMatching)},
        {"resourceDetectionScope", static_cast<int>(resourceDetectionScope)},
        {"matchedResourceConnectionLimit", matchedResourceConnectionLimit},
        {"version", version.description()},
        {"isFromOnlineRegistry", isFromOnlineRegistry},
    };
}

// Only the identifier and the name are required. Any other member that is missing or of the wrong
// type falls back to a default instead of rejecting the integration.
std::shared_ptr<CustomIntegration> CustomIntegration::fromDictionary(const foundation::Dictionary& d) {
    auto integration = std::make_shared<CustomIntegration>();
    integration->identifier = stringMember(d, "identifier");
    integration->name = stringMember(d, "name");
    if (integration->identifier.empty() || integration->name.empty()) {
        return nullptr;
    }
    integration->urlRegex = stringMember(d, "urlRegex");
    integration->executionType = enumMember(d, "executionType", ExecutionType::javaScript, 1);
    integration->code = stringMember(d, "code");
    if (auto it = d.find("postLoadDelay"); it != d.end()) {
        // A negative delay is raised to zero: -2.5 becomes 0.
        integration->postLoadDelay = std::max(0.0, it->second.asDouble().value_or(0));
    }
    integration->resourceDetectionMatch = stringMember(d, "resourceDetectionMatch");
    integration->resourceDetectionMatching =
        enumMember(d, "resourceDetectionMatching", ResourceDetectionMatching::url, 1);
    integration->resourceDetectionScope =
        enumMember(d, "resourceDetectionScope", ResourceDetectionScope::media, 2);
    if (auto it = d.find("matchedResourceConnectionLimit"); it != d.end()) {
        // Negative limits become 0, which means no limit: a stored -3 reads as 0.
        integration->matchedResourceConnectionLimit =
            static_cast<int>(std::max<std::int64_t>(0, it->second.asInteger().value_or(0)));
    }
    // Without a version text the member keeps its initial 1.0.0.
    if (auto v = stringMember(d, "version"); !v.empty()) {
        integration->version = QZUpdateChecker::Version(v);
    }
    if (auto it = d.find("isFromOnlineRegistry"); it != d.end()) {
        integration->isFromOnlineRegistry = it->second.asBool().value_or(false);
    }
    return integration;
}

bool CustomIntegration::canHandleURL(const foundation::URL& url) const {
    // A new integration has an empty regex. As a pattern it would match every link, so it has to
    // claim nothing until the user fills it in.
    if (urlRegex.empty()) {
        return false;
    }
    bool matched = false;
    try {
        // Compiled at each call, so an edited urlRegex counts from the next link on. An error
        // thrown while compiling or matching ends in the catch below, and the registry simply goes
        // on to the next integration.
        const QZRegex regex(urlRegex, QZRegex::caseInsensitive);
        matched = regex.matches(url.absoluteString());
    } catch (const foundation::Error& e) {
        QZLog("The URL regex of the custom integration " + name + " is not valid: " + e.description);
        return false;
    }
    return matched;
}

// ---- CustomIntegrationRegistry ---------------------------------------------

std::shared_ptr<CustomIntegrationRegistry> CustomIntegrationRegistry::shared() {
    static std::mutex mutex;
    static std::shared_ptr<CustomIntegrationRegistry> registry;
    // Threads that ask at the same time wait here, so the file is loaded once and they all get the
    // same registry.
    std::lock_guard lock(mutex);
    if (!registry) {
        registry = make(QZPathUtilities::applicationSupportDirectory() / "CustomIntegrations.plist");
    }
    return registry;
}

std::shared_ptr<CustomIntegrationRegistry> CustomIntegrationRegistry::make(std::filesystem::path file) {
    // The constructor is private, which puts it out of reach of std::make_shared.
    auto registry =
        std::shared_ptr<CustomIntegrationRegistry>(new CustomIntegrationRegistry(std::move(file)));
    registry->load();
    return registry;
}

CustomIntegrationRegistry::CustomIntegrationRegistry(std::filesystem::path file) : _file(std::move(file)) {}

void CustomIntegrationRegistry::load() {
    std::error_code ec;
    // No file is the normal state before the first save(), so the list stays empty and nothing is
    // logged.
    if (!std::filesystem::exists(_file, ec)) {
        return;
    }
    try {
        const auto root = foundation::plist::readFile(_file);
        const auto* list = root.array();
        if (!list) {
            // Sends a readable property list with the wrong root down the same path as one that
            // cannot be parsed.
            throw foundation::Error(foundation::kCocoaErrorDomain, 259, "not a list of integrations");
        }
        std::lock_guard lock(_mutex);
        for (const auto& entry : *list) {
            if (const auto* d = entry.dictionary()) {
                // An entry without an identifier or name is skipped and the rest still load; the
                // next save() writes the list without it.
                if (auto integration = CustomIntegration::fromDictionary(*d)) {
                    _integrations.push_back(integration);
                }
            }
        }
    } catch (const foundation::Error& e) {
        auto aside = _file;
        aside += ".unreadable";
        // Moved out of the way so that a later save() does not write over the content that could
        // not be read.
        std::filesystem::rename(_file, aside, ec);
        QZLog("Could not read the custom integrations at " + _file.string() + " (" + e.description +
              "); the file was moved to " + aside.string() + ".");
    }
}

bool CustomIntegrationRegistry::save() const {
    foundation::Array list;
    {
        // The lock covers only the conversion to dictionaries. The file is written afterwards from
        // that snapshot, so readers of the list do not wait for the disk.
        std::lock_guard lock(_mutex);
        for (const auto& integration : _integrations) {
            list.emplace_back(integration->dictionaryRepresentation());
        }
    }
    try {
        foundation::FileManager::defaultManager().createDirectory(_file.parent_path());
        foundation::FileManager::defaultManager().writeAtomically(_file, foundation::plist::writeXML(list));
        return true;
    } catch (const foundation::Error& e) {
        QZLog("Could not save the custom integrations: " + e.description);
        return false;
    }
}

std::vector<std::shared_ptr<CustomIntegration>> CustomIntegrationRegistry::availableIntegrations() const {
    std::lock_guard lock(_mutex);
    return _integrations;
}

std::shared_ptr<CustomIntegration>
CustomIntegrationRegistry::integration(const std::string& identifier) const {
    std::lock_guard lock(_mutex);
    for (const auto& i : _integrations) {
        if (i->identifier == identifier) {
            return i;
        }
    }
    return nullptr;
}

std::shared_ptr<CustomIntegration> CustomIntegrationRegistry::addIntegration() {
    auto integration = CustomIntegration::make();
    std::lock_guard lock(_mutex);
    _integrations.push_back(integration);
    return integration;
}

// The document's root is one integration's dictionary, unlike the registry's own file, which holds
// an array of them. Every null answer comes before the list is touched, so a failed import leaves
// it as it was.
std::shared_ptr<CustomIntegration> CustomIntegrationRegistry::importIntegration(const foundation::URL& file) {
    if (!file.isFileURL()) {
        return nullptr;
    }
    try {
        const auto root = foundation::plist::readFile(file.filePath(), 4 * 1024 * 1024);
        const auto* d = root.dictionary();
        if (!d) {
            return nullptr;
        }
        auto integration = CustomIntegration::fromDictionary(*d);
        if (!integration) {
            return nullptr;
        }
        importIntegration(integration);
        return integration;
    } catch (const foundation::Error&) {
        return nullptr;
    }
}

void CustomIntegrationRegistry::importIntegration(const std::shared_ptr<CustomIntegration>& integration) {
    replaceIntegration(integration);
}

// Compares pointers, not identifiers: an object that has since been replaced by another with the
// same identifier removes nothing.
void CustomIntegrationRegistry::removeIntegration(const std::shared_ptr<CustomIntegration>& integration) {
    std::lock_guard lock(_mutex);
    std::erase(_integrations, integration);
}

// A replacement takes over the old position and so keeps its precedence in downloader(): replacing
// B in A, B, C leaves the new B second. An unknown identifier goes last, and null is ignored.
// Downloaders made earlier keep the object they were given.
void CustomIntegrationRegistry::replaceIntegration(const std::shared_ptr<CustomIntegration>& integration) {
    if (!integration) {
        return;
    }
    std::lock_guard lock(_mutex);
    for (auto& existing : _integrations) {
        if (existing->identifier == integration->identifier) {
            existing = integration;
            return;
        }
    }
    _integrations.push_back(integration);
}

std::shared_ptr<QZDownloader> CustomIntegrationRegistry::downloader(const foundation::URL& url) const {
    // Iterating over a copy means the regexes run without the lock, so a slow pattern does not
    // hold up other users of the registry.
    for (const auto& integration : availableIntegrations()) {
        if (integration->canHandleURL(url)) {
            return CustomIntegrationDownloader::make(url, integration);
        }
    }
    return nullptr;
}

// ---- CustomIntegrationDownloader -------------------------------------------

const QZDownloaderClass& CustomIntegrationDownloader::downloaderClass() {
    static const QZDownloaderClass cls{
        "CustomIntegrationDownloader",
        "Custom Integration",
        false,
        false,
        nullptr,
        [](const foundation::URL& url, const QZDownloadQualities&) -> std::shared_ptr<QZDownloader> {
            // A downloader made through the class has no integration and an empty name; _restore()
            // can fill in the name from saved data.
            return CustomIntegrationDownloader::make(url, nullptr);
        },
        [] { return std::vector<QZDownloaderOption>{}; },
    };
    return cls;
}

std::shared_ptr<CustomIntegrationDownloader>
CustomIntegrationDownloader::make(const foundation::URL& url,
                                  std::shared_ptr<CustomIntegration> integration) {
    return std::shared_ptr<CustomIntegrationDownloader>(
        new CustomIntegrationDownloader(url, std::move(integration)));
}

// The name is copied so that it can be shown even when there is no integration object, and it
// stays the same if the integration is renamed later.
CustomIntegrationDownloader::CustomIntegrationDownloader(foundation::URL url,
                                                         std::shared_ptr<CustomIntegration> integration)
    : QZDownloader(std::move(url)), _integration(std::move(integration)),
      _integrationName(_integration ? _integration->name : std::string()) {}

// Takes _mutex, so code that already holds it, such as dictionaryRepresentation(), reads the field
// directly.
std::string CustomIntegrationDownloader::integrationName() const {
    std::lock_guard lock(_mutex);
    return _integrationName;
}

bool CustomIntegrationDownloader::prepare(std::shared_ptr<QZVideoQuality>) {
    // Clears the error of an earlier attempt before the state changes, so a retry starts clean and
    // then ends with its own error.
    _setError(std::nullopt);
    _setState(State::preparing);
    CustomIntegration::Log::shared()->append(integrationName() + ": " + url().absoluteString() +
                                             " needs the guided-extraction browser to run.");
    _finish(
        QZError(QZError::ErrorType::needsGuidedExtraction,
                Localized("The custom integration %@ can only run in User-Guided Extraction. Open the page "
                          "there to download it.",
                          integrationName())));
    return false;
}

// Goes through prepare() again, so starting the transfer directly ends in the same error.
void CustomIntegrationDownloader::_beginTransfer() {
    prepare(nullptr);
}

foundation::Dictionary CustomIntegrationDownloader::dictionaryRepresentation() const {
    auto d = QZDownloader::dictionaryRepresentation();
    std::lock_guard lock(_mutex);
    d["integrationName"] = _integrationName;
    // The name is written in any case, the identifier only while an integration object is
    // attached.
    if (_integration) {
        d["integrationIdentifier"] = _integration->identifier;
    }
    return d;
}

void CustomIntegrationDownloader::_restore(const foundation::Dictionary& d) {
    // Called with the lock held.
    if (auto it = d.find("integrationName"); it != d.end() && it->second.string()) {
        // A missing name, or one that is not text, leaves the name set by the constructor.
        _integrationName = *it->second.string();
    }
}
