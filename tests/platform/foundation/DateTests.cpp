/*
 * Checks that ISO 8601 text is in UTC and has whole seconds.
 */
#include "platform/foundation/Date.h"

#include <gtest/gtest.h>

using foundation::Date;

TEST(Date, Iso8601IsInUTC) {
    EXPECT_EQ(Date(1800000000.0).iso8601(), "2027-01-15T08:00:00Z");
    EXPECT_EQ(Date(0.999).iso8601(), "1970-01-01T00:00:00Z");
    // Fractions round down, not towards zero: -0.5 becomes -1.
    EXPECT_EQ(Date(-0.5).iso8601(), "1969-12-31T23:59:59Z");
    EXPECT_EQ(Date::fromReferenceDate(0).iso8601(), "2001-01-01T00:00:00Z");
}
