#pragma once
// A private X server for tests of the real toolkit: started once per test
// program on a free display number (Xvfb picks it), torn down at exit.
// Tests skip with a clear message when none can start, and fail instead
// when CI=true (a CI machine must have one).
#include <optional>
#include <string>

namespace testsupport {

class XvfbDisplay {
public:
    // DISPLAY for the toolkit: the one already set, or a private server's.
    // None, with `whyNot` filled, when there is no display to be had.
    static std::optional<std::string> ensure(std::string& whyNot);
    // Whether a missing display must fail the test rather than skip it.
    [[nodiscard]] static bool isRequired();
};

} // namespace testsupport

// In a test (include gtest first): GTEST_SKIP, or FAIL on CI, without a display.
#define KESTRO_REQUIRE_DISPLAY()                                                                             \
    do {                                                                                                     \
        std::string whyNot;                                                                                  \
        if (!testsupport::XvfbDisplay::ensure(whyNot)) {                                                     \
            if (testsupport::XvfbDisplay::isRequired()) {                                                    \
                FAIL() << "No X server for the toolkit tests: " << whyNot;                                   \
            }                                                                                                \
            GTEST_SKIP() << "Skipped: no X server for the toolkit tests (" << whyNot << ")";                 \
        }                                                                                                    \
    } while (false)
