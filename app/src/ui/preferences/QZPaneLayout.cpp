/*
 * Places the collected rows in two passes: the first settles widths and row heights, the second
 * goes down from the top, which needs the total height. Coordinates grow upwards, so the first row
 * gets the largest y.
 */
#include "app/src/ui/preferences/QZPaneLayout.h"

#include <algorithm>

void QZPaneLayout::addRow(std::vector<std::shared_ptr<appkit::View>> views, double indent,
                          std::vector<double> widths) {
    _rows.push_back({std::move(views), indent, std::move(widths), 0});
}

std::shared_ptr<appkit::View> QZPaneLayout::finish(std::shared_ptr<appkit::View> container) {
    // Widths first, then the heights they give.
    std::vector<double> heights;
    double total = 2 * _margin;
    for (auto& row : _rows) {
        // A gap row has no views and keeps this height; other rows start at 0.
        double height = row.gap;
        double x = _margin + row.indent;
        for (std::size_t i = 0; i < row.views.size(); ++i) {
            auto& view = row.views[i];
            // Without a given width, a view sharing its row keeps its frame's width, while a lone
            // view fills the row: at width 520, margin 20 and indent 20 it gets 520 - 20 - 40 =
            // 440.
            double width = i < row.widths.size() ? row.widths[i] : 0;
            if (width <= 0) {
                width = view->frame().width() > 0 && row.views.size() > 1 ? view->frame().width()
                                                                          : _width - _margin - x;
            }
            view->setFrame({x, 0, width, view->frame().height() > 0 ? view->frame().height() : 22});
            x += width + kItemSpacing;
            height = std::max(height, view->frame().height());
        }
        heights.push_back(height);
        total += height;
    }
    // On an empty list, the unsigned size() - 1 would wrap to a huge number.
    if (!_rows.empty()) {
        total += kRowSpacing * static_cast<double>(_rows.size() - 1);
    }
    if (!container) {
        container = std::make_shared<appkit::View>();
    }
    container->setFrame({container->frame().origin, {_width, total}});
    double top = total - _margin;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        for (auto& view : _rows[r].views) {
            const double h = view->frame().height();
            // Views shorter than their row sit in its middle.
            view->setFrameOrigin({view->frame().origin.x, top - heights[r] + (heights[r] - h) / 2});
            container->addSubview(view);
        }
        top -= heights[r] + kRowSpacing;
    }
    return container;
}
