/*
 * Passes the date range and this class's name to the kit's default page.
 */
#include "app/src/ui/support/QZVacationWarningViewController.h"

QZVacationWarningViewController::QZVacationWarningViewController(HMDateRange dateRange)
    : HMDefaultVacationWarningViewController(dateRange, "QZVacationWarningViewController") {}
