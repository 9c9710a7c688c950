/*
 * Converts between stored strings and the shared row objects that a table edits: rows() wraps the
 * strings, setContent() installs them and languages() reads them back. Since the rows are shared,
 * text changed in a row appears in languages() without contentDidChange being called.
 */
#include "app/src/ui/preferences/QZSubtitleLanguage.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/foundation/Bundle.h"

QZSubtitleLanguage::QZSubtitleLanguage()
    : language(QZLocalizationCenter::shared()->localizationIdentifier(foundation::Bundle::main())) {}

void QZSubtitleLanguageArrayController::setContent(Rows rows) {
    _content = std::move(rows);
    if (contentDidChange) {
        contentDidChange();
    }
}

// The callback runs before the row is returned, so listeners see the starting text, not what the
// caller sets afterwards.
std::shared_ptr<QZSubtitleLanguage> QZSubtitleLanguageArrayController::add() {
    auto row = std::make_shared<QZSubtitleLanguage>();
    _content.push_back(row);
    if (contentDidChange) {
        contentDidChange();
    }
    return row;
}

std::vector<std::string> QZSubtitleLanguageArrayController::languages() const {
    std::vector<std::string> out;
    out.reserve(_content.size());
    for (const auto& row : _content) {
        out.push_back(row->language);
    }
    return out;
}

QZSubtitleLanguageArrayController::Rows
QZSubtitleLanguageArrayController::rows(const std::vector<std::string>& languages) {
    Rows out;
    out.reserve(languages.size());
    for (const auto& language : languages) {
        out.push_back(std::make_shared<QZSubtitleLanguage>(language));
    }
    return out;
}
