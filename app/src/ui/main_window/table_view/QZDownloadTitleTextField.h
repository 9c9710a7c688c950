#pragma once
// The title of a download tile, also used by the history window's tiles. It
// takes clicks only when it has a double-click action: without one (the
// history tiles) every click falls through to the tile underneath, and with
// one (the download tile's rename) a double click sends that action to the
// field's target while single clicks do nothing.
#include "platform/appkit/TextField.h"

#include <optional>
#include <string>

class QZDownloadTitleTextField final : public appkit::TextField {
public:
    // A double-click action: a stable name ("renameDownload:") and what it runs.
    struct DoubleAction {
        std::string name;
        Action action;
    };

    QZDownloadTitleTextField();
    explicit QZDownloadTitleTextField(appkit::Rect frame);

    [[nodiscard]] const std::optional<DoubleAction>& doubleAction() const { return _doubleAction; }
    void setDoubleAction(std::optional<DoubleAction> action) { _doubleAction = std::move(action); }

    // No view without a double action, so the click reaches the view below.
    [[nodiscard]] appkit::View* hitTest(appkit::Point point) override;
    // A double click sends the double action; nothing else happens on a
    // mouse-up (the platform's handler is not called).
    void mouseUp(const appkit::Event& event) override;

private:
    std::optional<DoubleAction> _doubleAction;
};
