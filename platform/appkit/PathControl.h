#pragma once
// A path control: shows the path of one file or folder. Setting a different
// URL posts urlDidChangeNotification (object: the control), which is how
// observers follow its `url`.
#include "platform/appkit/Control.h"

#include "platform/foundation/URL.h"

#include <optional>

namespace appkit {

class PathControl : public Control {
public:
    static constexpr const char* urlDidChangeNotification = "PathControlURLDidChangeNotification";

    PathControl() = default;
    explicit PathControl(Rect frame) : Control(frame) {}

    [[nodiscard]] const std::optional<foundation::URL>& url() const { return _url; }
    // Posts the change notification when the URL is a different one.
    void setURL(std::optional<foundation::URL> url);

private:
    std::optional<foundation::URL> _url;
};

} // namespace appkit
