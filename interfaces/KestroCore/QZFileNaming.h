#pragma once
// How the engine names a finished file after the user's file-name template
// (the preference fileNameFormat): the facts about one download that the
// template's tokens stand for, taken when its transfer starts, and the name
// they give once the server has said what the file is called. Engine-private.
#include "interfaces/KestroCore/FileNameTokenizer.h"
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/foundation/Date.h"

#include <functional>
#include <memory>
#include <string>

namespace qznaming {

struct Facts {
    std::string format; // the raw template
    QZDownloader::Metadata metadata;
    std::string downloadID;
    std::string host;
    std::shared_ptr<QZVideoQuality> quality;
    foundation::Date date; // when the download started
};

// The facts of `downloader` now, with the template in the preferences.
[[nodiscard]] Facts factsOf(const QZDownloader& downloader, foundation::Date now);

// What the token stands for; `originalName` is the server's name without
// its extension. Empty when the download does not know.
[[nodiscard]] std::string value(FileNameTokenizer::Tokens token, const Facts& facts,
                                const std::string& originalName);

// The file's name: the template's name and the extension of `serverName`
// (the name the server gave, already one safe component). The download's own
// title, when the user gave one, stands for the title token; otherwise the
// server's name does. A template that leaves nothing gives `serverName`.
[[nodiscard]] std::string fileName(const Facts& facts, const std::string& serverName);

} // namespace qznaming
