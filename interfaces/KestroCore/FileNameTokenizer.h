#pragma once
// The placeholders of the file-name template (the preference fileNameFormat):
// each token is written "<__name__>" in the template and stands for a piece
// of the download's metadata when the engine names a file.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct FileNameTokenizer {
    enum class Tokens : std::uint8_t {
        authors = 0,
        downloadID = 1,
        duration = 2,
        originalName = 3,
        playlistCount = 4,
        playlistInfoFull = 5,
        playlistIndex = 6,
        playlistTitle = 7,
        renditionResolution = 8,
        showName = 9,
        site = 10,
        timestamp = 11,
        title = 12,
        uploadDate = 13,
    };

    // The fourteen tokens in their order.
    static constexpr std::array<Tokens, 14> allCases = {
        Tokens::authors,       Tokens::downloadID,    Tokens::duration,
        Tokens::originalName,  Tokens::playlistCount, Tokens::playlistInfoFull,
        Tokens::playlistIndex, Tokens::playlistTitle, Tokens::renditionResolution,
        Tokens::showName,      Tokens::site,          Tokens::timestamp,
        Tokens::title,         Tokens::uploadDate,
    };

    // The raw text, e.g. "<__title__>".
    [[nodiscard]] static std::string_view rawValue(Tokens token);
    [[nodiscard]] static std::optional<Tokens> token(std::string_view rawValue);
    // The title shown on token labels and in menus, e.g. "Title".
    [[nodiscard]] static std::string localizedName(Tokens token);

    // The template with every token replaced by `value(token)`; text that only
    // looks like a token stays as written.
    [[nodiscard]] static std::string fileName(std::string_view format,
                                              const std::function<std::string(Tokens)>& value);

    // Whether the template tells files apart: it holds the title token or the
    // original-name token.
    [[nodiscard]] static bool isValidFormat(std::string_view format);

    // The name (without extension) the template gives a file whose tokens
    // stand for `value(token)`. Values come from a download's metadata, so
    // each one is made safe inside one file name first: path separators
    // become "-", control characters and line breaks go. A token with no
    // value is left out together with the separator text before it (after
    // it, for a leading token), so "<__playlist_info_full__> - <__title__>"
    // outside a playlist is the title alone; spaces and separators at either
    // end go. Empty when nothing is left.
    [[nodiscard]] static std::string safeFileName(std::string_view format,
                                                  const std::function<std::string(Tokens)>& value);
};
