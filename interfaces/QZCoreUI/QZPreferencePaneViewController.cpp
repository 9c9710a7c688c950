/*
 * Supplies a pane's defaults: the nib name is both title and identifier, and there is no icon. A
 * null bundle becomes the main one; the bundle is not owned and must outlive the pane.
 */
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

QZPreferencePaneViewController::QZPreferencePaneViewController(std::string nibName,
                                                               const foundation::Bundle* bundle)
    : _nibName(std::move(nibName)), _bundle(bundle ? bundle : &foundation::Bundle::main()) {}

QZPreferencePaneViewController::~QZPreferencePaneViewController() = default;

std::string QZPreferencePaneViewController::paneName() const {
    return _nibName;
}

std::optional<std::string> QZPreferencePaneViewController::paneIcon() const {
    return std::nullopt;
}

std::string QZPreferencePaneViewController::paneIdentifier() const {
    return _nibName;
}
