#pragma once
// The choices a downloader offers: media qualities (QZVideoQuality, which
// also stands for audio-only renditions and plain files), subtitle tracks
// (QZSubtitleQuality) and the set handed to a downloader when it is made
// (QZDownloadQualities). Qualities are shared objects: menus compare them by
// identity, so a downloader hands out the same objects until it re-prepares.
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QZVideoQuality final {
public:
    // One byte, raw values 0 to 28. 1 to 21 are media formats; the audio
    // formats are 2, 3, 4, 6, 7, 9, 15 and 16.
    enum class Format : std::uint8_t {
        unknown = 0,
        mp4 = 1,
        m4a = 2,
        mp3 = 3,
        aac = 4,
        webm = 5,
        ogg = 6,
        opus = 7,
        flv = 8,
        flac = 9,
        mov = 10,
        mkv = 11,
        avi = 12,
        m4v = 13,
        threeGP = 14,
        wav = 15,
        aiff = 16,
        ts = 17,
        hls = 18,
        dash = 19,
        wmv = 20,
        mpeg = 21,
        gif = 22,
        jpeg = 23,
        png = 24,
        pdf = 25,
        zip = 26,
        diskImage = 27,
        other = 28,
    };
    // The short text of a format ("MP4").
    [[nodiscard]] static std::string stringValue(Format format);
    // Format(formatString:): from a file extension or a format name, any case;
    // unknown text gives `unknown`.
    [[nodiscard]] static Format formatFromString(std::string_view text);
    [[nodiscard]] static bool isAudioFormat(Format format);
    [[nodiscard]] static bool isMediaFormat(Format format); // raw 1 to 21

    struct TitleComponent {
        std::string text;
        bool isFormatBadge = false;
        bool operator==(const TitleComponent&) const = default;
    };

    Format format = Format::unknown;
    int width = 0;   // 0 when unknown
    int height = 0;  // 0 when unknown
    int bitrate = 0; // kbit/s, 0 when unknown
    bool isLiveStream = false;
    // Where the media of this quality is fetched from.
    std::optional<foundation::URL> url;

    // The menu title in parts: a badge with the format, then the picture
    // size or bit rate as text.
    [[nodiscard]] std::vector<TitleComponent> titleComponents() const;

    // The engine's order: worse before better (picture area, then bit rate,
    // then video before audio).
    [[nodiscard]] bool operator<(const QZVideoQuality& other) const;

    [[nodiscard]] foundation::Dictionary dictionaryRepresentation() const;
    [[nodiscard]] static std::shared_ptr<QZVideoQuality> fromDictionary(const foundation::Dictionary& d);
};

// A subtitle track's file format: seven fixed ones and one that carries its
// own name.
struct QZSubtitleFormat {
    enum class Kind : std::uint8_t {
        ttml = 0,
        srt = 1,
        tt = 2,
        dfxp = 3,
        ass = 4,
        xml = 5,
        sub = 6,
        named = 7
    };
    Kind kind = Kind::srt;
    std::string name; // for `named`

    [[nodiscard]] std::string stringValue() const;
    [[nodiscard]] std::string fileExtension() const;
    [[nodiscard]] std::string description() const { return stringValue(); }
    bool operator==(const QZSubtitleFormat&) const = default;
};

class QZSubtitleQuality final {
public:
    std::optional<std::string> title;
    QZSubtitleFormat format;
    int sortPriority = 0; // larger first in choice lists
    bool isSelected = false;
    std::optional<foundation::URL> url;

    // The title, or the format's text when there is none.
    [[nodiscard]] std::string menuTitle() const { return title ? *title : format.description(); }
};

struct QZDownloadQualities {
    std::vector<std::shared_ptr<QZVideoQuality>> videoQualities;
    std::vector<std::shared_ptr<QZSubtitleQuality>> subtitleQualities;

    [[nodiscard]] bool isEmpty() const { return videoQualities.empty() && subtitleQualities.empty(); }
    static const QZDownloadQualities& empty();
};
