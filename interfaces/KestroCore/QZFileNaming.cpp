/*
 * Builds a finished file's name from the user's template and the name the server gave. factsOf()
 * gathers what is known about a download, and fileName() later splits the server's name, lets the
 * tokenizer ask value() for the text of each token, and puts the extension back. A fact that is
 * not known becomes empty text rather than an error, and the server's name is the fallback when
 * the template yields nothing.
 */
#include "interfaces/KestroCore/QZFileNaming.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZPathUtilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qznaming {

namespace {

using Tokens = FileNameTokenizer::Tokens;

// "name.ext" -> {"name", ".ext"}; a leading dot is no extension.
std::pair<std::string, std::string> splitExtension(const std::string& name) {
    // Only the last dot counts: "archive.tar.gz" splits into "archive.tar" and ".gz", while
    // ".profile" stays whole.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {name, ""};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    // The size check keeps the backward comparison from running past the start of the text. An
    // empty suffix counts as no match, so a file without an extension leaves the title alone.
    if (suffix.empty() || text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string duration(double seconds) {
    // The negated comparison also catches NaN, which fails every ordering test. The upper bound
    // keeps the rounding and the text buffer well within range.
    if (!(seconds > 0) || !std::isfinite(seconds) || seconds > 1e9) {
        return {};
    }
    // Rounding comes before the choice of format, so 3599.7 becomes 3600 and prints as "1.00.00",
    // not as sixty minutes. 3725 gives "1.02.05" and 125 gives "2.05".
    const auto total = static_cast<long long>(std::llround(seconds));
    char text[48];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld.%02lld.%02lld", total / 3600, (total / 60) % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld.%02lld", total / 60, total % 60);
    }
    return text;
}

std::string localTime(foundation::Date date, const char* format) {
    const auto seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts{};
    if (!::localtime_r(&seconds, &parts)) {
        return {};
    }
    char text[64];
    // strftime() returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // buffer is used only on success.
    return std::strftime(text, sizeof text, format, &parts) ? std::string(text) : std::string();
}

} // namespace

// The template is copied into the facts, so a preference changed during the transfer does not
// alter the name of this download. The quality is held by shared pointer, so its object is not
// copied here.
Facts factsOf(const QZDownloader& downloader, foundation::Date now) {
    Facts facts;
    facts.format = QZPrefs::fileNameFormat;
    facts.metadata = downloader.metadata();
    facts.downloadID = downloader.uuid();
    facts.host = downloader.url().host().value_or("");
    facts.quality = downloader.selectedQuality();
    facts.date = now;
    return facts;
}

std::string value(Tokens token, const Facts& facts, const std::string& originalName) {
    const auto& md = facts.metadata;
    const auto& playlist = md.playlist;
    switch (token) {
    case Tokens::authors:
        return md.artist.value_or("");
    case Tokens::downloadID:
        return facts.downloadID;
    case Tokens::duration:
        return md.duration ? duration(*md.duration) : std::string();
    case Tokens::originalName:
        return originalName;
    case Tokens::playlistCount:
        return playlist && playlist->count > 0 ? std::to_string(playlist->count) : std::string();
    case Tokens::playlistInfoFull: {
        if (!playlist) {
            return {};
        }
        // Title "Mix", index 3 and count 12 give "Mix 3 of 12"; without a title it is "3 of 12".
        // An index of 0 or less leaves the title alone, since a count says nothing without a
        // position.
        std::string info = playlist->title;
        if (playlist->index > 0) {
            info += (info.empty() ? "" : " ") + std::to_string(playlist->index);
            if (playlist->count > 0) {
                info += " of " + std::to_string(playlist->count);
            }
        }
        return info;
    }
    case Tokens::playlistIndex:
        return playlist && playlist->index > 0 ? std::to_string(playlist->index) : std::string();
    case Tokens::playlistTitle:
        return playlist ? playlist->title : std::string();
    case Tokens::renditionResolution:
        if (facts.quality && facts.quality->width > 0 && facts.quality->height > 0) {
            return std::to_string(facts.quality->width) + "x" + std::to_string(facts.quality->height);
        }
        return {};
    case Tokens::showName:
        return md.showName.value_or("");
    case Tokens::site:
        return facts.host;
    case Tokens::timestamp:
        return localTime(facts.date, "%Y-%m-%d %H.%M.%S");
    case Tokens::title:
        // A title counts only when it is flagged as custom and is not empty; one that merely came
        // with the metadata gives way to the server's name.
        if (md.hasCustomTitle && md.title && !md.title->empty()) {
            return *md.title;
        }
        return originalName;
    case Tokens::uploadDate:
        return {};
    }
    return {};
}

std::string fileName(const Facts& facts, const std::string& serverName) {
    // The extension is set aside here and added back after the template is filled in, so it
    // survives whatever the template does. With server name "clip.MP4" and custom title
    // "Holiday.mp4", the title token becomes "Holiday" and the ending ".MP4" is added once.
    const auto [original, extension] = splitExtension(serverName);
    auto tokenValue = [&](Tokens token) {
        std::string text = value(token, facts, original);
        // A title typed with the file's extension does not get it twice.
        if (token == Tokens::title && endsWithIgnoringCase(text, extension)) {
            text.resize(text.size() - extension.size());
        }
        return text;
    };
    const std::string stem = FileNameTokenizer::safeFileName(facts.format, tokenValue);
    // Without this check an empty stem would leave a name made of the extension alone.
    if (stem.empty()) {
        return serverName;
    }
    // The whole name is one component again: a length limit, no leading dot.
    return QZPathUtilities::safeFileName(stem + extension, serverName);
}

} // namespace qznaming
