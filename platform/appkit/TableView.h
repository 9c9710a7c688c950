#pragma once
// A table view, as far as its container views need it: rows of one height
// and the height the table needs to show them all. There are no cells or
// columns here.
#include "platform/appkit/Control.h"

namespace appkit {

class TableView : public Control {
public:
    TableView() = default;
    explicit TableView(Rect frame) : Control(frame) {}

    [[nodiscard]] long numberOfRows() const { return _rows; }
    void setNumberOfRows(long rows) { _rows = rows < 0 ? 0 : rows; }
    [[nodiscard]] double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height) { _rowHeight = height; }
    [[nodiscard]] double intercellSpacingHeight() const { return _spacing; }
    void setIntercellSpacingHeight(double spacing) { _spacing = spacing; }
    // fittingSize: the frame's width, and every row with its spacing.
    [[nodiscard]] Size fittingSize() const {
        return {frame().width(), static_cast<double>(_rows) * (_rowHeight + _spacing)};
    }

private:
    long _rows = 0;
    double _rowHeight = 17;
    double _spacing = 2;
};

} // namespace appkit
