#pragma once
// Named notifications delivered synchronously on the posting thread, to the
// observers registered at the time of posting, in registration order.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace foundation {

struct Notification {
    std::string name;
    const void* object = nullptr;  // sender identity; observers may filter on it
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter {
public:
    // Unregisters its observer when destroyed.
    class Observation {
    public:
        virtual ~Observation() = default;
    };
    using Token = std::unique_ptr<Observation>;
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    NotificationCenter();
    ~NotificationCenter();

    // An empty name observes every notification; a null object every sender.
    [[nodiscard]] Token addObserver(std::string name, const void* object, Block block);
    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    struct State;  // opaque; named here so tokens can outlive the center

private:
    std::shared_ptr<State> _s;
};

}  // namespace foundation
