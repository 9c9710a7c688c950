/*
 * Decides which conversion a finished download gets and carries it out by running ffmpeg or the
 * user's script as a child process. The convert function drives the work: it settles the targets
 * that need no ffmpeg, locates the program, then tries the steps from plan in order until one
 * succeeds. Each attempt writes a hidden temporary file beside the input, and only a successful
 * one is renamed to its final name, after which the input is deleted. Failures come back as an
 * empty optional with the error parameter filled in. Both kinds of child process are announced
 * through the launched callback and block the calling thread until they exit.
 */
#include "interfaces/KestroCore/QZPostprocessor.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZDirectTransfer.h"
#include "interfaces/KestroCore/QZEngineSettings.h"
#include "interfaces/KestroCore/QZPathUtilities.h"
#include "interfaces/KestroCore/QZVideoQuality.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace qzpostprocessing {

// A download's own option wins over the global preference, which is read only for
// followPreference. Preference 4 selects the custom script, and 0 or an unknown number means no
// conversion.
Target targetFor(QZDownloader::PostProcessingOption option, int globalPreference) {
    using O = QZDownloader::PostProcessingOption;
    switch (option) {
    case O::followPreference:
        switch (globalPreference) {
        case 1:
            return Target::mp4;
        case 2:
            return Target::audio;
        case 3:
            return Target::morphel;
        case 4:
            return Target::custom;
        default:
            return Target::none;
        }
    case O::none:
        return Target::none;
    case O::mp4:
        return Target::mp4;
    case O::audio:
        return Target::audio;
    case O::morphel:
        return Target::morphel;
    case O::custom:
        return Target::custom;
    }
    return Target::none;
}

// The content type is tried first and the file extension only when that does not settle it, so a
// video served as "application/octet-stream" can still be recognised by its name.
bool isMediaFile(const std::filesystem::path& file, const std::string& contentType) {
    // Parameters are cut off before comparing: "Video/MP4; codecs=x" becomes "video/mp4". Without
    // a semicolon, find returns npos and the whole string is kept.
    std::string type = contentType.substr(0, contentType.find(';'));
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type.rfind("video/", 0) == 0 || type.rfind("audio/", 0) == 0) {
        return true;
    }
    std::string ext = file.extension().string();
    if (!ext.empty()) {
        ext.erase(0, 1);
    }
    return QZVideoQuality::isMediaFormat(QZVideoQuality::formatFromString(ext));
}

// A custom path that is set but unusable is reported as an error and does not fall back to PATH,
// so the user learns that the setting is wrong.
std::optional<std::filesystem::path> findFFmpeg(QZError& error) {
    if (auto custom = qzsettings::customFFmpegPath(); custom && !custom->empty()) {
        const std::filesystem::path path(*custom);
        std::error_code ec;
        // The regular file test matters because access with X_OK also succeeds for a directory
        // that may be searched.
        if (path.is_absolute() && std::filesystem::is_regular_file(path, ec) &&
            ::access(path.c_str(), X_OK) == 0) {
            return path;
        }
        error = QZError(QZError::ErrorType::ffmpegNotFound,
                        "The FFmpeg set in the settings (" + *custom +
                            ") cannot be run. The downloaded file was kept unconverted.");
        return std::nullopt;
    }
    if (auto found = foundation::findExecutable("ffmpeg")) {
        return found;
    }
    error =
        QZError(QZError::ErrorType::ffmpegNotFound,
                "FFmpeg was not found, so the file could not be converted. Install FFmpeg or set its path in "
                "the settings; the downloaded file was kept unconverted.");
    return std::nullopt;
}

namespace {

std::string fileArgument(const std::filesystem::path& p) {
    // The "file:" protocol keeps ffmpeg from reading any part of a name as an
    // option or another protocol.
    return "file:" + p.string();
}

// Builds one ffmpeg command line. For input "/d/clip.webm", tag "7" and extension "mp4" the output
// is "/d/.kestro-7.convert.mp4". The codec arguments must stand between input and output, because
// ffmpeg applies options to the file that follows them.
Step makeStep(const std::filesystem::path& input, const std::string& uniqueTag, const std::string& extension,
              std::vector<std::string> codecArguments) {
    Step step;
    step.extension = extension;
    step.output = input.parent_path() / (".kestro-" + uniqueTag + ".convert." + extension);
    // With -nostdin ffmpeg never waits for an answer on the terminal, and -n makes it refuse an
    // existing output file, which is why convert deletes leftovers before each attempt.
    step.arguments = {"-nostdin", "-hide_banner", "-loglevel", "error", "-n", "-i", fileArgument(input)};
    step.arguments.insert(step.arguments.end(), codecArguments.begin(), codecArguments.end());
    step.arguments.push_back(fileArgument(step.output));
    return step;
}

// The user's own script, run as `/bin/sh -c SCRIPT sh FILE`: the file's path
// is the script's "$1" and never part of its text, so no file name (quotes,
// "$(...)", spaces) can change what runs.
std::optional<std::filesystem::path>
runCustomScript(const std::filesystem::path& input,
                const std::function<void(std::shared_ptr<foundation::Process>)>& launched, QZError& error) {
    const std::string script = QZPrefs::customPostprocssingShellScript;
    auto process = std::make_shared<foundation::Process>();
    process->executablePath = "/bin/sh";
    process->arguments = {"-c", script, "sh", input.string()};
    process->currentDirectory = input.parent_path();
    process->standardOutput = foundation::Process::Output::discard;
    try {
        process->launch();
    } catch (const foundation::Error& e) {
        error = QZError(QZError::ErrorType::postprocessingFailed,
                        "The custom postprocessing script could not be started (" + e.description + ").");
        return std::nullopt;
    }
    launched(process);
    process->waitUntilExit();
    // A null pointer tells the caller that there is no longer a process to stop, so the callback
    // must accept null.
    launched(nullptr);
    const auto result = process->result();
    if (!result.succeeded()) {
        error = QZError(QZError::ErrorType::postprocessingFailed,
                        "The custom postprocessing script failed (status " +
                            std::to_string(result.terminationStatus) + "). The downloaded file was kept.",
                        true, result.standardError.substr(0, 2000));
        return std::nullopt;
    }
    // Success returns the input path itself; a file the script writes under another name is not
    // picked up here.
    return input;
}

} // namespace

// Targets other than mp4 and audio give an empty plan. Steps with the same extension share one
// output path, so they can only run one after another.
std::vector<Step> plan(const std::filesystem::path& input, Target target, int audioFormat,
                       const std::string& uniqueTag) {
    std::vector<Step> steps;
    if (target == Target::mp4) {
        // The copy takes every stream of the input (-map 0) and fails when one does not fit into
        // MP4. The second step has no -map, so ffmpeg picks its default streams and re-encodes
        // them.
        steps.push_back(
            makeStep(input, uniqueTag, "mp4", {"-map", "0", "-c", "copy", "-movflags", "+faststart"}));
        steps.push_back(makeStep(input, uniqueTag, "mp4",
                                 {"-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac", "-b:a", "192k",
                                  "-movflags", "+faststart"}));
    } else if (target == Target::audio) {
        if (audioFormat == 0) {
            // Copying into M4A works only when the source's audio codec fits that container;
            // otherwise the next step encodes it to AAC.
            steps.push_back(makeStep(input, uniqueTag, "m4a", {"-vn", "-c:a", "copy"}));
            steps.push_back(makeStep(input, uniqueTag, "m4a", {"-vn", "-c:a", "aac", "-b:a", "192k"}));
        } else if (audioFormat == 1) {
            steps.push_back(makeStep(input, uniqueTag, "mp3", {"-vn", "-c:a", "libmp3lame", "-q:a", "2"}));
        } else {
            // Matroska audio holds any codec, so the source's own is kept.
            steps.push_back(makeStep(input, uniqueTag, "mka", {"-vn", "-c:a", "copy"}));
        }
    }
    return steps;
}

// Target::none should be filtered out by the caller: its plan is empty, so it ends in the general
// conversion error.
std::optional<std::filesystem::path>
convert(const std::filesystem::path& input, Target target, int audioFormat, const std::string& uniqueTag,
        const std::function<void(std::shared_ptr<foundation::Process>)>& launched,
        const std::function<bool()>& isCancelled, QZError& error) {
    if (target == Target::morphel) {
        error = QZError(
            QZError::ErrorType::postprocessingFailed,
            "The media converter Morphel is not installed on this system. The downloaded file was kept.");
        return std::nullopt;
    }
    if (target == Target::custom) {
        return runCustomScript(input, launched, error);
    }
    std::string ext = input.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // The extension was lowercased above, so "CLIP.MP4" is also returned untouched, without
    // needing ffmpeg at all.
    if (target == Target::mp4 && ext == ".mp4") {
        return input; // already what was asked for
    }
    const auto ffmpeg = findFFmpeg(error);
    if (!ffmpeg) {
        return std::nullopt;
    }
    std::string lastFailure;
    for (const auto& step : plan(input, target, audioFormat, uniqueTag)) {
        // Checked before each attempt, so when the caller stops a running ffmpeg, the failed step
        // is cleaned up and the next one does not start.
        if (isCancelled()) {
            break;
        }
        std::error_code ec;
        std::filesystem::remove(step.output, ec);
        auto process = std::make_shared<foundation::Process>();
        process->executablePath = *ffmpeg;
        process->arguments = step.arguments;
        process->standardOutput = foundation::Process::Output::discard;
        try {
            process->launch();
        } catch (const foundation::Error& e) {
            // A launch failure ends the whole plan, since the remaining steps would start the same
            // program.
            error = QZError(QZError::ErrorType::ffmpegNotFound,
                            "FFmpeg could not be started (" + e.description + ").");
            return std::nullopt;
        }
        launched(process);
        process->waitUntilExit();
        launched(nullptr);
        const auto result = process->result();
        // A zero exit status alone is not enough; the output must also exist before the input may
        // be replaced.
        if (result.succeeded() && std::filesystem::exists(step.output, ec)) {
            // Only the last extension is exchanged: "talk.part1.webm" asks for the name
            // "talk.part1.mp4".
            std::string stem = input.stem().string();
            QZError renameError;
            const auto final =
                QZDirectTransfer::finalize(step.output, stem + "." + step.extension, renameError);
            if (final.empty()) {
                std::filesystem::remove(step.output, ec);
                error = renameError;
                return std::nullopt;
            }
            // The input is deleted only once the converted file has its final name, so a failure
            // up to this point leaves the download intact. An error from this removal is ignored,
            // and both files then remain.
            std::filesystem::remove(input, ec);
            return final;
        }
        std::filesystem::remove(step.output, ec);
        lastFailure = result.standardError;
        // The end of ffmpeg's output is kept: from 5000 bytes, those from offset 3000 on. Each
        // failed attempt overwrites the text of the one before.
        if (lastFailure.size() > 2000) {
            lastFailure = lastFailure.substr(lastFailure.size() - 2000);
        }
    }
    // Tested before the general failure, so a stopped ffmpeg is reported as a cancellation and not
    // as a file that could not be converted.
    if (isCancelled()) {
        error = QZError(QZError::ErrorType::cancelled, "The download was cancelled.", false);
        return std::nullopt;
    }
    QZLog("FFmpeg could not convert " + input.filename().string() + ": " + lastFailure);
    error = QZError(QZError::ErrorType::postprocessingFailed,
                    "FFmpeg could not convert the file. The downloaded file was kept unconverted.", true,
                    lastFailure);
    return std::nullopt;
}

} // namespace qzpostprocessing
