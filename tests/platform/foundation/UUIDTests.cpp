#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>

TEST(UUID, IsAVersionFourUUIDInUpperCaseAndNeverRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto uuid = foundation::makeUUIDString();
        ASSERT_EQ(uuid.size(), 36u);
        EXPECT_EQ(uuid[8], '-');
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;
        EXPECT_EQ(uuid.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << uuid;
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}
