#pragma once
// QZAboutWindow, the maker's About window: QZAboutWindowController and its
// delegate protocol. This header brings in interfaces/QZAboutWindow/.
#include "interfaces/QZAboutWindow/QZAboutWindowController.h"
