#pragma once
// The steps of start-up and shut-down as they happen, for whoever asks: a
// support session that wants to see how far a launch got, and the tests of
// the launch order. Nothing is kept unless a recorder is installed.
#include <functional>
#include <string>
#include <string_view>

namespace QZLaunchTrace {

using Recorder = std::function<void(std::string_view step)>;
// Installs the recorder (none stops the recording). Main thread.
void setRecorder(Recorder recorder);
void record(std::string_view step);

} // namespace QZLaunchTrace
