#pragma once
// The bundles of the Hushmark kits, whose resources (pane icons, interface
// files) their classes name.
#include "platform/foundation/Bundle.h"

[[nodiscard]] const foundation::Bundle& hushmarkUIBundle();
