#pragma once
// The log of what automated mode did not ask: in automated mode the engine
// shows no prompt (a duplicate download, a login, a link it cannot handle);
// it records the skipped action here instead, so the user can review it in
// the "While Away" panel and perform it after all.
//
// The log persists in "<applicationSupport>/Kestro/SuppressedActions.json"
// (written atomically, readable by the user alone) and keeps the newest
// `maximumNumberOfActions` entries. Records may be added from any thread;
// the change notification and the new-action handler run on the main thread.
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SuppressedAction {
    enum class Kind : std::uint8_t {
        duplicateDownloadPrompt = 0,
        loginPrompt = 1,
        unsupportedLink = 2,
    };

    foundation::URL url;
    Kind kind = Kind::unsupportedLink;
    foundation::Date date;
    // What was skipped, in words (for the log and reports).
    std::string text;

    bool operator==(const SuppressedAction&) const = default;
};

template <> struct std::hash<SuppressedAction> {
    std::size_t operator()(const SuppressedAction& action) const noexcept;
};

class SuppressedActionsLogManager final : public std::enable_shared_from_this<SuppressedActionsLogManager> {
public:
    // Posted on the main queue after every change of the list, with the
    // manager as object.
    static constexpr const char* didChangeNotification = "SuppressedActionsLogDidChange";
    static constexpr std::size_t maximumNumberOfActions = 500;

    static std::shared_ptr<SuppressedActionsLogManager> shared();
    // Forgets the shared log so the next shared() reads the file again (tests).
    static void resetSharedForTesting();
    [[nodiscard]] static std::filesystem::path defaultLogFile();

    // A log kept in `file`. A file that cannot be read is moved aside with a
    // log line and the log starts empty.
    static std::shared_ptr<SuppressedActionsLogManager> make(const std::filesystem::path& file);

    // Oldest first, as they were recorded.
    [[nodiscard]] std::vector<SuppressedAction> actions() const;
    [[nodiscard]] std::size_t count() const;
    [[nodiscard]] bool isEmpty() const { return count() == 0; }

    // Records an action dated now. Any thread.
    void add(SuppressedAction::Kind kind, const foundation::URL& url, std::string text);
    void add(SuppressedAction action);
    // Out-of-range positions are ignored.
    void remove(std::size_t index);
    void clear();

    // Called on the main thread for every newly recorded action (the
    // application shows the "While Away" panel from here).
    using ActionHandler = std::function<void(const SuppressedAction&)>;
    void setDidRecordActionHandler(ActionHandler handler);

    SuppressedActionsLogManager(const SuppressedActionsLogManager&) = delete;
    SuppressedActionsLogManager& operator=(const SuppressedActionsLogManager&) = delete;
    ~SuppressedActionsLogManager();

private:
    explicit SuppressedActionsLogManager(std::filesystem::path file);
    void load();
    void persistLocked() const;
    void announce(std::optional<SuppressedAction> recorded);

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::vector<SuppressedAction> _actions;
    std::shared_ptr<ActionHandler> _handler;
};
