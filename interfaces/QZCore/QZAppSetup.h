#pragma once
// Build facts of the running application and the provider of the
// application-state items that support reports carry. Everything here is
// settable so tests can take each side of every branch; resetForTesting()
// puts the facts back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One item of an application-state report.
struct QZApplicationStateItem {
    std::string title;
    bool isMultiLine = false; // the value is a block of several lines
    std::string value;
    bool operator==(const QZApplicationStateItem&) const = default;
};

// The kit's provider: the application's facts. Subclasses override
// stateItems() and usually start from the base class's items.
class QZBasicApplicationStateProvider {
public:
    virtual ~QZBasicApplicationStateProvider() = default;

    // In order: "Application", "Version", "Build Type", "Bundle Identifier",
    // "Operating System", "Binary MD5s".
    [[nodiscard]] virtual std::vector<QZApplicationStateItem> stateItems() const;
    // The items as one text block: "Title: value" per line; a multi-line item
    // as "Title:" followed by its value on the next lines.
    [[nodiscard]] std::string stateText() const;
    [[nodiscard]] static std::string text(const std::vector<QZApplicationStateItem>& items);

    // The fingerprint of the running executable: title "Binary MD5s", value
    // "<executable name>: <32 hex digits>" (worked out once per process).
    [[nodiscard]] static QZApplicationStateItem createBinaryMD5sApplicationStateItem();
};

class QZAppSetup final {
public:
    // A string-backed value: rawValue() gives the text support reports show.
    enum class BuildType { debug, beta, release, appStore };
    [[nodiscard]] static std::string rawValue(BuildType type); // "Debug", "Beta", "Release", "App Store"

    // The edition follows the bundle identifier: the subscription-store
    // (Appvat) edition's identifier ends in "-appvat".
    enum class Edition { standard, appvat };
    static constexpr const char* kAppvatSuffix = "-appvat";

    // Release unless set.
    [[nodiscard]] static BuildType buildType();
    static void setBuildType(BuildType type);
    [[nodiscard]] static bool isBetaBuild() { return buildType() == BuildType::beta; }
    // Debug builds; setRunningInDebugMode overrides it either way.
    [[nodiscard]] static bool isRunningInDebugMode();
    static void setRunningInDebugMode(std::optional<bool> debugMode);

    // foundation::Bundle::main()'s identifier unless set.
    [[nodiscard]] static std::string bundleIdentifier();
    static void setBundleIdentifier(std::optional<std::string> identifier);
    [[nodiscard]] static Edition edition();
    [[nodiscard]] static bool isAppvatEdition() { return edition() == Edition::appvat; }
    // Adds or removes the "-appvat" suffix of the bundle identifier.
    static void setEdition(Edition edition);

    // foundation::Bundle::main()'s short version and build unless set.
    [[nodiscard]] static std::string version();
    [[nodiscard]] static std::string build();
    static void setVersion(std::optional<std::string> version,
                           std::optional<std::string> build = std::nullopt);

    // The appearance flag: the interface is drawn dark. False unless set.
    [[nodiscard]] static bool usesDarkAppearance();
    static void setUsesDarkAppearance(bool dark);

    // A QZBasicApplicationStateProvider unless one was installed.
    [[nodiscard]] static std::shared_ptr<QZBasicApplicationStateProvider> applicationStateProvider();
    static void setApplicationStateProvider(std::shared_ptr<QZBasicApplicationStateProvider> provider);

    static void resetForTesting();

    QZAppSetup() = delete;
};

using QZApplicationSetup = QZAppSetup;
