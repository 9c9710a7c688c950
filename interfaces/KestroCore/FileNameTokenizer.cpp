/*
 * Expands a file-name template by swapping its tokens for values fetched through a callback. One
 * table, indexed by the enum's number, ties each token to its raw text and its title, and lookups
 * in both directions read it. fileName substitutes in a single pass and leaves values as they
 * come, while safeFileName first splits the template into pieces so that an empty value can take a
 * neighbouring separator along. The code keeps no state between calls.
 */
#include "interfaces/KestroCore/FileNameTokenizer.h"

#include "interfaces/QZCore/Localized.h"

#include <vector>

namespace {

struct TokenText {
    std::string_view raw;
    const char* title;
};

// Row n belongs to the token whose enum value is n, so the rows must stay in enum order; the check
// below compares the counts, not the order.
constexpr TokenText kTokens[] = {
    {"<__authors__>", "Authors"},
    {"<__download_id__>", "Download ID"},
    {"<__duration__>", "Duration"},
    {"<__original_name__>", "Original Name"},
    {"<__playlist_count__>", "Playlist Count"},
    {"<__playlist_info_full__>", "Playlist Info"},
    {"<__playlist_index__>", "Playlist Index"},
    {"<__playlist_title__>", "Playlist Title"},
    {"<__rendition_resolution__>", "Resolution"},
    {"<__show_name__>", "Show Name"},
    {"<__site__>", "Site"},
    {"<__timestamp__>", "Timestamp"},
    {"<__title__>", "Title"},
    {"<__upload_date__>", "Upload Date"},
};

static_assert(std::size(kTokens) == FileNameTokenizer::allCases.size());

} // namespace

std::string_view FileNameTokenizer::rawValue(Tokens token) {
    return kTokens[static_cast<std::size_t>(token)].raw;
}

std::optional<FileNameTokenizer::Tokens> FileNameTokenizer::token(std::string_view rawValue) {
    for (auto candidate : allCases) {
        if (kTokens[static_cast<std::size_t>(candidate)].raw == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::string FileNameTokenizer::localizedName(Tokens token) {
    return Localized(kTokens[static_cast<std::size_t>(token)].title);
}

std::string FileNameTokenizer::fileName(std::string_view format,
                                        const std::function<std::string(Tokens)>& value) {
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        if (format.compare(i, 3, "<__") == 0) {
            // Searching from i + 3 keeps the closing mark from sharing underscores with the
            // opening one, so "<__>" is plain text.
            auto end = format.find("__>", i + 3);
            if (end != std::string_view::npos) {
                auto candidate = format.substr(i, end + 3 - i);
                if (auto t = token(candidate)) {
                    // The value is not scanned again: a title that itself contains "<__site__>"
                    // appears literally.
                    out += value(*t);
                    i = end + 3;
                    continue;
                }
            }
        }
        out.push_back(format[i]);
        ++i;
    }
    return out;
}

bool FileNameTokenizer::isValidFormat(std::string_view format) {
    return format.find(rawValue(Tokens::title)) != std::string_view::npos ||
           format.find(rawValue(Tokens::originalName)) != std::string_view::npos;
}

namespace {

// Text between tokens that only joins them (" - ", "_", ", ").
bool isSeparator(std::string_view text) {
    // Empty text counts as a separator too, which safeFileName meets when two tokens touch.
    return text.find_first_not_of(" -_.,;|+~") == std::string_view::npos;
}

// One value as text inside a single file name.
std::string component(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Without the unsigned type, UTF-8 bytes from 0x80 up could be negative and fall under the
        // < 0x20 test, losing accented letters.
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '/' || c == '\\') {
            out.push_back('-');
        } else if (c == '\n' || c == '\r' || c == '\t') {
            out.push_back(' ');
        } else if (c < 0x20 || c == 0x7f) {
            continue;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" -_.,;|+~");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" -_.,;|+~");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string FileNameTokenizer::safeFileName(std::string_view format,
                                            const std::function<std::string(Tokens)>& value) {
    // The template as literal pieces and expanded tokens, in order.
    struct Piece {
        std::string text;
        bool isToken = false;
    };
    std::vector<Piece> pieces;
    auto literal = [&](std::string_view text) {
        // Neighbouring literals are merged, so isSeparator judges the whole text between two
        // tokens; a literal piece, perhaps empty, stands before each token.
        if (pieces.empty() || pieces.back().isToken) {
            pieces.push_back({std::string(text), false});
        } else {
            pieces.back().text += text;
        }
    };
    std::size_t i = 0;
    while (i < format.size()) {
        const auto start = format.find("<__", i);
        if (start == std::string_view::npos) {
            literal(format.substr(i));
            break;
        }
        const auto end = format.find("__>", start + 3);
        const auto candidate = end == std::string_view::npos ? std::optional<Tokens>()
                                                             : token(format.substr(start, end + 3 - start));
        if (!candidate) {
            // Only the text up to and including "<__" is consumed: in "<__x<__title__>" the first
            // mark fails, and the search from index 3 still finds the title token at 4.
            literal(format.substr(i, start + 3 - i));
            i = start + 3;
            continue;
        }
        literal(format.substr(i, start - i));
        pieces.push_back({component(value(*candidate)), true});
        i = end + 3;
    }

    std::string out;
    bool pendingDrop = false;    // a leading token had no value: its separator after it goes
    std::size_t lastLiteral = 0; // the length of the literal just appended
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const auto& piece = pieces[p];
        if (piece.isToken) {
            if (!piece.text.empty()) {
                out += piece.text;
                lastLiteral = 0;
                continue;
            }
            // The separator before it goes with it; with nothing before it,
            // the one after it does.
            if (p > 0 && isSeparator(pieces[p - 1].text)) {
                // With "Song" and " - " already in out, the size is 7 and lastLiteral is 3, so an
                // empty token cuts it back to 4.
                out.resize(out.size() - lastLiteral);
            }
            lastLiteral = 0;
            if (trimmed(out).empty()) {
                pendingDrop = true;
            }
            continue;
        }
        if (pendingDrop && isSeparator(piece.text)) {
            pendingDrop = false;
            // Resetting to 0 matters when the next token is empty as well: the piece before it is
            // this dropped separator, which was not added to out, so nothing may be cut.
            lastLiteral = 0;
            continue;
        }
        pendingDrop = false;
        out += piece.text;
        lastLiteral = piece.text.size();
    }
    return std::string(trimmed(out));
}
