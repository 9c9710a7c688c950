#pragma once
// The page the support dialog shows instead of its report pages while the
// maker is away: it names the dates and lets the user go on to the pages
// anyway ("Continue"). Applications give the dialog their own subclass
// (marked with HMCustomVacationWarningViewController) through a factory.
#include "interfaces/Hushmark/HMSupportTypes.h"

#include "platform/appkit/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace appkit {
class Button;
class TextField;
} // namespace appkit

// The protocol of an application's vacation page: made from a date range.
class HMCustomVacationWarningViewController {
public:
    virtual ~HMCustomVacationWarningViewController() = default;
};

class HMDefaultVacationWarningViewController : public appkit::ViewController {
public:
    // init(dateRange:nibName:)
    HMDefaultVacationWarningViewController(HMDateRange dateRange,
                                           std::string nibName = "HMDefaultVacationWarningViewController");
    ~HMDefaultVacationWarningViewController() override;

    [[nodiscard]] const HMDateRange& dateRange() const { return _dateRange; }
    [[nodiscard]] const std::string& nibName() const { return _nibName; }
    // "We are away from <first day> to <last day>. ..."
    [[nodiscard]] std::string warningText() const;

    // The Continue button: the dialog goes on to its pages.
    void continueToSupport();
    void setContinueHandler(std::function<void()> handler) { _continue = std::move(handler); }

    std::shared_ptr<appkit::TextField> _textField;
    std::shared_ptr<appkit::Button> _continueButton;

protected:
    void loadView() override;

private:
    HMDateRange _dateRange;
    std::string _nibName;
    std::function<void()> _continue;
};
