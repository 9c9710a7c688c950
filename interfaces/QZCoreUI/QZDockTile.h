#pragma once
// The application's Dock tile. There is no Dock here: the tile keeps what it
// would show (a custom content image in place of the application icon, a
// badge text), counts its redraws and tells the application's display that
// it changed, so a terminal front or a test can show or check it.
#include "interfaces/QZCoreUI/QZDrawnImage.h"

#include "platform/appkit/Geometry.h"

#include <memory>
#include <string>

class QZDockTile final {
public:
    static QZDockTile& shared();
    static void resetSharedForTesting();

    // The tile's size in points.
    [[nodiscard]] appkit::Size size() const { return {128, 128}; }

    // Null: the tile shows the application icon.
    [[nodiscard]] const std::shared_ptr<QZDrawnImage>& contentImage() const { return _contentImage; }
    void setContentImage(std::shared_ptr<QZDrawnImage> image) { _contentImage = std::move(image); }
    [[nodiscard]] const std::string& badgeLabel() const { return _badgeLabel; }
    void setBadgeLabel(std::string label);

    // Redraws the tile.
    void display();
    [[nodiscard]] int displayCount() const { return _displayCount; }

private:
    std::shared_ptr<QZDrawnImage> _contentImage;
    std::string _badgeLabel;
    int _displayCount = 0;
};
