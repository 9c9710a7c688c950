/*
 * Logs each request, even a repeated one, and updates playing state.
 */
#include "platform/avkit/Player.h"

namespace avkit {

void Player::play() {
    _requests.push_back(Request::play);
    _playing = true;
}

void Player::pause() {
    _requests.push_back(Request::pause);
    _playing = false;
}

} // namespace avkit
