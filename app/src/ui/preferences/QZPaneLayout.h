#pragma once
// Lays a settings pane's controls out from the top down, one row at a time,
// the way the panes' interface files would: rows keep the height of their
// tallest view, views on a row go left to right with a small gap. finish()
// makes the container of the computed height and places every view.
//
//     QZPaneLayout layout(480);
//     layout.add(appkit::Button::checkbox("Start downloads automatically"));
//     layout.addRow({label, field}, 20);
//     setView(layout.finish());
#include "platform/appkit/View.h"

#include <memory>
#include <vector>

class QZPaneLayout final {
public:
    static constexpr double kMargin = 20;
    static constexpr double kRowSpacing = 8;
    static constexpr double kItemSpacing = 8;

    explicit QZPaneLayout(double width, double margin = kMargin) : _width(width), _margin(margin) {}

    // A view on a row of its own, `indent` points in; a width of 0 fills the row.
    template <class V> std::shared_ptr<V> add(std::shared_ptr<V> view, double indent = 0, double width = 0) {
        addRow({view}, indent, {width});
        return view;
    }
    // Views on one row, left to right, with their own widths (0: the frame's).
    void addRow(std::vector<std::shared_ptr<appkit::View>> views, double indent = 0,
                std::vector<double> widths = {});
    void addGap(double height) { _rows.push_back({{}, 0, {}, height}); }

    // The container (a plain view unless one is given) with every view placed.
    std::shared_ptr<appkit::View> finish(std::shared_ptr<appkit::View> container = nullptr);

private:
    struct Row {
        std::vector<std::shared_ptr<appkit::View>> views;
        double indent = 0;
        std::vector<double> widths;
        double gap = 0;
    };
    double _width;
    double _margin;
    std::vector<Row> _rows;
};
