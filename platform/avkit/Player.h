#pragma once
// A media player for one item at a location (the platform's AVPlayer). Nothing
// is decoded or heard here: the player keeps its item's location, whether it
// plays, and every play and pause it was asked for, in order, so callers can
// be tested on what they asked of it. Main thread only.
#include "platform/foundation/URL.h"

#include <memory>
#include <vector>

namespace avkit {

class Player final {
public:
    enum class Request { play, pause };

    // AVPlayer(url:)
    explicit Player(foundation::URL url) : _url(std::move(url)) {}
    [[nodiscard]] static std::shared_ptr<Player> make(foundation::URL url) {
        return std::make_shared<Player>(std::move(url));
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The location of the current item.
    [[nodiscard]] const foundation::URL& url() const { return _url; }

    void play();
    void pause();
    // 1 while playing, 0 otherwise.
    [[nodiscard]] double rate() const { return _playing ? 1.0 : 0.0; }
    [[nodiscard]] bool isPlaying() const { return _playing; }

    // What was asked, in order.
    [[nodiscard]] const std::vector<Request>& requests() const { return _requests; }

private:
    foundation::URL _url;
    bool _playing = false;
    std::vector<Request> _requests;
};

} // namespace avkit
