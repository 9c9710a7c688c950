/*
 * Turns on compact metrics after loading, but only where the tile appearance uses glass.
 */
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItemPopUpButton.h"

#include "app/src/ui/main_window/table_view/QZTileAppearance.h"

void QZDownloadCollectionViewItemPopUpButton::awakeFromNib() {
    if (QZTileAppearance::usesGlass()) {
        _prefersCompactMetrics = true;
    }
}
