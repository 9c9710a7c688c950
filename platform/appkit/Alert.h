#pragma once
// A modal alert: a message, an informative text, a style and buttons that
// answer alertFirstButtonReturn (1000), 1001, 1002… in the order added. An
// alert run with no buttons gets one "OK" button first, as on the platform.
// Both ways of showing it go through the application's modal presenter:
// runModal() blocks for the answer; beginSheetModal() hangs it as a sheet on a
// window and calls the completion (later, on the main queue) with the answer.
// The presenter leaves the suppression check box and an accessory text field
// as the person left them, so read them after the answer.
#include "platform/appkit/ModalResponse.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
struct Error;
}

namespace appkit {

class Button;
class Panel;
class TextField;
class View;
class Window;

enum class AlertStyle { warning = 0, informational = 1, critical = 2 };

class Alert;

// Asked when the person presses the help button of an alert that shows one.
class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;
    // alertShowHelp(_:): true when the delegate showed the help.
    virtual bool alertShowHelp(Alert&) { return false; }
};

class Alert : public std::enable_shared_from_this<Alert> {
public:
    // The platform's title of the suppression check box.
    static constexpr const char* kDefaultSuppressionTitle = "Do not show this message again";

    Alert();
    ~Alert();
    Alert(const Alert&) = delete;
    Alert& operator=(const Alert&) = delete;
    static std::shared_ptr<Alert> make() { return std::make_shared<Alert>(); }
    // An alert for an error: its description as the message, its failure
    // reason as the informative text, and one "OK" button.
    static std::shared_ptr<Alert> withError(const foundation::Error& error);

    [[nodiscard]] const std::string& messageText() const { return _messageText; }
    void setMessageText(std::string text) { _messageText = std::move(text); }
    [[nodiscard]] const std::string& informativeText() const { return _informativeText; }
    void setInformativeText(std::string text) { _informativeText = std::move(text); }
    [[nodiscard]] AlertStyle alertStyle() const { return _style; }
    void setAlertStyle(AlertStyle style) { _style = style; }
    [[nodiscard]] const std::optional<std::string>& iconName() const { return _iconName; }
    void setIconName(std::optional<std::string> name) { _iconName = std::move(name); }

    // Adds a button answering 1000 + its index. The first gets Return as its
    // key equivalent; a button titled "Cancel" gets Escape.
    std::shared_ptr<Button> addButton(std::string title);
    [[nodiscard]] const std::vector<std::shared_ptr<Button>>& buttons() const { return _buttons; }
    [[nodiscard]] std::vector<std::string> buttonTitles() const;
    // The response of the button with `title`, if there is one.
    [[nodiscard]] std::optional<ModalResponse> responseForButton(const std::string& title) const;
    // The button answering `response`, or null.
    [[nodiscard]] std::shared_ptr<Button> buttonForResponse(ModalResponse response) const;

    // The suppression check box: made on first access, titled
    // kDefaultSuppressionTitle; shown only when showsSuppressionButton.
    [[nodiscard]] bool showsSuppressionButton() const { return _showsSuppression; }
    void setShowsSuppressionButton(bool shows) { _showsSuppression = shows; }
    Button& suppressionButton();
    // Whether the check box is ticked (false when it was never made).
    [[nodiscard]] bool isSuppressionChecked() const;
    [[nodiscard]] std::string suppressionTitle() const;

    [[nodiscard]] const std::shared_ptr<View>& accessoryView() const { return _accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view) { _accessoryView = std::move(view); }
    // Makes a text field the accessory view (a text-field alert) and returns it.
    std::shared_ptr<TextField> addTextField(std::string initialText = {}, bool secure = false);
    // The accessory view when it is a text field, or null.
    [[nodiscard]] std::shared_ptr<TextField> textField() const;

    [[nodiscard]] bool showsHelp() const { return _showsHelp; }
    void setShowsHelp(bool shows) { _showsHelp = shows; }
    // Delegate (weak).
    [[nodiscard]] std::shared_ptr<AlertDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<AlertDelegate> delegate) { _delegate = std::move(delegate); }
    // The help button was pressed: asks the delegate. False when the alert
    // shows no help button or nobody showed the help; the alert stays up.
    bool pressHelpButton();

    ModalResponse runModal();
    // The alert (kept alive until it is answered when it is held by a
    // shared_ptr) hangs from `window` until the presenter answers.
    void beginSheetModal(Window& window, std::function<void(ModalResponse)> completion);

    // The panel that stands for the alert while it is shown as a sheet.
    [[nodiscard]] Panel& window();
    // Layout is the presenter's concern; kept for callers that ask for it.
    void layout() {}

private:
    void addDefaultButtonIfNone();
    std::string _messageText;
    std::string _informativeText;
    AlertStyle _style = AlertStyle::warning;
    std::optional<std::string> _iconName;
    std::vector<std::shared_ptr<Button>> _buttons;
    bool _showsSuppression = false;
    std::shared_ptr<Button> _suppressionButton;
    std::shared_ptr<View> _accessoryView;
    bool _showsHelp = false;
    std::weak_ptr<AlertDelegate> _delegate;
    std::shared_ptr<Panel> _window;
};

} // namespace appkit
