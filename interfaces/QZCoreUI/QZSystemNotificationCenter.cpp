/*
 * Keeps one lazily made notice centre that records notices and the progress state and passes them
 * on to a display when one is set. A show or hide call made off the main thread posts itself to
 * the main queue and returns, so these methods change the records and reach the display on the
 * main thread. The mutex guards the shared slot alone, not the records.
 */
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <mutex>

namespace {

std::shared_ptr<QZSystemNotificationCenter>& sharedSlot() {
    static std::shared_ptr<QZSystemNotificationCenter> slot;
    return slot;
}

// The centre is reached from worker threads too (the engine's notices).
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

QZSystemNotification::QZSystemNotification(std::optional<std::string> icon, std::string message,
                                           std::optional<std::string> subtitle, std::string identifier)
    : icon(std::move(icon)), message(std::move(message)), subtitle(std::move(subtitle)),
      identifier(std::move(identifier)) {}

QZSystemNotification QZSystemNotification::makeConfirmation(std::string confirmationMessage,
                                                            std::optional<std::string> subtitle,
                                                            std::string identifier) {
    QZSystemNotification notification(std::nullopt, std::move(confirmationMessage), std::move(subtitle),
                                      std::move(identifier));
    // The constructor leaves the style at message, so it has to be changed afterwards.
    notification.style = Style::confirmation;
    return notification;
}

std::shared_ptr<QZSystemNotificationCenter> QZSystemNotificationCenter::shared() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<QZSystemNotificationCenter>();
    }
    // The pointer is copied while the lock is still held, so a reset on another thread cannot
    // empty the slot in the middle of the copy.
    return slot;
}

void QZSystemNotificationCenter::resetSharedForTesting() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

void QZSystemNotificationCenter::showNotification(const QZSystemNotification& notification) {
    if (!foundation::RunLoop::main().isMainThread()) {
        // The notification is captured by value because the caller's reference may be gone when
        // the block runs. The weak pointer drops the notice if the centre has been destroyed by
        // then.
        foundation::DispatchQueue::main().async([weak = weak_from_this(), notification] {
            if (auto self = weak.lock()) {
                self->showNotification(notification);
            }
        });
        return;
    }
    _shown.push_back(notification);
    if (_display) {
        _display->showNotification(notification);
    }
}

void QZSystemNotificationCenter::showProgressIndicator(const std::optional<std::string>& text) {
    if (!foundation::RunLoop::main().isMainThread()) {
        foundation::DispatchQueue::main().async([weak = weak_from_this(), text] {
            if (auto self = weak.lock()) {
                self->showProgressIndicator(text);
            }
        });
        return;
    }
    _showingProgress = true;
    // A repeated call replaces the text, and a call without one clears the earlier text.
    _progressText = text;
    if (_display) {
        _display->showProgressIndicator(text);
    }
}

void QZSystemNotificationCenter::hideProgressIndicator() {
    if (!foundation::RunLoop::main().isMainThread()) {
        foundation::DispatchQueue::main().async([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->hideProgressIndicator();
            }
        });
        return;
    }
    // Showing is a flag, not a count: after two shows the first hide ends the indicator, and a
    // second hide returns here without reaching the display.
    if (!_showingProgress) {
        return;
    }
    _showingProgress = false;
    _progressText.reset();
    if (_display) {
        _display->hideProgressIndicator();
    }
}
