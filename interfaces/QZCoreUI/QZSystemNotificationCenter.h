#pragma once
// On-screen notices of the kit: short confirmations ("Downloaded") and
// messages with an icon, plus one progress indicator with an optional text.
// The centre records everything it is asked to show and hands it to its
// display, the seam through which a front shows notices (the headless default
// shows nothing). Calls from other threads are carried to the main queue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct QZSystemNotification {
    enum class Style { confirmation, message };

    // init(icon:message:subtitle:identifier:)
    QZSystemNotification(std::optional<std::string> icon, std::string message,
                         std::optional<std::string> subtitle, std::string identifier);
    // init(confirmationMessage:subtitle:identifier:)
    [[nodiscard]] static QZSystemNotification makeConfirmation(std::string confirmationMessage,
                                                               std::optional<std::string> subtitle,
                                                               std::string identifier);

    Style style = Style::message;
    std::optional<std::string> icon; // image name
    std::string message;
    std::optional<std::string> subtitle;
    std::string identifier;

    bool operator==(const QZSystemNotification&) const = default;
};

class QZSystemNotificationDisplay {
public:
    virtual ~QZSystemNotificationDisplay() = default;
    virtual void showNotification(const QZSystemNotification& notification) = 0;
    virtual void showProgressIndicator(const std::optional<std::string>& text) = 0;
    virtual void hideProgressIndicator() = 0;
};

class QZSystemNotificationCenter final : public std::enable_shared_from_this<QZSystemNotificationCenter> {
public:
    static std::shared_ptr<QZSystemNotificationCenter> shared();
    static void resetSharedForTesting();

    void showNotification(const QZSystemNotification& notification);
    void show(const QZSystemNotification& notification) { showNotification(notification); }
    // showProgressIndicator(with:)
    void showProgressIndicator(const std::optional<std::string>& text = std::nullopt);
    void hideProgressIndicator();

    // Records.
    [[nodiscard]] const std::vector<QZSystemNotification>& shownNotifications() const { return _shown; }
    [[nodiscard]] bool isShowingProgressIndicator() const { return _showingProgress; }
    [[nodiscard]] const std::optional<std::string>& progressIndicatorText() const { return _progressText; }
    void clearRecords() { _shown.clear(); }

    // Null: notices are only recorded.
    void setDisplay(std::shared_ptr<QZSystemNotificationDisplay> display) { _display = std::move(display); }

private:
    std::vector<QZSystemNotification> _shown;
    bool _showingProgress = false;
    std::optional<std::string> _progressText;
    std::shared_ptr<QZSystemNotificationDisplay> _display;
};
