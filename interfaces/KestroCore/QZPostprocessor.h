#pragma once
// Conversion of a finished file with ffmpeg: to MP4 (the streams copied when
// they fit, re-encoded when not) or to its audio alone (M4A, MP3, or the
// source's own audio codec). ffmpeg runs from an argument vector, never a
// shell, on a background queue. Engine-private.
#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/QZError.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Process;
}

namespace qzpostprocessing {

enum class Target { none, mp4, audio, morphel, custom };

// The download's own option, or for "follow the preference" the global one
// (0 none, 1 MP4, 2 audio only, 3 the media converter).
[[nodiscard]] Target targetFor(QZDownloader::PostProcessingOption option, int globalPreference);
// Whether converting the file makes sense at all (audio or video).
[[nodiscard]] bool isMediaFile(const std::filesystem::path& file, const std::string& contentType);

// The custom ffmpeg when one is set (it must be an executable file), else the
// first "ffmpeg" on PATH. Nothing when there is none; `error` then says why.
[[nodiscard]] std::optional<std::filesystem::path> findFFmpeg(QZError& error);

struct Step {
    std::vector<std::string> arguments; // after the program
    std::filesystem::path output;       // the temporary output beside the input
    std::string extension;              // of the final file
};
// The attempts for one conversion, in order (a stream copy first where that
// can work). `audioFormat`: 0 M4A, 1 MP3, anything else keeps the codec.
[[nodiscard]] std::vector<Step> plan(const std::filesystem::path& input, Target target, int audioFormat,
                                     const std::string& uniqueTag);

// Runs the plan; `launched` receives each process so the caller can stop it.
// Returns the converted file (the input is removed), or an error. Blocks.
[[nodiscard]] std::optional<std::filesystem::path>
convert(const std::filesystem::path& input, Target target, int audioFormat, const std::string& uniqueTag,
        const std::function<void(std::shared_ptr<foundation::Process>)>& launched,
        const std::function<bool()>& isCancelled, QZError& error);

} // namespace qzpostprocessing
