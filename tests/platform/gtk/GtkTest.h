#pragma once
// The fixture of the desktop front's tests: GTK (and libadwaita) initialised
// once per process on the display the launcher prepared, the GLib driver on
// the main run loop, and a fresh shared application. Without a display the
// tests skip, except under CI (CI=true), where they fail.
#include <gtest/gtest.h>

#include <functional>

class GtkTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // GLib's ready events and the main queue's due work, until both are idle.
    static void drain();
    // Serves both (with the wall clock's waits) until `condition` holds or
    // `seconds` of real time passed.
    static bool waitFor(const std::function<bool()>& condition, double seconds = 5);
};
