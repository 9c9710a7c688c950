/*
 * Draws one text field per title and rebuilds all of them whenever the array controller reports a
 * change. Typing writes straight into the row object, while adding a row goes through the
 * controller and comes back as reloadData(). The delegate is asked for each row's actions during
 * that rebuild, so setting a delegate alone changes no row already shown.
 */
#include "app/src/ui/preferences/QZSubtitleLanguageTableView.h"

namespace {

constexpr double kRowHeight = 24;
constexpr double kButtonWidth = 80;

} // namespace

QZSubtitleLanguageTableView::QZSubtitleLanguageTableView(
    std::shared_ptr<QZSubtitleLanguageArrayController> controller, double width)
    : appkit::TableView(appkit::Rect{0, 0, width, kRowHeight}), _controller(std::move(controller)),
      _width(width) {
    setRowHeight(kRowHeight - 2);
    _addButton = appkit::Button::make("+");
    _addButton->setAccessibilityLabel("Add");
    // The callback holds a plain pointer to this table, so the destructor must clear it: the
    // shared controller may live longer. A controller has one callback, so it can serve only one
    // table.
    _controller->contentDidChange = [this] { reloadData(); };
    _addButton->setAction("add:", [this](appkit::Control&) { _controller->add(); });
    reloadData();
}

QZSubtitleLanguageTableView::~QZSubtitleLanguageTableView() {
    _controller->contentDidChange = nullptr;
}

std::vector<QZTableRowAction> QZSubtitleLanguageTableView::rowActions(long row, QZTableRowActionEdge edge) {
    auto delegate = _delegate.lock();
    return delegate ? delegate->tableView(*this, row, edge) : std::vector<QZTableRowAction>{};
}

void QZSubtitleLanguageTableView::reloadData() {
    for (auto& row : _rows) {
        row.field->removeFromSuperview();
        for (auto& button : row.buttons) {
            button->removeFromSuperview();
        }
    }
    // A row's own button may be what asked for the reload: its views live
    // until the next one.
    _retiredRows = std::move(_rows);
    // A moved-from vector has no guaranteed content, so empty it before rows are added again.
    _rows.clear();
    const auto& content = _controller->arrangedObjects();
    setNumberOfRows(static_cast<long>(content.size()));
    // One extra row at the bottom holds the "+" button. Three titles give 4 * 24 = 96, with rows
    // at y = 72, 48 and 24 and the button at 0.
    const double height = kRowHeight * static_cast<double>(content.size() + 1);
    setFrameSize({_width, height});
    double top = height;
    for (std::size_t i = 0; i < content.size(); ++i) {
        top -= kRowHeight;
        Row row;
        row.field = appkit::TextField::textFieldWithString(content[i]->language);
        row.field->setFrame({0, top, _width - kButtonWidth - 8, kRowHeight - 2});
        // Held weakly, so a field that outlives its row edits nothing. The edit does not notify
        // the controller, which would rebuild the field being typed in.
        std::weak_ptr<QZSubtitleLanguage> language = content[i];
        row.field->setAction("editTitle:", [language](appkit::Control& sender) {
            if (auto target = language.lock()) {
                target->language = sender.stringValue();
            }
        });
        addSubview(row.field);
        // The index stays right because each change of content through the controller rebuilds the
        // buttons.
        const long index = static_cast<long>(i);
        for (auto& action : rowActions(index, QZTableRowActionEdge::trailing)) {
            auto button = appkit::Button::make(action.title);
            button->setHasDestructiveAction(action.destructive);
            button->setFrame({_width - kButtonWidth, top, kButtonWidth, kRowHeight - 2});
            // The action is copied, as the list it comes from ends with the loop; mutable lets the
            // handler take that copy by reference.
            button->setAction("rowAction:", [this, action, index](appkit::Control&) mutable {
                if (action.handler) {
                    action.handler(action, index);
                }
            });
            addSubview(button);
            row.buttons.push_back(button);
        }
        _rows.push_back(std::move(row));
    }
    _addButton->setFrame({0, 0, 28, kRowHeight - 2});
    if (_addButton->superview() != this) {
        addSubview(_addButton);
    }
}

std::shared_ptr<appkit::TextField> QZSubtitleLanguageTableView::fieldAtRow(long row) const {
    return row >= 0 && row < static_cast<long>(_rows.size()) ? _rows[static_cast<std::size_t>(row)].field
                                                             : nullptr;
}

std::vector<std::shared_ptr<appkit::Button>> QZSubtitleLanguageTableView::actionButtonsAtRow(long row) const {
    return row >= 0 && row < static_cast<long>(_rows.size()) ? _rows[static_cast<std::size_t>(row)].buttons
                                                             : std::vector<std::shared_ptr<appkit::Button>>{};
}
