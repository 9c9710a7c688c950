/*
 * Passes each launch step to one process-wide recorder, held in a function-local static, and drops
 * it when none is installed.
 */
#include "app/src/QZLaunchTrace.h"

namespace {

QZLaunchTrace::Recorder& installedRecorder() {
    static QZLaunchTrace::Recorder recorder;
    return recorder;
}

} // namespace

void QZLaunchTrace::setRecorder(Recorder recorder) {
    installedRecorder() = std::move(recorder);
}

void QZLaunchTrace::record(std::string_view step) {
    if (const auto& recorder = installedRecorder()) {
        recorder(step);
    }
}
