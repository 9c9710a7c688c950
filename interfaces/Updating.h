#pragma once
// Updating, the maker's updater: BWUpdateProvider. This header brings in the
// component's headers from interfaces/Updating/.
#include "interfaces/Updating/BWUpdateProvider.h"
