/*
 * Passes each announcement through one process-wide object to whichever backend is installed, at
 * first a recorder that keeps them in memory. Installing a new recorder replaces the current
 * backend and hands the same object to the caller, who can then read what was posted.
 */
#include "platform/accessibility/Accessibility.h"

namespace accessibility {

std::shared_ptr<RecordingAnnouncementBackend> RecordingAnnouncementBackend::install() {
    auto backend = std::make_shared<RecordingAnnouncementBackend>();
    Accessibility::shared().setBackend(backend);
    return backend;
}

void RecordingAnnouncementBackend::post(const Announcement& announcement) {
    _announcements.push_back(announcement);
    // The 201st record pushes out the oldest one.
    if (_announcements.size() > kMaxRecords) {
        _announcements.pop_front();
    }
}

Accessibility& Accessibility::shared() {
    static Accessibility accessibility;
    return accessibility;
}

Accessibility::Accessibility() : _backend(std::make_shared<RecordingAnnouncementBackend>()) {}

void Accessibility::postAnnouncement(std::string element, std::string text,
                                     std::optional<AnnouncementPriority> priority) {
    _backend->post(Announcement{std::move(element), std::move(text), priority});
}

void Accessibility::setBackend(std::shared_ptr<AnnouncementBackend> backend) {
    // _backend is never left null, because postAnnouncement() and backend() dereference it
    // unchecked.
    _backend = backend ? std::move(backend) : std::make_shared<RecordingAnnouncementBackend>();
}

void Accessibility::resetForTesting() {
    shared().setBackend(nullptr);
}

} // namespace accessibility
