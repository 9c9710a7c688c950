#pragma once
// The base of everything that takes events: views, windows, view controllers
// and the application. Unhandled events go to the next responder, as on the
// platform; the chain is a raw back link set by the owner that outlives it.
#include "platform/appkit/Event.h"

namespace appkit {

class Responder {
public:
    Responder() = default;
    virtual ~Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    [[nodiscard]] Responder* nextResponder() const { return _nextResponder; }
    void setNextResponder(Responder* responder) { _nextResponder = responder; }

    [[nodiscard]] virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return acceptsFirstResponder(); }
    virtual bool resignFirstResponder() { return true; }

    // Each default hands the event to the next responder (or drops it).
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void rightMouseUp(const Event& event);
    virtual void pressureChange(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    // The paste command, sent to the first responder and passed up the chain.
    virtual void paste();
    // Hands `event` to the member of its type.
    void dispatch(const Event& event);

private:
    Responder* _nextResponder = nullptr;
};

} // namespace appkit
