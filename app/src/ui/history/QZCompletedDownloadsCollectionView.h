#pragma once
// The history window's grid: a queue collection view (so dropped links are
// queued like on the queue window) whose delete keys remove the selected
// records: Command-Delete on key down, Forward Delete on key up. Every other
// key goes to the inherited handling.
//
// It also keeps the anchor of Shift-click ranges: the tile clicked last.
#include "app/src/ui/main_window/QZCollectionView.h"

#include <memory>
#include <optional>

class QZHistoryWindowController;

class QZCompletedDownloadsCollectionView final : public QZCollectionView {
public:
    QZCompletedDownloadsCollectionView() = default;
    explicit QZCompletedDownloadsCollectionView(appkit::Rect frame) : QZCollectionView(frame) {}

    // The window controller (weak).
    std::weak_ptr<QZHistoryWindowController> controller;

    // Takes the keyboard so the delete keys reach it.
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
    void keyDown(const appkit::Event& event) override;
    void keyUp(const appkit::Event& event) override;

    // The index path Shift-click ranges start from: the tile clicked last.
    [[nodiscard]] const std::optional<appkit::IndexPath>& selectionAnchor() const { return _anchor; }
    void setSelectionAnchor(std::optional<appkit::IndexPath> anchor) { _anchor = anchor; }

private:
    bool _removeSelection();

    std::optional<appkit::IndexPath> _anchor;
};
