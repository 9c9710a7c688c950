#pragma once
// The About window: the application's name, version and build, the
// acknowledgment text the application sets, and a Support button whose
// press the delegate answers (showSupport()). One shared instance; the
// window is made when first shown and shows the texts of that moment each
// time. Main thread only.
#include "platform/appkit/Window.h"

#include <memory>
#include <string>

namespace appkit {
class Button;
class TextField;
} // namespace appkit

class QZAboutWindowControllerDelegate {
public:
    virtual ~QZAboutWindowControllerDelegate() = default;
    virtual void showSupport() {}
};

class QZAboutWindowController final : public std::enable_shared_from_this<QZAboutWindowController> {
public:
    static std::shared_ptr<QZAboutWindowController> shared();
    static void resetSharedForTesting();

    QZAboutWindowController();
    ~QZAboutWindowController();
    QZAboutWindowController(const QZAboutWindowController&) = delete;
    QZAboutWindowController& operator=(const QZAboutWindowController&) = delete;

    [[nodiscard]] const std::string& acknowledgmentText() const { return _acknowledgmentText; }
    void setAcknowledgmentText(std::string text);

    // Held weakly.
    [[nodiscard]] std::shared_ptr<QZAboutWindowControllerDelegate> delegate() const {
        return _delegate.lock();
    }
    void setDelegate(std::weak_ptr<QZAboutWindowControllerDelegate> delegate) {
        _delegate = std::move(delegate);
    }

    // showWindow(_:)
    void showWindow();
    [[nodiscard]] std::shared_ptr<appkit::Window> window() const { return _window; }
    // The Support button.
    void showSupport();

    // "Version 1.0.0 (1)"
    [[nodiscard]] static std::string versionText();
    [[nodiscard]] const std::shared_ptr<appkit::TextField>& acknowledgmentField() const {
        return _acknowledgments;
    }
    [[nodiscard]] const std::shared_ptr<appkit::Button>& supportButton() const { return _supportButton; }

private:
    void loadWindow();
    std::string _acknowledgmentText;
    std::weak_ptr<QZAboutWindowControllerDelegate> _delegate;
    std::shared_ptr<appkit::Window> _window;
    std::shared_ptr<appkit::TextField> _name;
    std::shared_ptr<appkit::TextField> _version;
    std::shared_ptr<appkit::TextField> _acknowledgments;
    std::shared_ptr<appkit::Button> _supportButton;
};
