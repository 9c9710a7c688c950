#pragma once
// What a drop target learns about a drag in progress.
#include "platform/appkit/Geometry.h"

#include <cstdint>

namespace appkit {

class Pasteboard;

// The platform's drag operation bits.
enum class DragOperation : std::uint32_t {
    none = 0,
    copy = 1,
    link = 2,
    generic = 4,
    privateOp = 8,
    move = 16,
    deleteOp = 32
};

struct DraggingInfo {
    Pasteboard& draggingPasteboard;
    Point draggingLocation; // in window coordinates
    DragOperation sourceOperationMask = DragOperation::copy;
};

} // namespace appkit
