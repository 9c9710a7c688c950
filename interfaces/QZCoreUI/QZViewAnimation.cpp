/*
 * Keeps one animation object per view in a static map keyed by the view's address, and applies end
 * states directly instead of moving anything. Each call is added to the history even when the view
 * is gone, and a completion handler is still queued then.
 */
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Control.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <map>

namespace {

// The weak view lets the registry tell a dead entry from a live one without keeping the view
// alive; the strong animation preserves history and pulsating state between calls.
struct Entry {
    std::weak_ptr<appkit::View> view;
    std::shared_ptr<QZViewAnimation> animation;
};

std::map<const appkit::View*, Entry>& registry() {
    static std::map<const appkit::View*, Entry> map;
    return map;
}

} // namespace

std::shared_ptr<QZViewAnimation> QZViewAnimation::of(appkit::View& view) {
    auto& map = registry();
    // Entries of views that are gone are dropped now and then, not on every
    // call: a queue of thousands of tiles asks for its animations all the time.
    static std::size_t pruneAt = 64;
    if (map.size() >= pruneAt) {
        std::erase_if(map, [](const auto& item) { return item.second.view.expired(); });
        // The threshold follows the survivors: 50 left means the next sweep at 100 entries, 10
        // left means 64. Sweeps therefore stay rare as the map grows.
        pruneAt = std::max<std::size_t>(64, map.size() * 2);
    }
    auto weak = view.weak_from_this();
    auto it = map.find(&view);
    if (it != map.end()) {
        if (!it->second.view.expired()) {
            return it->second.animation;
        }
        map.erase(it);  // a view that is gone, whose address a new view now has
    }
    auto animation = std::make_shared<QZViewAnimation>(weak);
    // A view not owned by a shared_ptr gives an expired pointer; its animation is returned but not
    // registered, so the next call makes another one.
    if (!weak.expired()) {
        map.emplace(&view, Entry{weak, animation});
    }
    return animation;
}

void QZViewAnimation::complete(CompletionHandler handler) {
    // An empty handler must not be queued, since calling an empty std::function throws.
    if (handler) {
        foundation::DispatchQueue::main().async(std::move(handler));
    }
}

void QZViewAnimation::showWithFadeIn(CompletionHandler completionHandler) {
    _history.push_back(Kind::fadeIn);
    if (auto v = view()) {
        v->setHidden(false);
        v->setAlphaValue(1);
    }
    complete(std::move(completionHandler));
}

void QZViewAnimation::hideWithFadeOut(CompletionHandler completionHandler) {
    _history.push_back(Kind::fadeOut);
    if (auto v = view()) {
        v->setHidden(true);
        v->setAlphaValue(1);
    }
    complete(std::move(completionHandler));
}

void QZViewAnimation::startPulsating() {
    _history.push_back(Kind::startPulsating);
    _pulsating = true;
}

void QZViewAnimation::stopPulsating() {
    _history.push_back(Kind::stopPulsating);
    _pulsating = false;
    if (auto v = view()) {
        v->setAlphaValue(1);
    }
}

void QZViewAnimation::wobble() {
    _history.push_back(Kind::wobble);
}

void QZViewAnimation::setStringValue(const std::string& text, double) {
    _history.push_back(Kind::textChange);
    // For a view that is not a control the cast gives null: the change is recorded but no text is
    // set. The duration is not used.
    if (auto control = std::dynamic_pointer_cast<appkit::Control>(view())) {
        control->setStringValue(text);
    }
}

int QZViewAnimation::count(Kind kind) const {
    return static_cast<int>(std::count(_history.begin(), _history.end(), kind));
}
