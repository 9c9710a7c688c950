/*
 * Posts announcements through the shared Accessibility object and reads them back from whichever
 * backend is installed. Both tests reset that shared state first, since it outlives a single test.
 * The first installs a recorder of its own; the second uses the one found after a reset, then
 * swaps in a counting backend.
 */
#include "platform/accessibility/Accessibility.h"

#include <gtest/gtest.h>

namespace {

using namespace accessibility;

TEST(Accessibility, AnnouncementsAreRecordedInOrderWithElementAndPriority) {
    Accessibility::resetForTesting();
    auto recorder = RecordingAnnouncementBackend::install();
    Accessibility::shared().postAnnouncement("queueCollectionView", "Download Cats was added to the queue.");
    Accessibility::shared().postAnnouncement(kApplicationElement, "Download of Cats did begin.",
                                             AnnouncementPriority::high);
    ASSERT_EQ(recorder->announcements().size(), 2u);
    EXPECT_EQ(recorder->announcements()[0],
              (Announcement{"queueCollectionView", "Download Cats was added to the queue.", std::nullopt}));
    EXPECT_EQ(recorder->announcements()[1],
              (Announcement{"application", "Download of Cats did begin.", AnnouncementPriority::high}));
    EXPECT_EQ(static_cast<int>(AnnouncementPriority::high), 90);
}

TEST(Accessibility, TheDefaultRecorderStaysBoundedAndABackendCanBeInstalled) {
    Accessibility::resetForTesting();
    // A raw pointer into the shared object's backend, so it is read only before setBackend
    // replaces that backend.
    auto* recorder = dynamic_cast<RecordingAnnouncementBackend*>(&Accessibility::shared().backend());
    ASSERT_NE(recorder, nullptr);
    // Posts the texts "0" up to kMaxRecords, one more than fits, so the oldest record is dropped
    // and "1" becomes the front.
    for (std::size_t i = 0; i < RecordingAnnouncementBackend::kMaxRecords + 1; ++i) {
        Accessibility::shared().postAnnouncement(kApplicationElement, std::to_string(i));
    }
    EXPECT_EQ(recorder->announcements().size(), RecordingAnnouncementBackend::kMaxRecords);
    EXPECT_EQ(recorder->announcements().front().text, "1");

    struct Counting final : AnnouncementBackend {
        int count = 0;
        void post(const Announcement&) override { ++count; }
    };
    auto counting = std::make_shared<Counting>();
    Accessibility::shared().setBackend(counting);
    Accessibility::shared().postAnnouncement(kApplicationElement, "x");
    EXPECT_EQ(counting->count, 1);
}

} // namespace
