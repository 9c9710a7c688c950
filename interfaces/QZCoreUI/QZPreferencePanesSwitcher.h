#pragma once
// The settings window's content: the panes listed down a sidebar, section by
// section in their order (a titled section under its title), and the selected
// pane beside it at its own size. A click on a pane's row asks the window's
// controller to switch to it; the controller says which pane shows
// (show()). The shown pane gets the appear and disappear calls a window's
// content controller gets, also when it is swapped while the window is open.
#include "interfaces/QZCoreUI/QZPreferencePanesSection.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/ViewController.h"
#include "platform/appkit/VisualEffectView.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QZPreferencePanesSwitcher final : public appkit::ViewController {
public:
    static constexpr double kSidebarWidth = 200;
    static constexpr double kRowHeight = 28;
    static constexpr double kSectionGap = 12;
    static constexpr double kMargin = 8;

    // `select` is asked with a pane's identifier when its row is clicked.
    QZPreferencePanesSwitcher(std::vector<QZPreferencePanesSection> sections,
                              std::function<void(const std::string& paneIdentifier)> select);

    // Shows `pane` beside the list and marks its row; the window takes the
    // size both need.
    void show(const std::shared_ptr<QZPreferencePaneViewController>& pane);
    [[nodiscard]] const std::shared_ptr<QZPreferencePaneViewController>& shownPane() const { return _pane; }
    // The row of the pane with the identifier, or null.
    [[nodiscard]] std::shared_ptr<appkit::Button> row(const std::string& paneIdentifier) const;
    // The content size for the shown pane: the list's width plus the pane's,
    // and the taller of the two.
    [[nodiscard]] appkit::Size contentSize() const;
    // Places the list and the pane for the view's size.
    void layout();

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;

private:
    [[nodiscard]] double _listHeight() const;
    [[nodiscard]] bool _isShowing();

    std::vector<QZPreferencePanesSection> _sections;
    std::function<void(const std::string&)> _select;
    std::shared_ptr<appkit::VisualEffectView> _sidebar;
    // Each section's title (when it has one) and rows, top to bottom, with
    // the distance of each from the list's top.
    std::vector<std::pair<std::shared_ptr<appkit::View>, double>> _sidebarViews;
    std::vector<std::shared_ptr<appkit::Button>> _rows;
    std::shared_ptr<QZPreferencePaneViewController> _pane;
};
