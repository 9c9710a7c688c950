#pragma once
// The base of the support dialog's pages: a message view, an e-mail field, a
// send and a cancel button and a progress indicator, the checks of the two
// fields, the version texts a report carries and the transport that sends
// it. A page names itself (icon, reportTitle, subtitle) and builds its own
// report in send(); the generic page is HMGenericSupportViewController.
//
// Set-up order, as with an interface file: loadView() builds the controls
// (subclasses add theirs after calling the base), then awakeFromNib(), then
// the rest of viewDidLoad().
#include "interfaces/Hushmark/HMSupportReportTransport.h"

#include "platform/appkit/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace appkit {
class Button;
class ProgressIndicator;
class TextField;
} // namespace appkit

class HMSupportDialogWindowController;

class HMReportSendingViewController : public appkit::ViewController {
public:
    HMReportSendingViewController();
    ~HMReportSendingViewController() override;

    // The page's identity in the dialog.
    [[nodiscard]] virtual std::optional<std::string> icon() const { return std::nullopt; }
    [[nodiscard]] virtual std::string reportTitle() const = 0;
    [[nodiscard]] virtual std::string subtitle() const { return {}; }

    // The message the page starts with; a report whose message still equals
    // it is refused unless allowsSendingUnmodifiedMessage().
    [[nodiscard]] const std::string& initialMessage() const { return _initialMessage; }
    void setInitialMessage(std::string message) { _initialMessage = std::move(message); }
    [[nodiscard]] bool allowsSendingUnmodifiedMessage() const { return _allowsUnmodified; }
    void setAllowsSendingUnmodifiedMessage(bool allows) { _allowsUnmodified = allows; }
    // The message view's text (loads the view).
    [[nodiscard]] std::string message();
    void setMessage(const std::string& message);

    // The checks: each answers whether its field is acceptable and tells the
    // user (a modal alert) when it is not.
    virtual bool checkEmail();
    virtual bool checkMessage();

    // "1.0.0 (1)" and "Linux 6.1.0-18-amd64" as reports carry them.
    [[nodiscard]] static std::string appVersionString();
    [[nodiscard]] static std::string osVersionString();

    // sendContent(_:to:completionHandler:): posts the fields through the
    // transport; the completion (main queue) hears whether the service took
    // them. An accepted report stores the e-mail used and the date.
    void sendContent(const HMSupportReportTransport::Fields& fields, const std::string& path,
                     std::function<void(bool accepted)> completionHandler);

    // The send button; the base sends nothing.
    virtual void send();
    // Empties the page.
    virtual void clear();
    // The cancel button: closes the dialog.
    virtual void cancel();

    // Controls (made by loadView()).
    std::shared_ptr<appkit::TextField> _messageView;
    std::shared_ptr<appkit::TextField> _emailField;
    std::shared_ptr<appkit::Button> sendButton;
    std::shared_ptr<appkit::Button> cancelButton;
    std::shared_ptr<appkit::ProgressIndicator> progressIndicator;

    // The dialog the page is in (set by the dialog).
    [[nodiscard]] std::shared_ptr<HMSupportDialogWindowController> dialog() const { return _dialog.lock(); }
    void setDialog(std::weak_ptr<HMSupportDialogWindowController> dialog) { _dialog = std::move(dialog); }

    virtual void awakeFromNib() {}

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::string _initialMessage;
    bool _allowsUnmodified = true;
    std::weak_ptr<HMSupportDialogWindowController> _dialog;
};
