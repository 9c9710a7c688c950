#include "interfaces/QZCore/Localized.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Localized, TheKeyIsItsOwnEnglishText) {
    EXPECT_EQ(Localized("Reset Queue..."), "Reset Queue...");
    // Without arguments nothing is formatted, not even "%%".
    EXPECT_EQ(Localized("100%"), "100%");
}

TEST(Localized, FormatsTheArgumentsOfEachSpecifier) {
    const std::string name = "clip.mp4";
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {Localized("Couldn't open %@.", name), "Couldn't open clip.mp4."},
        {Localized("%@ of %@", "a", std::string_view("b")), "a of b"},
        {Localized("%li downloads", 3L), "3 downloads"},
        {Localized("%ld left", -2), "-2 left"},
        {Localized("%lld bytes", std::int64_t{9000000000}), "9000000000 bytes"},
        {Localized("%i/%d", 1, 2), "1/2"},
        {Localized("%lu items", std::size_t{7}), "7 items"},
        {Localized("%.1f MB", 12.345), "12.3 MB"},
        {Localized("%.1f%%", 99.96), "100.0%"},
        {Localized("100%% of %@", "x"), "100% of x"},
        {Localized("%2$@ then %1$@", "first", "second"), "second then first"},
        {Localized("%1$@ and %1$@", "echo"), "echo and echo"},
        {Localized("%1$li of %2$li", 3, 10), "3 of 10"},
        {Localized("%03d", 7), "007"},
        {Localized("[%5@]", "ab"), "[   ab]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Localized, MismatchesNeverCrash) {
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        // A number for %@ shows as its decimal text; a real without trailing zeros.
        {Localized("%@ files", 12), "12 files"},
        {Localized("%@ s", 1.5), "1.5 s"},
        // A string for %d shows as the string.
        {Localized("%d files", "many"), "many files"},
        // A missing argument leaves the specifier as written.
        {Localized("%@ and %@", "one"), "one and %@"},
        {Localized("%3$@", "a"), "%3$@"},
        // Extra arguments are ignored; an unknown specifier stays text.
        {Localized("%@", "a", "b"), "a"},
        {Localized("50%w %@", "x"), "50%w x"},
        {Localized("trailing %", 1), "trailing %"},
        // A real for %d is truncated.
        {Localized("%d", 2.9), "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(QZLocalizationCenter, RemembersTheIdentifierOfARegisteredBundle) {
    auto center = QZLocalizationCenter::shared();
    foundation::Bundle bundle;
    EXPECT_EQ(center->registeredIdentifier(bundle), std::nullopt);
    center->registerBundle(bundle, "com.brackwell.kestro");
    EXPECT_EQ(center->registeredIdentifier(bundle), "com.brackwell.kestro");
    EXPECT_EQ(center->localizationIdentifier(bundle), "en");
}

} // namespace
