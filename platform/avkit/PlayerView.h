#pragma once
// The view that shows a player's picture with the platform's playback
// controls (the platform's AVPlayerView). It holds its player; removing the
// player (setting none) leaves the view empty. Nothing is drawn here.
#include "platform/avkit/Player.h"

#include "platform/appkit/View.h"

#include <memory>

namespace avkit {

enum class PlayerViewControlsStyle { none, inlineControls, floating, minimal };

class PlayerView : public appkit::View {
public:
    PlayerView() = default;
    explicit PlayerView(appkit::Rect frame) : appkit::View(frame) {}

    [[nodiscard]] const std::shared_ptr<Player>& player() const { return _player; }
    void setPlayer(std::shared_ptr<Player> player) { _player = std::move(player); }

    [[nodiscard]] PlayerViewControlsStyle controlsStyle() const { return _controlsStyle; }
    void setControlsStyle(PlayerViewControlsStyle style) { _controlsStyle = style; }

private:
    std::shared_ptr<Player> _player;
    PlayerViewControlsStyle _controlsStyle = PlayerViewControlsStyle::inlineControls;
};

} // namespace avkit
