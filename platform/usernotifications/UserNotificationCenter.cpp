/*
 * Keeps the pending and delivered lists and moves each request through them: add queues it behind
 * a timer or passes it to deliver, deliver asks the delegate how to present it, show records it
 * and calls the backend, and receive takes it off the list when the user answers. Backend answers
 * come back through later, on the main queue. Two numbers turn outdated blocks into no-ops: a
 * generation for the whole centre, raised by resetForTesting, and a token for each pending
 * request.
 */
#include "platform/usernotifications/UserNotificationCenter.h"

#include "platform/foundation/RunLoop.h"
#include "platform/usernotifications/RecordingNotificationBackend.h"

#include <algorithm>
#include <map>

namespace usernotifications {

namespace {

constexpr PresentationOptions kShowEverything =
    PresentationOptions::banner | PresentationOptions::list | PresentationOptions::sound;

// Which timer may deliver each pending request: a newer request with the
// same identifier takes the slot, so the older timer finds itself outdated.
std::map<std::string, std::uint64_t>& pendingTokens() {
    static std::map<std::string, std::uint64_t> tokens;
    return tokens;
}

// Counts up from 1 across all requests, so an outdated timer does not match the token of a newer
// request.
std::uint64_t nextToken() {
    static std::uint64_t next = 0;
    return ++next;
}

// Runs `work` on the main queue, later, whatever thread calls.
void later(std::function<void()> work) {
    foundation::DispatchQueue::main().async(std::move(work));
}

} // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    static UserNotificationCenter center;
    return center;
}

// Starts with a recorder, and setBackend replaces null by one, so _backend is never null and the
// methods call it unchecked.
UserNotificationCenter::UserNotificationCenter()
    : _backend(std::make_shared<RecordingNotificationBackend>()),
      _generation(std::make_shared<std::uint64_t>(0)) {
    installResponseHandler();
}

void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
    _delegate = std::move(delegate);
}

void UserNotificationCenter::requestAuthorization(
    AuthorizationOptions options,
    std::function<void(bool granted, std::optional<foundation::Error>)> completion) {
    // Kept with the backend's answer so that one arriving after a reset is dropped. The completion
    // goes through later even if the backend answers at once, as the recorder does, so it does not
    // run inside this call.
    auto generation = _generation;
    auto expected = *generation;
    _backend->requestAuthorization(options, [generation, expected, completion = std::move(completion)](
                                                bool granted, std::optional<foundation::Error> error) {
        later([generation, expected, completion, granted, error] {
            if (*generation == expected && completion) {
                completion(granted, error);
            }
        });
    });
}

void UserNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories) {
    // The first category with an identifier wins: of a, b, a the list keeps the first a and then
    // b. The backend gets this reduced list.
    std::vector<NotificationCategory> unique;
    for (auto& category : categories) {
        bool seen = std::any_of(unique.begin(), unique.end(), [&](const NotificationCategory& c) {
            return c.identifier == category.identifier;
        });
        if (!seen) {
            unique.push_back(std::move(category));
        }
    }
    _categories = std::move(unique);
    _backend->setNotificationCategories(_categories);
}

void UserNotificationCenter::getNotificationCategories(
    std::function<void(std::vector<NotificationCategory>)> completion) const {
    later([categories = _categories, completion = std::move(completion)] { completion(categories); });
}

std::optional<NotificationCategory> UserNotificationCenter::category(const std::string& identifier) const {
    for (const auto& c : _categories) {
        if (c.identifier == identifier) {
            return c;
        }
    }
    return std::nullopt;
}

void UserNotificationCenter::add(NotificationRequest request,
                                 std::function<void(std::optional<foundation::Error>)> completion) {
    // At most one request for each identifier is pending, so the older one goes first, even when
    // the new one is delivered at once. With its token erased, the older timer still fires but
    // finds nothing to do.
    std::erase_if(_pending, [&](const NotificationRequest& r) { return r.identifier == request.identifier; });
    pendingTokens().erase(request.identifier);
    if (!request.trigger || request.trigger->timeInterval <= 0) {
        deliver(std::move(request), std::move(completion));
        return;
    }
    auto token = nextToken();
    pendingTokens()[request.identifier] = token;
    auto interval = request.trigger->timeInterval;
    auto identifier = request.identifier;
    _pending.push_back(std::move(request));
    auto generation = _generation;
    auto expected = *generation;
    // If a is added for 10 seconds and again for 20, with tokens 1 and 2, the first timer finds 2
    // in the slot, not 1, and returns; the second matches and delivers. Capturing this is possible
    // because the centre is a static object.
    foundation::DispatchQueue::main().after(interval, [this, generation, expected, identifier, token] {
        auto it = pendingTokens().find(identifier);
        if (*generation != expected || it == pendingTokens().end() || it->second != token) {
            return;
        }
        pendingTokens().erase(it);
        auto found = std::find_if(_pending.begin(), _pending.end(),
                                  [&](const NotificationRequest& r) { return r.identifier == identifier; });
        if (found == _pending.end()) {
            return;
        }
        // Taken out of the list before delivery, since the delegate may add or remove requests
        // meanwhile, which would invalidate the iterator.
        NotificationRequest due = std::move(*found);
        _pending.erase(found);
        deliver(std::move(due), {});
    });
    // For a triggered request the completion tells of the queuing, without an error; it does not
    // wait for the timer.
    if (completion) {
        later([generation, expected, completion = std::move(completion)] {
            if (*generation == expected) {
                completion(std::nullopt);
            }
        });
    }
}

void UserNotificationCenter::deliver(NotificationRequest request,
                                     std::function<void(std::optional<foundation::Error>)> completion) {
    Notification notification{foundation::RunLoop::main().now(), std::move(request)};
    auto delegate = _delegate.lock();
    if (!delegate) {
        show(std::move(notification), kShowEverything, std::move(completion));
        return;
    }
    auto generation = _generation;
    auto expected = *generation;
    // Shared by all copies of the callback that the delegate may keep. It is read and written on
    // the main thread alone, hence no lock.
    auto answered = std::make_shared<bool>(false);
    // The callback holds its own copy of the notification, as the delegate may answer after
    // deliver has returned.
    delegate->willPresent(
        *this, notification,
        [this, generation, expected, answered, notification, completion](PresentationOptions options) {
            auto go = [=, this] {
                // A delegate answers once; a second answer changes nothing.
                if (*answered || *generation != expected) {
                    return;
                }
                *answered = true;
                show(notification, options, completion);
            };
            // An answer given on the main thread takes effect before the callback returns; one
            // from another thread waits its turn on the main queue and is checked there.
            if (foundation::RunLoop::main().isMainThread()) {
                go();
            } else {
                later(go);
            }
        });
}

void UserNotificationCenter::show(Notification notification, PresentationOptions options,
                                  std::function<void(std::optional<foundation::Error>)> completion) {
    const std::string identifier = notification.request.identifier;
    // Keeps one delivered entry for each identifier; a replacement goes to the end as the newest.
    bool replaced =
        std::erase_if(_delivered, [&](const Notification& n) { return n.request.identifier == identifier; });
    bool shown = isShown(options);
    if (shown) {
        _delivered.push_back(notification);
        // Entry 501 pushes out the first, which is the oldest because the list grows at its end.
        if (_delivered.size() > kMaxDeliveredNotifications) {
            _delivered.erase(_delivered.begin());
        }
    } else if (replaced) {
        // The older one must not stay on screen under the identifier.
        _backend->withdraw({identifier});
    }
    auto generation = _generation;
    auto expected = *generation;
    auto date = notification.date;
    // Called even when the options show nothing. The category is looked up now, at delivery, and
    // is none if its identifier is not registered.
    _backend->present(notification, category(notification.request.content.categoryIdentifier), options,
                      [this, generation, expected, identifier, date,
                       completion = std::move(completion)](std::optional<foundation::Error> error) {
                          later([=, this] {
                              if (*generation != expected) {
                                  return;
                              }
                              if (error) {
                                  // Undoes the entry made above. The date is compared too, so that
                                  // a newer notification delivered under the same identifier at
                                  // another time stays.
                                  std::erase_if(_delivered, [&](const Notification& n) {
                                      return n.request.identifier == identifier && n.date == date;
                                  });
                              }
                              if (completion) {
                                  completion(error);
                              }
                          });
                      });
}

void UserNotificationCenter::receive(const std::string& requestIdentifier,
                                     const std::optional<std::string>& actionIdentifier) {
    auto it = std::find_if(_delivered.begin(), _delivered.end(),
                           [&](const Notification& n) { return n.request.identifier == requestIdentifier; });
    if (it == _delivered.end()) {
        return;
    }
    // Moved out first: any answer ends the notification's time in the list, so a second answer
    // finds nothing, and the delegate may change the list while it runs.
    Notification notification = std::move(*it);
    _delivered.erase(it);
    if (!actionIdentifier) {
        return;
    }
    // A dismissal is passed on only if the category is still registered and asks for it.
    if (*actionIdentifier == kNotificationDismissActionIdentifier) {
        auto c = category(notification.request.content.categoryIdentifier);
        if (!c || !contains(c->options, NotificationCategoryOptions::customDismissAction)) {
            return;
        }
    }
    auto delegate = _delegate.lock();
    if (!delegate) {
        return;
    }
    delegate->didReceive(*this, NotificationResponse{std::move(notification), *actionIdentifier}, [] {});
}

void UserNotificationCenter::getPendingNotificationRequests(
    std::function<void(std::vector<NotificationRequest>)> completion) const {
    later([pending = _pending, completion = std::move(completion)] { completion(pending); });
}

void UserNotificationCenter::getDeliveredNotifications(
    std::function<void(std::vector<Notification>)> completion) const {
    later([delivered = _delivered, completion = std::move(completion)] { completion(delivered); });
}

void UserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers) {
    for (const auto& identifier : identifiers) {
        std::erase_if(_pending, [&](const NotificationRequest& r) { return r.identifier == identifier; });
        pendingTokens().erase(identifier);
    }
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    for (const auto& r : _pending) {
        pendingTokens().erase(r.identifier);
    }
    _pending.clear();
}

void UserNotificationCenter::removeDeliveredNotifications(const std::vector<std::string>& identifiers) {
    std::vector<std::string> removed;
    for (const auto& identifier : identifiers) {
        // erase_if returns the number erased, so the backend hears only of identifiers that were
        // in the list, and just once of a repeated one.
        if (std::erase_if(_delivered,
                          [&](const Notification& n) { return n.request.identifier == identifier; })) {
            removed.push_back(identifier);
        }
    }
    if (!removed.empty()) {
        _backend->withdraw(removed);
    }
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    std::vector<std::string> removed;
    for (const auto& n : _delivered) {
        removed.push_back(n.request.identifier);
    }
    _delivered.clear();
    if (!removed.empty()) {
        _backend->withdraw(removed);
    }
}

void UserNotificationCenter::setBackend(std::shared_ptr<NotificationBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_shared<RecordingNotificationBackend>();
    installResponseHandler();
    // A new backend has not seen the earlier registration.
    if (!_categories.empty()) {
        _backend->setNotificationCategories(_categories);
    }
}

void UserNotificationCenter::installResponseHandler() {
    // Held weakly, since a backend that stores its handler, as the recorder does, would otherwise
    // keep itself alive.
    std::weak_ptr<NotificationBackend> from = _backend;
    _backend->setResponseHandler(
        [from](const std::string& requestIdentifier, std::optional<std::string> actionIdentifier) {
            later([from, requestIdentifier, actionIdentifier] {
                // Looked up when the block runs, not when the handler is installed: the
                // constructor installs it, and calling current() there would enter the static's
                // initialisation a second time.
                auto& center = current();
                // Answers from a backend that was replaced meanwhile are stale.
                auto backend = from.lock();
                if (!backend || backend != center._backend) {
                    return;
                }
                center.receive(requestIdentifier, actionIdentifier);
            });
        });
}

void UserNotificationCenter::resetForTesting() {
    auto& center = current();
    // Raised first, so that queued blocks which compare it see another number and do nothing.
    ++*center._generation;
    center._delegate.reset();
    center._categories.clear();
    center.removeAllPendingNotificationRequests();
    center._delivered.clear();
    // Comes after the categories are cleared, so that the new recorder starts without a
    // registration.
    center.setBackend(std::make_shared<RecordingNotificationBackend>());
}

} // namespace usernotifications
