// The signature analysers' commands: one table of their hit ids and actions, walked by
// the shared command-table loop, and their command profile.
#include "signature/sgx_commands.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/core_state.h"
#include "ribbon/command_table.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_generator.h"
#include "signature/sgx_hit_ids.h"
#include "signature/sgx_panels.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_sequences.h"
#include "signature/sgx_session_files.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan.h"

namespace {

// Turns the hit id of a click into a change of the signature analysers' shared state.
// SGX_HandlePanelCommand gives the id to the shared loop with kCommands, whose rows map an id or a
// range of ids to a handler. The handlers write the generator settings, mode, output mask, frozen
// curves or list position, and end by raising the scope redraw flag through Redraw. List and
// record actions first ask HasRecords, because their row arithmetic needs a last row of at least
// 2.
constexpr int64_t kIdle = 1;
// The highest channel number itself is allowed, so NextChannel runs through 41 values, 0 to 40.
constexpr int64_t kMaxChannel = 40;
constexpr int64_t kPageStep = 10;

// Step moves by position, so these tables must stay in ascending order. An amplitude added here
// also needs a row in SgxGeneratorLevelTable, and a frequency one in the generator's own table;
// without it SGX_SendGeneratorSettings keeps the previous level codes or factors.
constexpr int64_t kAmplitudes[] = {200, 400, 600, 800, 1000, 2000, 3000, 4000, 5000, 10000};
constexpr int64_t kFrequencies[] = {10, 20, 50, 100, 200, 500, 1000};
constexpr int64_t kResistances[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};

int64_t Redraw() {
  SGX_ScopeRedrawFlag = 1;
  return 0;
}

// The step of a selector tile: "-" one lower (stays at the first), "+" one higher
// (stays at the last), the value one higher with a wrap to the first. A compared value
// outside the table leaves the setting alone.
void Step(std::span<const int64_t> table, float compared, float* setting, int64_t move) {
  // The table is empty when ImpedanceTile finds no resistor for the model. The finite check comes
  // before the rounding because llround gives no defined value for NaN or infinity.
  if (table.empty() || !std::isfinite(compared)) return;
  // Rounding lets a float setting match the whole-number table: 999.6 finds 1000, while 990 finds
  // nothing and the setting stays.
  const auto at = std::ranges::find(table, std::llround(compared));
  if (at == table.end()) return;
  const size_t i = static_cast<size_t>(at - table.begin());
  size_t next = i;
  // The test for index 0 keeps the unsigned index from wrapping below zero. With ten amplitudes
  // and 10000 selected (index 9), "+" gives min(10, 9) = 9 and stays, while the value box gives 10
  // % 10 = 0 and returns to 200.
  if (move < 0) next = i == 0 ? 0 : i - 1;
  else if (move == 1) next = std::min(i + 1, table.size() - 1);
  else next = (i + 1) % table.size();
  *setting = static_cast<float>(table[next]);
}

// -1 for the "-" box, 1 for "+", 2 for the value.
int64_t MoveOf(int64_t hitId, int64_t base) { return hitId == base + 1 ? -1 : (hitId == base + 2 ? 1 : 2); }

int64_t VoltageTile(int64_t hitId) {
  // The amplitude steps from the requested setting itself, so two quick "+" clicks from 200 reach
  // 600. The impedance and frequency tiles step from the applied value instead.
  Step(kAmplitudes, SGX_Amplitude, &SGX_Amplitude, MoveOf(hitId, kHitSgxVoltage.base));
  return Redraw();
}

// The model's resistors, as the generator knows them (none for a model it has none for).
int64_t ImpedanceTile(int64_t hitId) {
  std::vector<int64_t> offered;
  // Only the true or false answer of SGX_SelectResistor matters here; the resistor's value is
  // received because the call needs somewhere to put it.
  float value = 0.0f;
  for (const int64_t ohms : kResistances) {
    if (SGX_SelectResistor(activeInstrument, ohms, &value)) offered.push_back(ohms);
  }
  // The steps run over the offered sizes only. An SGX400 offers 100, 1000 and 10000, so "+" at
  // 1000 goes straight to 10000.
  Step(offered, SGX_AppliedSourceResistance, &SGX_SourceResistance, MoveOf(hitId, kHitSgxImpedance.base));
  return Redraw();
}

int64_t FrequencyTile(int64_t hitId) {
  // The start is the applied frequency and the result goes to the requested one. With 100 applied,
  // "+" requests 200, and a second "+" before the applied value changes requests 200 again.
  Step(kFrequencies, SGX_AppliedFrequency, &SGX_Frequency, MoveOf(hitId, kHitSgxFrequency.base));
  return Redraw();
}

// Advances the Sig or Com number through the pointer: 39 becomes 40, 40 becomes 0, and a negative
// number also restarts at 0.
int64_t NextChannel(int64_t* channel) {
  *channel = *channel >= kMaxChannel || *channel < 0 ? 0 : *channel + 1;
  SGX_RefreshControls();
  return Redraw();
}

int64_t ToggleOutput(int64_t bit) {
  // Exclusive-or flips one output and leaves the other: a mask of 3 with bit 2 toggled becomes 1.
  // Both outputs may be off.
  SGX_ChannelMask ^= bit;
  return Redraw();
}

// Auto passes "Basic" with a capture request of 1, so it differs from Basic by the request and not
// by the mode text. The text must be spelled exactly, since the display compares it with
// "Advanced" to show the test panels.
int64_t SetMode(const char* mode, int64_t captureRequest) {
  SGX_Mode = mode;
  SGX_RunState = kIdle;
  SGX_CaptureRequest = captureRequest;
  // A new capture request starts its count of stable cycles from zero; a mode change without a
  // request leaves the count as it was.
  if (captureRequest == 1) SGX_StableCycleCount = 0;
  SGX_RefreshControls();
  return Redraw();
}

// The first freeze after a thaw fills the golden pair; later ones overwrite the second pair and
// leave the golden curve alone until Thaw.
int64_t Freeze(int64_t) {
  float* x = HitAreaToggleFlag == 0 ? SGX_FrozenGoldenX : SGX_FrozenX2;
  float* y = HitAreaToggleFlag == 0 ? SGX_FrozenGoldenY : SGX_FrozenY2;
  std::copy(SGX_LiveX, SGX_LiveX + kSignaturePoints, x);
  std::copy(SGX_LiveY, SGX_LiveY + kSignaturePoints, y);
  // Set only after both destinations are chosen; set earlier, it would send the first freeze to
  // the second pair.
  HitAreaToggleFlag = 1;
  SGX_PendingRedraws = 3;
  return Redraw();
}

// Clearing the flag makes the next Freeze fill the golden pair again, and zeroing all four buffers
// leaves no points of the old curves behind.
int64_t Thaw(int64_t) {
  HitAreaToggleFlag = 0;
  for (float* buffer : {SGX_FrozenGoldenX, SGX_FrozenGoldenY, SGX_FrozenX2, SGX_FrozenY2}) {
    std::fill(buffer, buffer + kSignaturePoints, 0.0f);
  }
  return Redraw();
}

// The plan's records are rows 2..R; without one (R < 2) the list actions do nothing.
bool HasRecords() { return SGX_PlanLastRow() >= 2; }

int64_t MoveListTop(int64_t delta) {
  // This guard also protects the clamp below, which is undefined when its upper bound is less than
  // its lower bound of 2.
  if (!HasRecords()) return 0;
  // With the last row at 30, a page down from 25 gives 35 and is held at 30; a page up from 5
  // gives -5 and is held at 2.
  SGX_ListTopRecord = std::clamp<int64_t>(SGX_ListTopRecord + delta, 2, SGX_PlanLastRow());
  return Redraw();
}

int64_t SelectListRow(int64_t hitId) {
  if (!HasRecords()) return 0;
  // The stored top may lie outside the present plan, so a clamped copy is used; the stored value
  // is not changed.
  const int64_t top = std::clamp<int64_t>(SGX_ListTopRecord, 2, SGX_PlanLastRow());
  // The id's distance from the first row is added to the top: id 2616 with top 10 selects record
  // 14. A click below the last record selects the last one.
  SGX_RecordIndex = std::min(top + (hitId - kHitSgxListFirstRow), SGX_PlanLastRow());
  SGX_RefreshControls();
  return Redraw();
}

// Record navigation needs records too.
int64_t Navigate(int64_t (*go)()) {
  if (!HasRecords()) return 0;
  return go();
}

int64_t OpenButton(int64_t hitId) {
  // The button and its dot both open the test-plan requester.
  if (hitId == kHitSgxOpen.panel && RibbonShown[kHitSgxOpen.panel] != 0) return 0;
  // The dot's id asks for the shown state to be toggled, the button's id for the action. The check
  // above stops only the button while its panel is shown, so the dot still gets through.
  SGX_RibbonOpenButton(0, hitId == kHitSgxOpen.dot ? kModeToggleShown : kModeAct, 0, 0, 0, 0);
  return Redraw();
}

// The first two fields of a row are the first and last id it covers, both included. The handler
// receives the clicked id, which the tiles and SelectListRow need to work out their offset; the
// lambdas ignore it. A new command needs a row here and an id that no other row covers.
constexpr CommandEntry kCommands[] = {
    {kHitSgxOpen.dot, kHitSgxOpen.dot, -1, OpenButton},
    {kHitSgxOpen.panel, kHitSgxOpen.panel, -1, OpenButton},
    {kHitSgxVoltage.left(), kHitSgxVoltage.value(), -1, VoltageTile},
    {kHitSgxImpedance.left(), kHitSgxImpedance.value(), -1, ImpedanceTile},
    {kHitSgxFrequency.left(), kHitSgxFrequency.value(), -1, FrequencyTile},
    {kHitSgxSigNumber, kHitSgxSigNumber, -1, [](int64_t) { return NextChannel(&SGX_SigNumber); }},
    {kHitSgxComNumber, kHitSgxComNumber, -1, [](int64_t) { return NextChannel(&SGX_ComNumber); }},
    {kHitSgxModeBasic, kHitSgxModeBasic, -1, [](int64_t) { return SetMode("Basic", 0); }},
    {kHitSgxModeAuto, kHitSgxModeAuto, -1, [](int64_t) { return SetMode("Basic", 1); }},
    {kHitSgxModeAdvanced, kHitSgxModeAdvanced, -1, [](int64_t) { return SetMode("Advanced", 0); }},
    {kHitSgxGood, kHitSgxGood, -1, [](int64_t) { return Navigate(SGX_MarkGoodOrCapture); }},
    {kHitSgxBad, kHitSgxBad, -1, [](int64_t) { return Navigate(SGX_MarkBad); }},
    {kHitSgxFreeze, kHitSgxFreeze, -1, Freeze},
    {kHitSgxThaw, kHitSgxThaw, -1, Thaw},
    {kHitSgxNextRecord, kHitSgxNextRecord, -1, [](int64_t) { return Navigate(SGX_GotoNextRecord); }},
    {kHitSgxPrevRecord, kHitSgxPrevRecord, -1, [](int64_t) { return Navigate(SGX_GotoPrevRecord); }},
    {kHitSgxFirstRecord, kHitSgxFirstRecord, -1, [](int64_t) { return Navigate(SGX_GotoFirstRecord); }},
    {kHitSgxLastRecord, kHitSgxLastRecord, -1, [](int64_t) { return Navigate(SGX_GotoLastRecord); }},
    {kHitSgxAutoTest, kHitSgxAutoTest, -1, [](int64_t) { return SGX_ToggleAutoRun(); }},
    {kHitSgxResetTest, kHitSgxResetTest, -1, [](int64_t) { return Navigate(SGX_ConfirmResetResults); }},
    {kHitSgxOutputA, kHitSgxOutputA, -1, [](int64_t) { return ToggleOutput(1); }},
    {kHitSgxOutputB, kHitSgxOutputB, -1, [](int64_t) { return ToggleOutput(2); }},
    {kHitSgxListUp, kHitSgxListUp, -1, [](int64_t) { return MoveListTop(-1); }},
    {kHitSgxListDown, kHitSgxListDown, -1, [](int64_t) { return MoveListTop(1); }},
    {kHitSgxListPageUp, kHitSgxListPageUp, -1, [](int64_t) { return MoveListTop(-kPageStep); }},
    {kHitSgxListPageDown, kHitSgxListPageDown, -1, [](int64_t) { return MoveListTop(kPageStep); }},
    {kHitSgxListFirstRow, kHitSgxListFirstRow + kSgxListRows - 1, -1, SelectListRow},
};

// After Advanced: the scope area moved, so the scopes are drawn again.
int64_t RequestScopeRedraw() {
  SGX_ScopeRedrawFlag = 1;
  return 0;
}

}  // namespace

int64_t SGX_HandlePanelCommand(int64_t hitId) { return ALL_RunCommandTable(kCommands, hitId); }

// The designated initialisers must follow the member order of CommandProfile.
const CommandProfile kSgxCommandProfile{
    .familyCommand = SGX_HandlePanelCommand,
    .callsConnectButton = false,
    .afterAdvanced = RequestScopeRedraw,
    .saveExperiment = ALL_SaveExperimentJson,
    .saveSession = ALL_SaveSessionJson,
};
