#include "interfaces/KestroCore/FileNameTokenizer.h"

#include "interfaces/QZCore/Localized.h"

namespace {

struct TokenText {
    std::string_view raw;
    const char* title;
};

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
            auto end = format.find("__>", i + 3);
            if (end != std::string_view::npos) {
                auto candidate = format.substr(i, end + 3 - i);
                if (auto t = token(candidate)) {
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
