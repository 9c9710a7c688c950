/*
 * Names, classifies, ranks and saves the qualities a downloader offers. One table, kFormats, ties
 * each format to its display text and aliases, and both directions of the text conversion search
 * it. The numeric value of a format matters too: isMediaFormat() tests it as a range and the
 * dictionary form stores it, so renumbering the enum would change how saved qualities read back.
 * The subtitle functions map a kind to a label and to a file extension separately.
 */
#include "interfaces/KestroCore/QZVideoQuality.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct FormatName {
    QZVideoQuality::Format format;
    const char* text;
    // Must be lower case, since formatFromString() compares them as they stand with lowered text;
    // slots not filled are null.
    std::array<const char*, 4> aliases;
};

using F = QZVideoQuality::Format;

const std::array kFormats{
    FormatName{F::unknown, "Unknown", {}},
    FormatName{F::mp4, "MP4", {"mp4", "mpeg4"}},
    FormatName{F::m4a, "M4A", {"m4a"}},
    FormatName{F::mp3, "MP3", {"mp3"}},
    FormatName{F::aac, "AAC", {"aac"}},
    FormatName{F::webm, "WebM", {"webm"}},
    FormatName{F::ogg, "OGG", {"ogg", "oga"}},
    FormatName{F::opus, "Opus", {"opus"}},
    FormatName{F::flv, "FLV", {"flv"}},
    FormatName{F::flac, "FLAC", {"flac"}},
    FormatName{F::mov, "MOV", {"mov", "qt"}},
    FormatName{F::mkv, "MKV", {"mkv"}},
    FormatName{F::avi, "AVI", {"avi"}},
    FormatName{F::m4v, "M4V", {"m4v"}},
    FormatName{F::threeGP, "3GP", {"3gp", "3g2"}},
    FormatName{F::wav, "WAV", {"wav"}},
    FormatName{F::aiff, "AIFF", {"aiff", "aif"}},
    FormatName{F::ts, "TS", {"ts", "m2ts"}},
    FormatName{F::hls, "HLS", {"m3u8", "hls"}},
    FormatName{F::dash, "DASH", {"mpd", "dash"}},
    FormatName{F::wmv, "WMV", {"wmv"}},
    FormatName{F::mpeg, "MPEG", {"mpg", "mpeg"}},
    FormatName{F::gif, "GIF", {"gif"}},
    FormatName{F::jpeg, "JPEG", {"jpg", "jpeg"}},
    FormatName{F::png, "PNG", {"png"}},
    FormatName{F::pdf, "PDF", {"pdf"}},
    FormatName{F::zip, "ZIP", {"zip"}},
    FormatName{F::diskImage, "DMG", {"dmg", "iso"}},
    FormatName{F::other, "File", {}},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::string QZVideoQuality::stringValue(Format format) {
    for (const auto& f : kFormats) {
        if (f.format == format) {
            return f.text;
        }
    }
    return "Unknown";
}

// The first entry whose display text or alias matches wins, so "QT" gives mov and "file" gives
// other. A leading dot is not removed: ".mp4" gives unknown.
QZVideoQuality::Format QZVideoQuality::formatFromString(std::string_view text) {
    const std::string t = lower(text);
    if (t.empty()) {
        return Format::unknown;
    }
    for (const auto& f : kFormats) {
        if (lower(f.text) == t) {
            return f.format;
        }
        for (const char* alias : f.aliases) {
            if (alias && t == alias) {
                return f.format;
            }
        }
    }
    return Format::unknown;
}

bool QZVideoQuality::isAudioFormat(Format format) {
    switch (format) {
    case Format::m4a:
    case Format::mp3:
    case Format::aac:
    case Format::ogg:
    case Format::opus:
    case Format::flac:
    case Format::wav:
    case Format::aiff:
        return true;
    default:
        return false;
    }
}

bool QZVideoQuality::isMediaFormat(Format format) {
    const auto raw = static_cast<int>(format);
    // Covers mp4 to mpeg; gif (22) and above fall outside, as does unknown (0).
    return raw >= 1 && raw <= 21;
}

// A live 1920x1080 MP4 gives MP4, 1920x1080 and LIVE; a 320 kbit/s MP3 without a picture size
// gives MP3 and 320kbit. The bit rate of a video is left out.
std::vector<QZVideoQuality::TitleComponent> QZVideoQuality::titleComponents() const {
    std::vector<TitleComponent> parts;
    parts.push_back({stringValue(format), true});
    if (width > 0 && height > 0) {
        parts.push_back({std::to_string(width) + "x" + std::to_string(height), false});
    }
    if (isAudioFormat(format) && bitrate > 0) {
        parts.push_back({std::to_string(bitrate) + "kbit", false});
    }
    if (isLiveStream) {
        parts.push_back({"LIVE", true});
    }
    return parts;
}

bool QZVideoQuality::operator<(const QZVideoQuality& other) const {
    // Widened before multiplying so large sizes do not overflow int, with negative sizes counted
    // as 0. 1280x720 gives 921600 and ranks below 1920x1080 with 2073600. An unknown width or
    // height makes the area 0, and between two such qualities the bit rate decides.
    const long long area = static_cast<long long>(std::max(width, 0)) * std::max(height, 0);
    const long long otherArea = static_cast<long long>(std::max(other.width, 0)) * std::max(other.height, 0);
    if (area != otherArea) {
        return area < otherArea;
    }
    if (bitrate != other.bitrate) {
        return bitrate < other.bitrate;
    }
    // At equal size and rate a video rendition is worth more than audio alone.
    return isAudioFormat(format) && !isAudioFormat(other.format);
}

foundation::Dictionary QZVideoQuality::dictionaryRepresentation() const {
    foundation::Dictionary d{
        {"format", static_cast<int>(format)}, {"width", width}, {"height", height}, {"bitrate", bitrate},
        {"isLiveStream", isLiveStream},
    };
    if (url) {
        d["url"] = url->absoluteString();
    }
    return d;
}

std::shared_ptr<QZVideoQuality> QZVideoQuality::fromDictionary(const foundation::Dictionary& d) {
    auto q = std::make_shared<QZVideoQuality>();
    // A missing key or a value that is not an integer reads as 0, the mark for unknown.
    auto integer = [&](const char* key) -> std::int64_t {
        auto it = d.find(key);
        return it == d.end() ? 0 : it->second.asInteger().value_or(0);
    };
    const auto raw = integer("format");
    // 28 is the last format; one added after it would read back as unknown until this bound is
    // raised.
    q->format = (raw >= 0 && raw <= 28) ? static_cast<Format>(raw) : Format::unknown;
    q->width = static_cast<int>(integer("width"));
    q->height = static_cast<int>(integer("height"));
    q->bitrate = static_cast<int>(integer("bitrate"));
    if (auto it = d.find("isLiveStream"); it != d.end()) {
        q->isLiveStream = it->second.asBool().value_or(false);
    }
    if (auto it = d.find("url"); it != d.end() && it->second.string()) {
        q->url = foundation::URL::make(*it->second.string());
    }
    return q;
}

std::string QZSubtitleFormat::stringValue() const {
    switch (kind) {
    case Kind::ttml:
        return "TTML";
    case Kind::srt:
        return "SRT";
    case Kind::tt:
        return "TT";
    case Kind::dfxp:
        return "DFXP";
    case Kind::ass:
        return "ASS";
    case Kind::xml:
        return "XML";
    case Kind::sub:
        return "SUB";
    case Kind::named:
        return name;
    }
    return "SRT";
}

// DFXP shares the ttml extension, and a named format gets srt whatever its name.
std::string QZSubtitleFormat::fileExtension() const {
    switch (kind) {
    case Kind::ttml:
    case Kind::dfxp:
        return "ttml";
    case Kind::srt:
    case Kind::named:
        return "srt";
    case Kind::tt:
        return "tt";
    case Kind::ass:
        return "ass";
    case Kind::xml:
        return "xml";
    case Kind::sub:
        return "sub";
    }
    return "srt";
}

// One shared object for the whole run, so the reference stays valid.
const QZDownloadQualities& QZDownloadQualities::empty() {
    static const QZDownloadQualities none;
    return none;
}
