#pragma once
// Owns one view, made on first use by loadView() (default: a plain view of
// preferredContentSize), then viewDidLoad(). Windows and popovers call the
// appear/disappear hooks when they show and hide the view.
#include "platform/appkit/Geometry.h"
#include "platform/appkit/Responder.h"

#include <any>
#include <memory>
#include <string>

namespace appkit {

class View;

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController() = default;
    ~ViewController() override;

    // Loads the view when needed.
    const std::shared_ptr<View>& view();
    [[nodiscard]] bool isViewLoaded() const { return _view != nullptr; }
    void setView(std::shared_ptr<View> view);
    // Loads the view now if it is not loaded (the platform's loadViewIfNeeded).
    void loadViewIfNeeded() { (void)view(); }

    [[nodiscard]] const std::string& title() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    [[nodiscard]] const std::any& representedObject() const { return _representedObject; }
    virtual void setRepresentedObject(std::any object) { _representedObject = std::move(object); }
    [[nodiscard]] Size preferredContentSize() const { return _preferredContentSize; }
    void setPreferredContentSize(Size size) { _preferredContentSize = size; }

    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    std::shared_ptr<View> _view;
    std::string _title;
    std::any _representedObject;
    Size _preferredContentSize{480, 270};
};

} // namespace appkit
