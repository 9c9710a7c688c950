/*
 * Sends events and the paste command along a chain of responders. dispatch() picks the handler for
 * the event's type, and each handler here calls the same handler on the next responder. An event
 * therefore travels until a responder handles it without forwarding, or is dropped at the end of
 * the chain. The chain must not loop, since forwarding would then never end.
 */
#include "platform/appkit/Responder.h"

namespace appkit {

void Responder::mouseDown(const Event& event) {
    if (_nextResponder) {
        _nextResponder->mouseDown(event);
    }
}

void Responder::mouseUp(const Event& event) {
    if (_nextResponder) {
        _nextResponder->mouseUp(event);
    }
}

void Responder::mouseDragged(const Event& event) {
    if (_nextResponder) {
        _nextResponder->mouseDragged(event);
    }
}

void Responder::rightMouseDown(const Event& event) {
    if (_nextResponder) {
        _nextResponder->rightMouseDown(event);
    }
}

void Responder::rightMouseUp(const Event& event) {
    if (_nextResponder) {
        _nextResponder->rightMouseUp(event);
    }
}

void Responder::pressureChange(const Event& event) {
    if (_nextResponder) {
        _nextResponder->pressureChange(event);
    }
}

void Responder::scrollWheel(const Event& event) {
    if (_nextResponder) {
        _nextResponder->scrollWheel(event);
    }
}

void Responder::keyDown(const Event& event) {
    if (_nextResponder) {
        _nextResponder->keyDown(event);
    }
}

void Responder::keyUp(const Event& event) {
    if (_nextResponder) {
        _nextResponder->keyUp(event);
    }
}

// The type is examined once, at the responder where dispatch() is called; from there the handlers
// forward directly.
void Responder::dispatch(const Event& event) {
    switch (event.type()) {
    case EventType::leftMouseDown:
        mouseDown(event);
        break;
    case EventType::leftMouseUp:
        mouseUp(event);
        break;
    case EventType::leftMouseDragged:
        mouseDragged(event);
        break;
    case EventType::rightMouseDown:
        rightMouseDown(event);
        break;
    case EventType::rightMouseUp:
        rightMouseUp(event);
        break;
    case EventType::pressure:
        pressureChange(event);
        break;
    case EventType::scrollWheel:
        scrollWheel(event);
        break;
    case EventType::keyDown:
        keyDown(event);
        break;
    case EventType::keyUp:
        keyUp(event);
        break;
    // Other event types stop here and are not offered to the next responder.
    default:
        break;
    }
}

} // namespace appkit

namespace appkit {

// Takes no event and is not reached through dispatch(), so it has to be called directly.
void Responder::paste() {
    if (_nextResponder) {
        _nextResponder->paste();
    }
}

} // namespace appkit
