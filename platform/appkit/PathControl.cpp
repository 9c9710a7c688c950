/*
 * Stores a changed URL before posting the notification, so observers that read url() already see
 * the new value.
 */
#include "platform/appkit/PathControl.h"

#include "platform/foundation/NotificationCenter.h"

namespace appkit {

void PathControl::setURL(std::optional<foundation::URL> url) {
    if (url == _url) {
        return;
    }
    _url = std::move(url);
    setNeedsDisplay();
    foundation::NotificationCenter::defaultCenter().post(urlDidChangeNotification, this);
}

} // namespace appkit
