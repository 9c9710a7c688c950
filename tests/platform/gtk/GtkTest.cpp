/*
 * Sets up and clears away the GTK environment around each desktop test. GTK is started at most
 * once per process and the result remembered, while the application object and the GLib driver are
 * renewed for every test.
 */
#include "GtkTest.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gtk/GLibRunLoop.h"

#include <adwaita.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace {

// Initialises once; the answer is kept for the later tests of the process.
bool gtkIsReady(std::string& why) {
    // -1 means not tried yet, 0 unusable and 1 ready. A failure is remembered too, so later tests
    // report the same reason without another attempt.
    static int state = -1;
    static std::string reason;
    if (state < 0) {
        // Deterministic drawing and no desktop services: no accessibility
        // bus, settings in memory, the software renderer.
        setenv("GTK_A11Y", "none", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("GSK_RENDERER", "cairo", 1);
        setenv("GDK_BACKEND", "x11", 1);
        if (const char* none = std::getenv("KESTRO_NO_DISPLAY_REASON")) {
            reason = none;
            state = 0;
        } else if (!std::getenv("DISPLAY")) {
            reason = "DISPLAY is not set";
            state = 0;
        } else if (!gtk_init_check()) {
            reason = std::string("GTK could not open the display ") + std::getenv("DISPLAY");
            state = 0;
        } else {
            adw_init();
            state = 1;
        }
    }
    why = reason;
    return state == 1;
}

bool underCI() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

} // namespace

void GtkTest::SetUp() {
    std::string why;
    if (!gtkIsReady(why)) {
        if (underCI()) {
            FAIL() << "The desktop front's tests need an X server under CI: " << why;
        }
        GTEST_SKIP() << "No X server for the desktop front's tests: " << why;
    }
    appkit::Application::resetSharedForTesting();
    gtk::GLibRunLoop::install();
}

void GtkTest::TearDown() {
    // GoogleTest calls TearDown even when SetUp skipped or failed. The second condition covers the
    // failure under CI, which does not count as skipped.
    if (IsSkipped() || !gtk_is_initialized()) {
        return;
    }
    // Pending work runs while the application it may use still exists; the second drain takes what
    // the reset queued. The driver goes last.
    drain();
    appkit::Application::resetSharedForTesting();
    drain();
    gtk::GLibRunLoop::uninstall();
}

void GtkTest::drain() {
    gtk::GLibRunLoop::drain();
}

bool GtkTest::waitFor(const std::function<bool()>& condition, double seconds) {
    return foundation::RunLoop::main().runUntil(condition, seconds);
}
