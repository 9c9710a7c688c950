#pragma once
// The table of one of the Subtitles & Audio pane's lists: an editable text
// field per row of its array controller (editing changes the row's title),
// the trailing row actions its delegate offers as buttons on each row, and a
// "+" button that adds a row. It shows the controller's content again
// whenever that changes.
#include "app/src/ui/preferences/QZSubtitleLanguage.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TableView.h"
#include "platform/appkit/TextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZSubtitleLanguageTableView;

// NSTableView.RowActionEdge and NSTableViewRowAction, as far as used.
enum class QZTableRowActionEdge { leading, trailing };
struct QZTableRowAction {
    std::string title;
    bool destructive = false;
    std::function<void(QZTableRowAction& action, long row)> handler;
};

class QZSubtitleLanguageTableViewDelegate {
public:
    virtual ~QZSubtitleLanguageTableViewDelegate() = default;
    // tableView(_:rowActionsForRow:edge:)
    virtual std::vector<QZTableRowAction> tableView(QZSubtitleLanguageTableView& tableView, long row,
                                                    QZTableRowActionEdge edge) = 0;
};

class QZSubtitleLanguageTableView final : public appkit::TableView {
public:
    QZSubtitleLanguageTableView(std::shared_ptr<QZSubtitleLanguageArrayController> controller, double width);
    ~QZSubtitleLanguageTableView() override;

    [[nodiscard]] const std::shared_ptr<QZSubtitleLanguageArrayController>& arrayController() const {
        return _controller;
    }
    void setDelegate(std::weak_ptr<QZSubtitleLanguageTableViewDelegate> delegate) {
        _delegate = std::move(delegate);
    }

    // Rebuilds the rows from the controller's content.
    void reloadData();

    // The row's text field and its buttons for the trailing actions (tests
    // and the desktop front reach them here).
    [[nodiscard]] std::shared_ptr<appkit::TextField> fieldAtRow(long row) const;
    [[nodiscard]] std::vector<std::shared_ptr<appkit::Button>> actionButtonsAtRow(long row) const;
    [[nodiscard]] const std::shared_ptr<appkit::Button>& addButton() const { return _addButton; }
    // Swiping a row: the actions the delegate offers for that edge.
    [[nodiscard]] std::vector<QZTableRowAction> rowActions(long row, QZTableRowActionEdge edge);

private:
    struct Row {
        std::shared_ptr<appkit::TextField> field;
        std::vector<std::shared_ptr<appkit::Button>> buttons;
    };
    std::shared_ptr<QZSubtitleLanguageArrayController> _controller;
    std::weak_ptr<QZSubtitleLanguageTableViewDelegate> _delegate;
    double _width;
    std::vector<Row> _rows;
    std::vector<Row> _retiredRows;
    std::shared_ptr<appkit::Button> _addButton;
};
