#pragma once
// The application's holiday page of the support dialog: the kit's default
// page, shown while the maker is away.
#include "interfaces/Hushmark/HMDefaultVacationWarningViewController.h"

class QZVacationWarningViewController final : public HMDefaultVacationWarningViewController,
                                              public HMCustomVacationWarningViewController {
public:
    explicit QZVacationWarningViewController(HMDateRange dateRange);
};
