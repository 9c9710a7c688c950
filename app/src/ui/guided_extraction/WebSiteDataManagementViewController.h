#pragma once
// The website-data sheet: the cookies and stored data of the application's
// web views, per site. The guided-extraction browser keeps no data of its
// own yet, so the sheet lists nothing and offers only Done.
#include "platform/appkit/ViewController.h"
#include "platform/appkit/Window.h"

#include <memory>

class WebSiteDataManagementViewController final : public appkit::ViewController {
public:
    WebSiteDataManagementViewController();

    // presentAsSheet(_:): hangs the sheet from the presenter's window (and
    // keeps itself alive while it hangs).
    void presentAsSheet(appkit::ViewController& presenter);
    void dismiss();
    [[nodiscard]] bool isPresented() const { return _sheet != nullptr; }
    // The sheet being shown, if any.
    [[nodiscard]] static std::shared_ptr<WebSiteDataManagementViewController> presented();

protected:
    void loadView() override;

private:
    std::shared_ptr<appkit::Window> _sheet;
};
