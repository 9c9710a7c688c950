// The application's message banner on the kit's notice centre, as the
// engine's guided-extraction layer uses it.
#include "app/src/ui/util/notifications/QZSystemNotificationCenterMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemNotificationMessageTest, AMessageIsAConfirmationWithItsDescriptionAsSubtitle) {
    // The centre is one shared object, so it is reset before it is fetched; notices left by
    // another test would otherwise join the list compared below.
    QZSystemNotificationCenter::resetSharedForTesting();
    auto center = QZSystemNotificationCenter::shared();
    showMessage(*center, "Added to the queue.", std::string("3 files"), "uge.added");
    showMessage(*center, "Nothing found.", std::nullopt, "uge.empty");
    // Both notices stay listed, oldest first, because their identifiers differ. A missing
    // description gives no subtitle at all, not an empty one.
    EXPECT_EQ(center->shownNotifications(),
              (std::vector<QZSystemNotification>{
                  QZSystemNotification::makeConfirmation("Added to the queue.", std::string("3 files"),
                                                         "uge.added"),
                  QZSystemNotification::makeConfirmation("Nothing found.", std::nullopt, "uge.empty"),
              }));
    EXPECT_EQ(center->shownNotifications()[0].style, QZSystemNotification::Style::confirmation);
}

} // namespace
