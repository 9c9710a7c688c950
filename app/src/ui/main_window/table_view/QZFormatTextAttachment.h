#pragma once
// A format badge inside a line of text: a short container or codec name
// ("MP4") drawn by its cell (QZFormatTextAttachmentCell). The quality and
// subtitle menus of a tile put badges into their item titles:
//
//   auto badge = std::make_shared<QZFormatTextAttachment>("MP4");
//   badge->setAttachmentCell(std::make_shared<QZFormatTextAttachmentCell>("MP4"));
//
// Made in code only, with init(string:).
#include "app/src/ui/main_window/table_view/QZFormatTextAttachmentCell.h"

#include <memory>
#include <string>

class QZFormatTextAttachment final {
public:
    // init(string:): no data and no type.
    explicit QZFormatTextAttachment(std::string string) : _string(std::move(string)) {}

    [[nodiscard]] const std::string& string() const { return _string; }

    [[nodiscard]] const std::shared_ptr<QZFormatTextAttachmentCell>& attachmentCell() const { return _cell; }
    void setAttachmentCell(std::shared_ptr<QZFormatTextAttachmentCell> cell) { _cell = std::move(cell); }

    // The room the badge takes in the line: its cell's size (none without a cell).
    [[nodiscard]] appkit::Size size() const { return _cell ? _cell->cellSize() : appkit::Size{}; }

private:
    std::string _string;
    std::shared_ptr<QZFormatTextAttachmentCell> _cell;
};
