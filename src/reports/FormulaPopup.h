#pragma once

// FormulaPopUpHandler: the pop-up of a report's information buttons. It
// slides in with the explanation of one value and out again at done, and
// reports the events of that value; the island report and the treasure
// report each hold one.

#include <functional>
#include <string>

#include "data/json/Record.h"
#include "platform/Scheduler.h"
#include "reports/FormulaExplanations.h"

namespace zr {

struct FormulaPopupView {
    bool visible = false;     // formulaPopup
    bool panelShown = false;  // its panel in place (true) or below, over slideSeconds
    double slideSeconds = 0;
    FormulaExplanation content;
    bool operator==(const FormulaPopupView&) const = default;
    ZR_FIELDS(FormulaPopupView, ZR_F(visible), ZR_F(panelShown), ZR_F(slideSeconds),
              ZR_F(content))
};

class FormulaPopUpHandler {
  public:
    static constexpr double kSlideSeconds = 0.3;
    // Reports an event with its info_of property.
    using Track = std::function<void(const std::string& event, const std::string& infoOf)>;

    // `view` is where the pop-up is shown (a part of the report's view);
    // `changed` runs whenever it changes.
    FormulaPopUpHandler(FormulaPopupView& view, IScheduler& scheduler, bool onIslandReport,
                        Track track, std::function<void()> changed);
    ~FormulaPopUpHandler();
    FormulaPopUpHandler(const FormulaPopUpHandler&) = delete;
    FormulaPopUpHandler& operator=(const FormulaPopUpHandler&) = delete;

    void OpenFormulaPopUp(int formulaDecider);
    // The done button (and the back key while the pop-up is up).
    void PressFormulaDone();
    // The report goes: a closing under way is dropped.
    void Leave();

  private:
    FormulaPopupView& view_;
    IScheduler& scheduler_;
    bool onIslandReport_;
    Track track_;
    std::function<void()> changed_;
    TaskId closing_ = kNoTask;
};

}  // namespace zr
