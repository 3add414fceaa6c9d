// Periodic procedure of the signature analysers.
#include "signature/sgx_tick.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <string>

#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/log.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "links/serial_state.h"
#include "platform/clock.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tick_housekeeping.h"
#include "signature/calibration/sgx_calibration.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_generator.h"
#include "signature/sgx_layout.h"
#include "signature/sgx_link.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_sequences.h"
#include "signature/sgx_state.h"
#include "signature/sgx_traces.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// Turns the request flags of the signature analysers into actions, one main-loop pass at a time.
// The work runs as a chain: a changed record loads generator values, changed values raise a send
// request, and the request goes out while the link is up. A new signature or a scope redraw raises
// the panel redraw, which comes last. The steps communicate through global flags and "last
// applied" copies, so their order in SGX_Tick decides what is finished within the same pass.
constexpr int64_t kColumnAmplitude = 2;
constexpr int64_t kColumnResistance = 4;
constexpr int64_t kColumnFrequency = 6;
constexpr int64_t kColumnSig = 27;
constexpr int64_t kColumnCom = 28;

// Whole seconds of the local clock, counted from an arbitrary day: only differences
// matter.
int64_t LocalSeconds() {
  const plat::DateTime t = plat::LocalNow();
  // Each month counts as 31 days, so the number still rises with the date but can jump: 30 April
  // to 1 May is a step of 2 days. The layout wait asks for at least one second, so a jump just
  // ends it.
  const int64_t days = (static_cast<int64_t>(t.year) * 12 + t.month) * 31 + t.day;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// A cell as an integer; text that is no number reads as 0.
int64_t CellInteger(int64_t row, int64_t column) {
  const std::string& text = SGX_PlanCell(row, column);
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  // std::from_chars accepts no leading plus sign, so it is skipped by hand.
  if (first < last && *first == '+') ++first;
  double value = 0.0;
  // Text after the number is ignored, so "100 Hz" reads as 100. The finite test is needed because
  // from_chars also accepts "inf" and "nan".
  if (std::from_chars(first, last, value).ec != std::errc() || !std::isfinite(value)) return 0;
  if (value > 1e9 || value < -1e9) return 0;
  // The cast cuts towards zero: 2.9 gives 2 and 0.5 gives 0. The limit above keeps it within the
  // range of the type.
  return static_cast<int64_t>(value);
}

// One request flag serves both directions, and status_USB decides which one is meant. The flag is
// cleared first, so a press acts once.
void ConnectOrDisconnect() {
  if (ConnectRequestFlag != 1) return;
  ConnectRequestFlag = 0;
  if (status_USB == 1) {
    ALL_WriteLog("User pressed Disconnect (instrument=" + activeInstrument + ")");
    SGX_CommsHold = 0;
    SGX_StopConnection();
  } else {
    ALL_WriteLog("User pressed Connect (instrument=" + activeInstrument + ")");
    SGX_CommsCommandFlag = 1;
    SGX_CommsHold = 1;
    SGX_StartConnection();
  }
  SGX_ScopeRedrawFlag = 1;
}

void ApplyPendingLayout() {
  if (SGX_ApplySettingsPending != 1) return;
  const int64_t now = LocalSeconds();
  // The request stays pending until the second changes. After a layout in second 100, one asked
  // for in second 100 runs in 101, which may be less than a full second later.
  if (now < SGX_LastSecond + 1) return;
  SGX_LastSecond = now;
  SGX_ApplySettingsPending = 0;
  SGX_ComputeViewLayout();
  SGX_ScopeRedrawFlag = 1;
  SGX_PanelRedrawFlag = 1;
}

void ApplyChangedRecord() {
  if (SGX_RecordIndex == SGX_LastPlanRecord) return;
  // The index is stored before it is limited. With 10 rows and index 12, this pass stores 12 and
  // loads row 10; the next pass sees 10 against 12, loads row 10 again and settles.
  SGX_LastPlanRecord = SGX_RecordIndex;
  const int64_t lastRow = SGX_PlanLastRow();
  if (SGX_RecordIndex > lastRow) SGX_RecordIndex = lastRow;
  const int64_t r = SGX_RecordIndex;
  const int64_t amplitude = CellInteger(r, kColumnAmplitude);
  const int64_t resistance = CellInteger(r, kColumnResistance);
  const int64_t frequency = CellInteger(r, kColumnFrequency);
  SGX_SigNumber = CellInteger(r, kColumnSig);
  SGX_ComNumber = CellInteger(r, kColumnCom);
  // The three values are taken together or not at all, so a row with one of them empty or 0 keeps
  // the previous generator values. The two numbers above are taken even when 0.
  if (amplitude != 0 && resistance != 0 && frequency != 0) {
    SGX_Amplitude = static_cast<float>(amplitude);
    SGX_SourceResistance = static_cast<float>(resistance);
    SGX_Frequency = static_cast<float>(frequency);
  }
  SGX_ScopeRedrawFlag = 1;
}

void ApplyChangedGenerator() {
  // Exact float comparison works here because the applied values are plain copies of the requested
  // ones.
  if (SGX_Amplitude == SGX_AppliedAmplitude && SGX_SourceResistance == SGX_AppliedSourceResistance &&
      SGX_Frequency == SGX_AppliedFrequency && SGX_SigNumber == SGX_LastSigNumber &&
      SGX_ComNumber == SGX_LastAppliedB && SGX_GeneratorSetting == SGX_LastAppliedA &&
      SGX_DcBias == SGX_AppliedDcBias) {
    return;
  }
  SGX_AppliedAmplitude = SGX_Amplitude;
  SGX_AppliedSourceResistance = SGX_SourceResistance;
  SGX_AppliedFrequency = SGX_Frequency;
  SGX_LastSigNumber = SGX_SigNumber;
  SGX_LastAppliedB = SGX_ComNumber;
  SGX_LastAppliedA = SGX_GeneratorSetting;
  SGX_AppliedDcBias = SGX_DcBias;
  float resistor = 0.0f;
  // If no resistor is found, the old scale stays. The panel redraw divides volts by this scale to
  // get the full-scale current.
  if (SGX_SelectResistor(activeInstrument, std::llround(SGX_AppliedSourceResistance), &resistor)) {
    SGX_SignatureScale = std::llround(resistor);
  }
  SGX_ScopeRedrawFlag = 1;
  SGX_SendSettingsRequest = 1;
  SGX_RefreshControls();
}

void TakeNewSignature() {
  {
    // The flag test, its clearing and the scaling share one hold of the mutex, so no other holder
    // can change the points between them.
    std::lock_guard<std::mutex> hold(SGX_DataMutex);
    SGX_NewDataSnapshot = NewPacketFlag.load();
    if (SGX_NewDataSnapshot == 1) {
      NewPacketFlag = 0;
      SGX_ScaleSignaturePoints();
    }
  }
  // Uses the snapshot, because NewPacketFlag may have been raised again once the lock is released.
  if (SGX_NewDataSnapshot == 1) SGX_PanelRedrawFlag = 1;
}

// A resize opens the drawing screen at the new size and lays the views out again, at
// most once a second (ApplyPendingLayout).
void Relayout() {
  ALL_CloseDrawingScreen();
  ALL_OpenDrawingScreen();
  SGX_ApplySettingsPending = 1;
}

}  // namespace

int64_t SGX_NextPassDue(int64_t now) {
  // SGX_LastPortState is tested beside status_USB so that a link that has just gone down still
  // gets passes until SGX_TrackPortState has seen it.
  const bool idle = status_USB == 0 && SGX_LastPortState == 0 && ConnectRequestFlag == 0 &&
                    SGX_ApplySettingsPending == 0 && NewPacketFlag == 0 && SGX_ScopeRedrawFlag == 0 &&
                    SGX_PanelRedrawFlag == 0;
  return idle ? kNothingDue : now + 1;
}

int64_t SGX_Tick() {
  // The rates wait for a pass without a panel redraw (below).
  ALL_RunTickHousekeeping({.relayout = Relayout, .ownRates = true});
  ConnectOrDisconnect();
  SGX_RunStateStep();
  SGX_RunStateChangeStep();
  ApplyPendingLayout();
  ApplyChangedRecord();
  ApplyChangedGenerator();
  // While disconnected the request stays raised and goes out in the first pass that finds the link
  // up. It is cleared before the send, so a request raised during the call is not lost.
  if (status_USB == 1 && SGX_SendSettingsRequest == 1) {
    SGX_SendSettingsRequest = 0;
    SGX_SendGeneratorSettings();
    // A poll that is due (the first of a link) goes out now, answered at these settings.
    SGX_WakeCommsThread();
  }
  TakeNewSignature();
  // The link state as the control panel's status line shows it.
  ConnectionStatusText = status_USB == 1 ? "Connected" : "Disconnected";
  // Must come before the panel test: the scope redraw raises SGX_PanelRedrawFlag, so both layers
  // are rebuilt in this pass.
  if (SGX_ScopeRedrawFlag == 1) SGX_RunScopeRedraw();
  if (SGX_PanelRedrawFlag == 1) {
    SGX_RunPanelRedraw();
    return 0;
  }
  ALL_UpdateDataRates();
  SGX_TrackPortState();
  return 0;
}
