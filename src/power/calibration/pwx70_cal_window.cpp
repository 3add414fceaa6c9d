// The PWX70 calibration window: layout, the loop (averaging, erase caption, store
// pacing, ranges, actions) and the closing.
#include "power/calibration/pwx70_cal_window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/log.h"
#include "links/dmm_state.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "platform/ui_extras.h"
#include "power/calibration/pwx70_cal_ids.h"
#include "power/calibration/pwx_cal_record.h"
#include "power/calibration/pwx_cal_state.h"
#include "power/pwx_adc_sums.h"
#include "power/pwx_ranges.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace {

constexpr int64_t kWindow = kPwxSettingsWindow;
constexpr int kColumn = 72, kRow = 24, kLeft = 10, kHigh = 20;
constexpr int kWidth = 740, kHeight = 960;
constexpr int64_t kAveragePeriodMs = 1000;
constexpr int64_t kEraseCaptionMs = 1000;
// 0x00BBGGRR
constexpr int64_t kYellow = 0x00FFFF;
constexpr int64_t kLightYellow = 0xB4FFFF;

Pwx70CalSession gSession;

int X(int column) { return kLeft + kColumn * column; }
int Y(int row) { return kRow * row; }
int Width(int span) { return kColumn * span; }

int64_t Number(int64_t fixed) { return fixed > 0 ? fixed : plat::kNewNumber; }

void Label(int column, int row, int span, const std::string& text, unsigned flags = plat::kTextRight) {
  plat::TextGadget(kWindow, plat::kNewNumber, X(column), Y(row), Width(span), kHigh, text, flags);
}

void Button(int64_t number, int column, int row, int span, const std::string& text, int high = kHigh) {
  plat::ButtonGadget(kWindow, Number(number), X(column), Y(row), Width(span), high, text);
}

void Field(int64_t number, int column, int row, const std::string& text) {
  plat::StringGadget(kWindow, number, X(column), Y(row), Width(1), kHigh, text, plat::kStringRight);
}

void Banner(int row, const std::string& text) {
  const int64_t g = plat::TextGadget(kWindow, plat::kNewNumber, kLeft, Y(row), Width(10), kHigh, text,
                                     plat::kTextCenter);
  plat::SetGadgetColour(g, plat::kColourBack, kYellow);
}

void Heads(int row) {
  const char* heads[] = {"", "Set Range", "Read DMM", "DMM Value", "Calibrate", "ADC Value"};
  for (int c = 0; c < 6; ++c) Label(c, row, 1, heads[c], plat::kTextCenter);
}

// A channel's table from `row`: the heads, the live average, then the plus and minus
// row of each range; `step` numbers the first row's label. Returns the next row.
int Table(int row, int step, const Pwx70CalChannelIds& ids, const Pwx70CalChannelFacts& facts) {
  Heads(row++);
  const int64_t live = plat::TextGadget(kWindow, ids.live, X(5), Y(row), Width(1), kHigh, "0", plat::kTextCenter);
  plat::SetGadgetColour(live, plat::kColourBack, kLightYellow);
  ++row;
  for (int i = 0; i < kPwxCalRanges; ++i) {
    Button(ids.setRange + i, 1, row, 1, facts.setCaption[i], 2 * kHigh);
    for (const bool plus : {true, false}) {
      const std::string point = std::string(plus ? "+" : "-") + facts.point[i];
      Label(0, row, 1, std::to_string(step++) + ". " + point + " ->");
      Button((plus ? ids.plusRead : ids.minusRead) + i, 2, row, 1, "Read DMM");
      Field((plus ? ids.plusRef : ids.minusRef) + i, 3, row,
            plus ? std::string(facts.plusRef[i]) : "-" + std::string(facts.plusRef[i]));
      Button((plus ? ids.plusCal : ids.minusCal) + i, 4, row, 1, "Cal " + point);
      Field((plus ? ids.plusAdc : ids.minusAdc) + i, 5, row, "0");
      ++row;
    }
  }
  return row;
}

void Build() {
  gSession = Pwx70CalSession{};
  const int64_t top = plat::TextGadget(kWindow, plat::kNewNumber, kLeft, Y(0), Width(10), kHigh,
                                       "PWX70 Two-Point Calibration -- select range, apply reference, enter or "
                                       "read DMM value, click Cal to capture ADC reading",
                                       plat::kTextCenter);
  plat::SetGadgetColour(top, plat::kColourBack, kYellow);
  Label(0, 1, 2, "1. Load Cal. File->");
  Button(kPwx70CalLoadButton, 2, 1, 2, "LOAD Cal.");
  Banner(2, "Calibrate Voltage ADC Ranges");
  int row = Table(3, 2, kPwx70CalVoltageIds, kPwx70CalVoltageFacts);
  Banner(row++, "Calibrate Current ADC Ranges");
  row = Table(row, 14, kPwx70CalCurrentIds, kPwx70CalCurrentFacts);
  ++row;   // one empty row
  Banner(row++, "DMM Connection");
  PWX_CreateDmmPanel(&gSession.dmm, kLeft, Y(row++), kColumn, kHigh);
  if (DmmConnection != 0) plat::SetGadgetText(gSession.dmm.connect, "Connected");
  PWX_CreateCalIdFields(kLeft, Y(row), kColumn, kHigh);
  row += 2;
  Label(0, row, 2, "26. File Ops ->");
  Button(kPwx70CalCreateButton, 2, row, 2, "CREATE Cal. File");
  Button(kPwx70CalEraseButton, 4, row, 2, "ERASE device Cal.");
  Button(kPwx70CalStoreButton, 6, row, 2, "STORE Cal.");
  gSession.progress = plat::ProgressBarGadget(kWindow, plat::kNewNumber, X(6), Y(row + 1), Width(2), kHigh, 0,
                                              kPwxRecordBytes);
  plat::HideGadget(gSession.progress, true);
}

void ShowAverages() {
  plat::SetGadgetText(kPwx70CalVoltageIds.live, std::to_string(static_cast<int64_t>(std::trunc(PWX_VoltageAdc))));
  plat::SetGadgetText(kPwx70CalCurrentIds.live,
                      std::to_string(static_cast<int64_t>(std::trunc(PWX_CurrentAdcAverage))));
}

// A close request while a store runs: true when the user still wants to close.
bool ConfirmClose() {
  if (CalWritePending != 1) return true;
  const std::string text = "The calibration is being stored in the instrument (byte " +
                           std::to_string(CalStoreProgress) +
                           " of 512). Stopping now leaves the record unfinished; it is not committed and the "
                           "instrument keeps its previous calibration.\r\nClose the window anyway?";
  return plat::MessageBox("Store running", text, plat::MessageIcon::Warning, plat::MessageButtons::YesNo) ==
         plat::kAnswerYes;
}

void LinkLost() {
  if (CalWritePending != 1) return;
  const std::string at = std::to_string(CalStoreProgress);
  PWX70_CutCalStore(&gSession);
  ALL_Report("Error", "Calibration",
             "The link to the instrument was lost while the calibration was stored (byte " + at +
                 " of 512). The record was not committed; connect again and STORE once more.");
}

// The loop's next timed work: the end of the averaging period, the erase caption's
// second, the next store step. Results lines, clicks and a lost link need no timer:
// the lines are summed as they come and only the period's end shows them, and the
// others end the wait themselves.
int64_t NextDue() {
  int64_t due = std::min(PWX_AdcPeriodEnd(kAveragePeriodMs), PWX70_CalStoreStepDue());
  if (PWX70_CalStepTime > 0) due = std::min(due, PWX70_CalStepTime + kEraseCaptionMs);
  return due;
}

}  // namespace

const Pwx70CalSession& PWX70_CalWindowSession() { return gSession; }

int64_t PWX70_CalibrationWindow() {
  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinModal;
  if (plat::OpenWindow(kWindow, 0, 0, kWidth, kHeight, "PWX70 Calibration", flags) == 0) {
    ALL_WriteLog("PWX70_CalibrationWindow won't start");
    return 0;
  }
  Build();
  // A store of an earlier window does not go on in this one; the averages start afresh.
  PWX70_AbandonCalStore();
  PWX_RestartAdcAveraging(plat::ElapsedMs());

  bool linked = status_USB == 1;
  for (bool quit = false; !quit;) {
    const int64_t event = plat::WaitEvent(ALL_DialogWaitMs(plat::ElapsedMs(), NextDue()));
    const int64_t gadget = (event == plat::kEventGadget && plat::EventWindow() == kWindow) ? plat::EventGadget() : 0;
    const int64_t now = plat::ElapsedMs();
    if (PWX_TakeAdcAverages(now, kAveragePeriodMs)) ShowAverages();
    if (PWX70_CalStepTime > 0 && now - PWX70_CalStepTime >= kEraseCaptionMs) {
      if (plat::GadgetExists(kPwx70CalEraseButton)) plat::SetGadgetText(kPwx70CalEraseButton, "ERASE device Cal.");
      PWX70_CalStepTime = 0;
    }
    if (linked && status_USB != 1) LinkLost();
    linked = status_USB == 1;
    PWX70_PaceCalStore(&gSession);
    {
      std::lock_guard<std::mutex> hold(CommsMutex);
      PWX_ApplyRanges();
    }
    PWX70_HandleCalibrationWindowEvent(gadget, &gSession);
    if (event == plat::kEventClose) {
      const int64_t from = plat::EventWindow();
      quit = ConfirmClose();
      // Another window's close (the program's quit) ends this window first and is then
      // acted on by the main loop.
      if (quit && from != kWindow) plat::PostEvent(plat::kEventClose, from);
    }
  }

  plat::CloseWindow(kWindow);
  plat::ActivateWindow(kPwx70CalMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
  PWX70_CutCalStore(&gSession);
  // Only a record stored whole may be committed; an idle close commits what stands.
  if (!gSession.storeCut) {
    PWX_StoreCalRequest = 1;
    PWX70_SendCalCommand();
  }
  CalStoreProgress = 0;
  return 0;
}
