#pragma once
// Accessibility announcements: a short text that assistive technology reads
// out ("Download of ... did begin."), posted on behalf of an element (the
// application, a view) with an optional priority. The default backend
// records them, which is all Linux offers here; tests read the records.
// Main thread only.
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace accessibility {

enum class AnnouncementPriority : int { low = 10, medium = 50, high = 90 };

struct Announcement {
    // Who posted it: "application", or the accessibility identifier of a view.
    std::string element;
    std::string text;
    // None: the assistive technology's default.
    std::optional<AnnouncementPriority> priority;
    bool operator==(const Announcement&) const = default;
};

class AnnouncementBackend {
public:
    virtual ~AnnouncementBackend() = default;
    virtual void post(const Announcement& announcement) = 0;
};

// Keeps the most recent kMaxRecords announcements.
class RecordingAnnouncementBackend final : public AnnouncementBackend {
public:
    static constexpr std::size_t kMaxRecords = 200;
    // Makes one and installs it in Accessibility::shared().
    static std::shared_ptr<RecordingAnnouncementBackend> install();

    void post(const Announcement& announcement) override;
    [[nodiscard]] const std::deque<Announcement>& announcements() const { return _announcements; }
    void clear() { _announcements.clear(); }

private:
    std::deque<Announcement> _announcements;
};

class Accessibility {
public:
    static Accessibility& shared();

    void postAnnouncement(std::string element, std::string text,
                          std::optional<AnnouncementPriority> priority = std::nullopt);

    // Null puts a fresh recorder back.
    void setBackend(std::shared_ptr<AnnouncementBackend> backend);
    [[nodiscard]] AnnouncementBackend& backend() const { return *_backend; }

    static void resetForTesting();

    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

private:
    Accessibility();
    std::shared_ptr<AnnouncementBackend> _backend;
};

// The element name of announcements posted on the application object.
inline constexpr const char* kApplicationElement = "application";

} // namespace accessibility
