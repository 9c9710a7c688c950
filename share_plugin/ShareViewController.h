#pragma once
// The share extension: hands every URL that another program shares to the
// application as
//     kestro://QZOpenURL?url=<the shared URL, percent-encoded>
// opened through the workspace. It shows nothing; the request is completed as
// soon as the loads of the shared items have started, and each URL is opened
// when its load finishes.
//
// Only the unreserved characters (letters, digits, "-", ".", "_", "~") stay
// as they are in the carried link, so its own "&", "=", "+" and "#" cannot
// become parts of the command's query; the receiving side decodes it once.
#include "share_plugin/ExtensionContext.h"

#include "platform/appkit/ViewController.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>

class ShareViewController final : public appkit::ViewController {
public:
    static constexpr const char* kNibName = "ShareViewController";
    static constexpr const char* kCommandPrefix = "kestro://QZOpenURL?url=";

    ShareViewController() = default;

    [[nodiscard]] std::string nibName() const { return kNibName; }
    [[nodiscard]] const std::shared_ptr<extensionkit::ExtensionContext>& extensionContext() const {
        return _extensionContext;
    }
    void setExtensionContext(std::shared_ptr<extensionkit::ExtensionContext> context) {
        _extensionContext = std::move(context);
    }

    // The share sheet's buttons.
    void send();
    void cancel();

    // The application's URL text for one shared URL.
    [[nodiscard]] static std::string commandText(const foundation::URL& sharedURL);

protected:
    // Does the whole job (see the header comment) and loads no view.
    void loadView() override;

private:
    std::shared_ptr<extensionkit::ExtensionContext> _extensionContext;
};
