#pragma once
// One loop on the main thread: the foundation's run loop (main queue, timers,
// posted work) and GLib's default main context (GTK's events, file
// descriptors, idle and timeout sources) served together.
//
// install() hands the run loop's waits to GLib (RunLoop::run, runUntilDate and
// runUntil iterate the context while no work is due, and work posted from any
// thread wakes it), and adds a source to the context that runs due main-queue
// work whenever GLib iterates on its own (GTK's nested loops, a caller that
// iterates the context). With a virtual clock (tests) only work due at the
// virtual "now" runs; time moves only through advance().
#include "platform/foundation/RunLoop.h"

#include <memory>

typedef struct _GMainContext GMainContext;

namespace gtk {

class GLibRunLoop final : public foundation::RunLoopDriver {
public:
    // Installs the driver on the main run loop (once; later calls return the
    // one installed). Call on the main thread.
    static std::shared_ptr<GLibRunLoop> install();
    // Takes it off the run loop and out of the context.
    static void uninstall();

    // Serves what is ready now: GLib's pending events and due main-queue
    // work, until neither has anything left (bounded). Tests call it where
    // they would call runUntilIdle().
    static void drain();

    void wait(foundation::TimeInterval seconds) override;
    void wake() override;

    explicit GLibRunLoop(GMainContext* context);
    ~GLibRunLoop() override;
    GLibRunLoop(const GLibRunLoop&) = delete;
    GLibRunLoop& operator=(const GLibRunLoop&) = delete;

private:
    struct Source;
    GMainContext* _context;
    Source* _source;
};

} // namespace gtk
