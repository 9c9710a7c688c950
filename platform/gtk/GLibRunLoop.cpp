#include "platform/gtk/GLibRunLoop.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace gtk {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::shared_ptr<GLibRunLoop>& installed() {
    static auto* slot = new std::shared_ptr<GLibRunLoop>();
    return *slot;
}

// Milliseconds until `due` on the run loop's clock: 0 when due, -1 (GLib's
// "no timeout") with a virtual clock, which only advance() moves.
int timeoutUntil(foundation::RunLoop& loop, std::optional<foundation::Date> due) {
    if (!due) {
        return -1;
    }
    foundation::Date now = loop.now();
    if (*due <= now) {
        return 0;
    }
    if (loop.isVirtual()) {
        return -1;
    }
    double ms = std::ceil(due->timeIntervalSince(now) * 1000.0);
    return static_cast<int>(std::min(ms, 3600.0 * 1000.0));
}

} // namespace

// A GSource that is ready when main-queue work is due or a wait's deadline
// passed; dispatching runs the due work.
struct GLibRunLoop::Source {
    GSource base;
    SteadyClock::time_point deadline;
    bool hasDeadline;

    static int timeout(Source* self) {
        auto& loop = foundation::RunLoop::main();
        int ms = timeoutUntil(loop, loop.nextDueDate());
        if (self->hasDeadline) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(self->deadline - SteadyClock::now())
                    .count();
            int deadlineMs = static_cast<int>(std::max<long long>(0, left));
            ms = ms < 0 ? deadlineMs : std::min(ms, deadlineMs);
        }
        return ms;
    }
    static gboolean prepare(GSource* source, gint* timeoutMs) {
        int ms = timeout(reinterpret_cast<Source*>(source));
        *timeoutMs = ms;
        return ms == 0;
    }
    static gboolean check(GSource* source) { return timeout(reinterpret_cast<Source*>(source)) == 0; }
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
        auto* self = reinterpret_cast<Source*>(source);
        if (self->hasDeadline && SteadyClock::now() >= self->deadline) {
            self->hasDeadline = false;
        }
        auto& loop = foundation::RunLoop::main();
        if (loop.isMainThread()) {
            loop.runUntilIdle();
        }
        return G_SOURCE_CONTINUE;
    }
    static GSourceFuncs funcs;
};

GSourceFuncs GLibRunLoop::Source::funcs = {&Source::prepare, &Source::check, &Source::dispatch,
                                           nullptr,          nullptr,        nullptr};

GLibRunLoop::GLibRunLoop(GMainContext* context)
    : _context(g_main_context_ref(context)),
      _source(reinterpret_cast<Source*>(g_source_new(&Source::funcs, sizeof(Source)))) {
    _source->hasDeadline = false;
    g_source_set_name(&_source->base, "main queue");
    // Before GTK's redraws and idle work, as the main queue comes first on the platform.
    g_source_set_priority(&_source->base, G_PRIORITY_DEFAULT);
    // Work that runs a nested loop (a modal run) must still see its deadline.
    g_source_set_can_recurse(&_source->base, TRUE);
    g_source_attach(&_source->base, _context);
}

GLibRunLoop::~GLibRunLoop() {
    g_source_destroy(&_source->base);
    g_source_unref(&_source->base);
    g_main_context_unref(_context);
}

std::shared_ptr<GLibRunLoop> GLibRunLoop::install() {
    auto& slot = installed();
    if (!slot) {
        slot = std::make_shared<GLibRunLoop>(g_main_context_default());
        foundation::RunLoop::main().setDriver(slot);
    }
    return slot;
}

void GLibRunLoop::uninstall() {
    auto& slot = installed();
    if (slot) {
        foundation::RunLoop::main().setDriver(nullptr);
        slot.reset();
    }
}

void GLibRunLoop::drain() {
    auto& loop = foundation::RunLoop::main();
    // Bounded: work that keeps re-posting itself, or a widget that keeps
    // queueing redraws, cannot hold the caller forever.
    for (int round = 0; round < 1000; ++round) {
        bool served = false;
        for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
            served = true;
        }
        if (loop.runUntilIdle() > 0) {
            served = true;
        }
        if (!served) {
            return;
        }
    }
}

void GLibRunLoop::wait(foundation::TimeInterval seconds) {
    if (seconds <= 0) {
        // What is ready now, in one non-blocking pass.
        for (int i = 0; i < 100 && g_main_context_iteration(_context, FALSE); ++i) {
        }
        return;
    }
    _source->deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(seconds));
    _source->hasDeadline = true;
    g_main_context_iteration(_context, TRUE);
    _source->hasDeadline = false;
}

void GLibRunLoop::wake() {
    g_main_context_wakeup(_context);
}

} // namespace gtk
