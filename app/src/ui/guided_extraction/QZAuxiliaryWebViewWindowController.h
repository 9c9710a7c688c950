#pragma once
// A pop-up window that a page in the guided-extraction browser opened: a
// plain window filled by the pop-up's page view. The engine makes it through
// the type installed in UGECore::shared()->providers, shows and closes it.
//
// Closing the window (by the user or the engine) calls the engine's close
// action once, lets go of the page view, and a moment later has the open
// guided-extraction window's page view forget the pop-up; when that window
// is gone by then, nothing more happens.
#include "interfaces/KestroCore/UGECore.h"

#include "platform/appkit/Window.h"

#include <memory>

class QZAuxiliaryWebViewWindowController final
    : public UGECore::AuxilliaryWebViewController,
      public appkit::WindowDelegate,
      public std::enable_shared_from_this<QZAuxiliaryWebViewWindowController> {
public:
    static constexpr const char* kInterfaceName = "QZAuxiliaryWebViewWindowController";
    // How long after closing the guided-extraction window forgets the pop-up.
    static constexpr double kCleanUpDelay = 0.01;

    // init(webView:loadAction:closeAction:)
    static std::shared_ptr<UGECore::AuxilliaryWebViewController> make(std::shared_ptr<appkit::View> webView,
                                                                      UGECore::ViewAction loadAction,
                                                                      UGECore::ViewAction closeAction);

    // UGECore::AuxilliaryWebViewController
    [[nodiscard]] std::shared_ptr<appkit::View> webView() const override { return _webView; }
    void show() override;
    void close() override;
    [[nodiscard]] std::shared_ptr<appkit::Window> window() const override { return _window; }

    // appkit::WindowDelegate
    void windowWillClose(appkit::Window& window) override;

    QZAuxiliaryWebViewWindowController() = default;
    ~QZAuxiliaryWebViewWindowController() override;

private:
    UGECore::ViewAction _closeAction;
    std::shared_ptr<appkit::View> _webView;
    std::shared_ptr<appkit::Window> _window;
};
