/*
 * Checks how locale identifiers are split into a language and a region code, how these decide
 * isRussian(), and which environment variable supplies the current identifier. The first two tests
 * pass strings straight to fromIdentifier; the last one changes the process environment and puts
 * it back.
 */
#include "app/src/ui/util/sound/LocaleCodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(LocaleCodes, IdentifiersGiveLanguageAndRegion) {
    struct Case {
        const char* identifier;
        std::optional<std::string> language, region;
    };
    // The encoding after "." and the modifier after "@" are dropped, and a script such as Latn is
    // not taken for the region. A region may also be three digits, as in es_419. C and POSIX name
    // no language at all.
    const std::vector<Case> cases = {
        {"ru_RU.UTF-8", "ru", "RU"},
        {"de_AT@euro", "de", "AT"},
        {"pt-BR", "pt", "BR"},
        {"sr-Latn-RS", "sr", "RS"},
        {"es_419", "es", "419"},
        {"ru", "ru", std::nullopt},
        {"en.UTF-8", "en", std::nullopt},
        {"C", std::nullopt, std::nullopt},
        {"C.UTF-8", std::nullopt, std::nullopt},
        {"POSIX", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto codes = LocaleCodes::fromIdentifier(c.identifier);
        EXPECT_EQ(codes.languageCode, c.language) << c.identifier;
        EXPECT_EQ(codes.regionCode, c.region) << c.identifier;
    }
}

// Either code is enough: uk_RU counts by its region and ru_UA by its language. Case matters, so
// RU_ru matches neither way, while ru_ru still matches by its language.
TEST(LocaleCodes, RussianByLanguageOrElseByRegion) {
    struct Case {
        const char* identifier;
        bool russian;
    };
    const std::vector<Case> cases = {
        {"ru_RU.UTF-8", true}, {"ru_UA", true},        {"ru", true},     {"uk_RU", true},
        {"en_RU", true},       {"en_US.UTF-8", false}, {"uk_UA", false}, {"RU_ru", false},
        {"ru_ru", true},       {"C", false},           {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocaleCodes::fromIdentifier(c.identifier).isRussian(), c.russian) << c.identifier;
    }
    EXPECT_FALSE(LocaleCodes{}.isRussian());
}

TEST(LocaleCodes, TheCurrentLocaleFollowsTheMessageVariablesInOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        bool russian;
    };
    // The first variable with a value decides, even against a Russian one further down. In the row
    // with an empty LC_ALL, the ru_RU in LANG must not decide.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "ru_RU.UTF-8", true}, {nullptr, nullptr, "en_US.UTF-8", false},
        {"en_US", nullptr, "ru_RU", false},      {"ru_RU", nullptr, "en_US", true},
        {nullptr, "ru_RU", "en_US", true},       {"", "en_GB", "ru_RU", false},
        {nullptr, nullptr, nullptr, false},
    };
    const char* variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies, because the setenv calls below may invalidate what getenv returned; an empty entry
    // means the variable was unset.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(variables[i])) {
            saved[i] = value;
        }
    }
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            values[i] ? setenv(variables[i], values[i], 1) : unsetenv(variables[i]);
        }
        EXPECT_EQ(LocaleCodes::current().isRussian(), c.russian)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // Reached even after a failed row, because EXPECT_EQ does not leave the test as an ASSERT
    // would.
    for (int i = 0; i < 3; ++i) {
        saved[i] ? setenv(variables[i], saved[i]->c_str(), 1) : unsetenv(variables[i]);
    }
}

} // namespace
