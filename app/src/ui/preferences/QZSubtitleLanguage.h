#pragma once
// The rows of the Subtitles & Audio pane's two lists: one title each, for
// the engine's automatic choice of subtitle and audio tracks, held by an
// array controller that a table shows and edits (add a row, change its text,
// remove it). Nothing here sorts: the content's order is the stored order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZSubtitleLanguage final {
public:
    // A new row (as the table's add button makes one) starts with the
    // application's localisation identifier ("en").
    QZSubtitleLanguage();
    explicit QZSubtitleLanguage(std::string language) : language(std::move(language)) {}

    std::string language;
};

class QZSubtitleLanguageArrayController final {
public:
    using Rows = std::vector<std::shared_ptr<QZSubtitleLanguage>>;

    [[nodiscard]] const Rows& content() const { return _content; }
    // arrangedObjects: the content in order (nothing filters or sorts).
    [[nodiscard]] const Rows& arrangedObjects() const { return _content; }
    void setContent(Rows rows);
    // add(_:): appends a new row.
    std::shared_ptr<QZSubtitleLanguage> add();
    [[nodiscard]] std::vector<std::string> languages() const;
    [[nodiscard]] static Rows rows(const std::vector<std::string>& languages);

    // Told after the content was replaced or a row was added.
    std::function<void()> contentDidChange;

private:
    Rows _content;
};
