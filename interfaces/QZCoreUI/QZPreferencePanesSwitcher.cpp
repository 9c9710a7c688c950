/*
 * Builds the sidebar rows once from the sections and swaps the chosen pane's view in beside them.
 * A click only calls _select; the pane changes when show() is called, which marks the rows, swaps
 * the views, sets the size and ends in layout(). Positions are kept as distances from the top and
 * turned into bottom-up coordinates in layout(), so a resize needs no rebuild.
 */
#include "interfaces/QZCoreUI/QZPreferencePanesSwitcher.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZLayoutView.h"

#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"

#include <algorithm>

QZPreferencePanesSwitcher::QZPreferencePanesSwitcher(std::vector<QZPreferencePanesSection> sections,
                                                     std::function<void(const std::string&)> select)
    : _sections(std::move(sections)), _select(std::move(select)) {}

void QZPreferencePanesSwitcher::loadView() {
    auto root = std::make_shared<QZLayoutView>(appkit::Rect{0, 0, kSidebarWidth, 0});
    _sidebar = std::make_shared<appkit::VisualEffectView>();
    _sidebar->setIdentifier("sidebar");
    _sidebar->setMaterial(appkit::VisualEffectMaterial::sidebar);
    root->addSubview(_sidebar);

    // Captured by the row actions and the resize handler. The controller owns those views, so a
    // strong pointer would form a cycle.
    std::weak_ptr<appkit::ViewController> weak = weak_from_this();
    // Running distance from the top. Two rows of an untitled first section land at 8 and 36; a
    // titled section after them has its title at 64 + 12 = 76 and its first row at 104.
    double top = kMargin;
    bool first = true;
    for (const auto& section : _sections) {
        if (!first) {
            top += kSectionGap;
        }
        first = false;
        if (section.title) {
            auto title = appkit::TextField::labelWithString(Localized(*section.title));
            title->setFont(appkit::Font::boldSystemFont(appkit::Font::smallSystemFontSize()));
            title->setTextColor(appkit::Color::secondaryLabelColor());
            _sidebar->addSubview(title);
            _sidebarViews.emplace_back(title, top);
            top += kRowHeight;
        }
        for (const auto& pane : section.panes) {
            if (!pane) {
                continue;
            }
            auto row = appkit::Button::make(pane->paneName(), appkit::ButtonType::pushOnPushOff);
            // This button type flips its own state on every click, even on the row already marked,
            // so the action ends with show() to set the marks right.
            row->setIdentifier(pane->paneIdentifier());
            row->setBordered(false);
            row->setAlignment(appkit::TextAlignment::left);
            if (auto icon = pane->paneIcon()) {
                row->setImageName(*icon);
                row->setImagePosition(appkit::ImagePosition::imageLeft);
            }
            row->setAction("selectPane:", [weak, identifier = pane->paneIdentifier()](appkit::Control&) {
                if (auto self = std::static_pointer_cast<QZPreferencePanesSwitcher>(weak.lock())) {
                    self->_select(identifier);
                    // A pane that refused to be left keeps its row marked.
                    self->show(self->_pane);
                }
            });
            _sidebar->addSubview(row);
            _sidebarViews.emplace_back(row, top);
            _rows.push_back(row);
            top += kRowHeight;
        }
    }
    root->didResize = [weak] {
        if (auto self = std::static_pointer_cast<QZPreferencePanesSwitcher>(weak.lock())) {
            self->layout();
        }
    };
    setView(root);
}

// The last entry's distance plus its own height and the bottom margin: a last row at 104 gives 104
// + 28 + 8 = 140. An empty list gives the two margins, 16.
double QZPreferencePanesSwitcher::_listHeight() const {
    return _sidebarViews.empty() ? 2 * kMargin : _sidebarViews.back().second + kRowHeight + kMargin;
}

std::shared_ptr<appkit::Button> QZPreferencePanesSwitcher::row(const std::string& paneIdentifier) const {
    auto it = std::find_if(_rows.begin(), _rows.end(),
                           [&](const auto& row) { return row->identifier() == paneIdentifier; });
    return it == _rows.end() ? nullptr : *it;
}

// A 400 by 300 pane beside a list 140 high gives 600 by 300. A pane whose view is not loaded
// counts as zero, so asking for the size does not load it.
appkit::Size QZPreferencePanesSwitcher::contentSize() const {
    appkit::Size pane = _pane && _pane->isViewLoaded() ? _pane->view()->frame().size : appkit::Size{};
    return {kSidebarWidth + pane.width, std::max(pane.height, _listHeight())};
}

bool QZPreferencePanesSwitcher::_isShowing() {
    auto* window = isViewLoaded() ? view()->window() : nullptr;
    return window && window->isVisible();
}

void QZPreferencePanesSwitcher::show(const std::shared_ptr<QZPreferencePaneViewController>& pane) {
    // The rows are made in loadView(), so without this the first call would have none to mark.
    loadViewIfNeeded();
    for (const auto& row : _rows) {
        row->setState(pane && row->identifier() == pane->paneIdentifier() ? appkit::ControlStateValue::on
                                                                          : appkit::ControlStateValue::off);
    }
    // Returns only after the marks are set, which lets a call with the same pane repair them
    // without any appear or disappear calls.
    if (pane == _pane) {
        return;
    }
    // Read once before the swap, so the old pane's disappear calls and the new pane's appear calls
    // follow the same answer. While the window is hidden none are sent here; the overrides below
    // pass them on when the window itself appears.
    const bool showing = _isShowing();
    if (_pane) {
        if (showing) {
            _pane->viewWillDisappear();
        }
        _pane->view()->removeFromSuperview();
        if (showing) {
            _pane->viewDidDisappear();
        }
    }
    _pane = pane;
    if (_pane) {
        auto paneView = _pane->view();
        if (showing) {
            _pane->viewWillAppear();
        }
        view()->addSubview(paneView);
        // Places the pane's controller in the responder chain between its view and the container,
        // so it can handle what its views leave unhandled.
        paneView->setNextResponder(_pane.get());
        _pane->setNextResponder(view().get());
    }
    const appkit::Size size = contentSize();
    if (auto* window = view()->window()) {
        window->setContentSize(size);
    } else {
        view()->setFrameSize(size);
    }
    // Needed even when the size stays the same, because the new pane's view has not been placed
    // yet.
    layout();
    if (_pane && showing) {
        _pane->viewDidAppear();
    }
}

void QZPreferencePanesSwitcher::layout() {
    if (!isViewLoaded()) {
        return;
    }
    const appkit::Rect bounds = view()->bounds();
    _sidebar->setFrame({0, 0, kSidebarWidth, bounds.height()});
    for (const auto& [sidebarView, top] : _sidebarViews) {
        // In a view 300 high, a row at distance 8 gets y = 300 - 8 - 28 = 264; its width is 200
        // less both margins, 184.
        sidebarView->setFrame(
            {kMargin, bounds.height() - top - kRowHeight, kSidebarWidth - 2 * kMargin, kRowHeight});
    }
    if (_pane) {
        // At its own size below the window's top; a pane that can grow fills the rest.
        auto paneView = _pane->view();
        appkit::Size size = paneView->frame().size;
        // Cut at 0, so a view narrower than the sidebar cannot give a growing pane a negative
        // width.
        const double width = std::max(0.0, bounds.width() - kSidebarWidth);
        if (_pane->supportsDynamicSize()) {
            size = {width, bounds.height()};
        }
        // The top edges line up: a pane 250 high in a view 300 high sits at y = 50.
        paneView->setFrame({kSidebarWidth, bounds.height() - size.height, size.width, size.height});
    }
}

void QZPreferencePanesSwitcher::viewWillAppear() {
    if (_pane) {
        _pane->viewWillAppear();
    }
}

void QZPreferencePanesSwitcher::viewDidAppear() {
    if (_pane) {
        _pane->viewDidAppear();
    }
}

void QZPreferencePanesSwitcher::viewWillDisappear() {
    if (_pane) {
        _pane->viewWillDisappear();
    }
}

void QZPreferencePanesSwitcher::viewDidDisappear() {
    if (_pane) {
        _pane->viewDidDisappear();
    }
}
