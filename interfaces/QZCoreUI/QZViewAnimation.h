#pragma once
// The kit's small view animations (NSView.animation): fade in, fade out,
// pulsating, a wobble that says "no", and an animated change of a control's
// text. Nothing moves on screen here: each animation reaches its end state at
// once, records what ran, and calls its completion handler on the main queue
// (so it runs after the caller returns, as an animation's would).
//
//   QZViewAnimation::of(*button)->showWithFadeIn();
//   QZViewAnimation::of(*field)->wobble();
//
// One animation object per view, made on first use and dropped with the view.
// Main thread only.
#include "platform/appkit/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZViewAnimation final {
public:
    enum class Kind { fadeIn, fadeOut, startPulsating, stopPulsating, wobble, textChange };
    using CompletionHandler = std::function<void()>;

    // The view's animation object. The view must be owned by a shared_ptr
    // (views always are).
    [[nodiscard]] static std::shared_ptr<QZViewAnimation> of(appkit::View& view);

    // Shows a hidden view (fully opaque at the end).
    void showWithFadeIn(CompletionHandler completionHandler = {});
    // Hides the view; its opacity is back at 1 afterwards, so a plain unhide shows it.
    void hideWithFadeOut(CompletionHandler completionHandler = {});
    void startPulsating();
    void stopPulsating();
    [[nodiscard]] bool isPulsating() const { return _pulsating; }
    // A short shake of the view.
    void wobble();
    // Sets a control's text with an animated change of `duration` seconds.
    void setStringValue(const std::string& text, double duration);

    // What ran, in order.
    [[nodiscard]] const std::vector<Kind>& history() const { return _history; }
    [[nodiscard]] int count(Kind kind) const;
    // The view, or null when it is gone.
    [[nodiscard]] std::shared_ptr<appkit::View> view() const { return _view.lock(); }

    explicit QZViewAnimation(std::weak_ptr<appkit::View> view) : _view(std::move(view)) {}

private:
    void complete(CompletionHandler handler);
    std::weak_ptr<appkit::View> _view;
    bool _pulsating = false;
    std::vector<Kind> _history;
};
