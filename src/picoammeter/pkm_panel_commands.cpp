// The picoammeters' panel commands.
#include "picoammeter/pkm_panel_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_panel_ids.h"
#include "picoammeter/pkm_record.h"
#include "picoammeter/pkm_ribbon.h"
#include "picoammeter/pkm_state.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

// Turns a hit id from the panels into a change of the picoammeters' state. PKM_HandlePanelCommand
// finds the id in kCommands, sets the help topic and runs the row's action. The actions write
// global state, and those that change ranges, sources, shorts or stepped values then call
// PKM_UpdateControls. While a gang flag is set, channel 1's range or source actions copy their
// result to channel 2, and channel 2's matching actions return at once, so the pair stays equal.
constexpr int64_t kTopicInput = 18;
constexpr int64_t kTopicSource = 19;
constexpr int64_t kTopicDisplay = 20;
constexpr int64_t kTopicResults = 21;
constexpr int64_t kMaxRange = 7;
constexpr float kMaxSourceVolts = 40.0F;

bool Dual() { return activeInstrument == "PKM620"; }
void Update() { PKM_UpdateControls(); }

// A value that is neither a nor b becomes a.
std::string Toggled(const std::string& v, const char* a, const char* b) { return v == a ? b : a; }

// --- channel-1 input
void StepRange1(int64_t delta) {
  // Stepping by hand ends auto-ranging, even when the index is already at its limit and does not
  // move.
  modeChanOne = 0;
  PKM_Ch1RangeIndex = std::clamp<int64_t>(PKM_Ch1RangeIndex + delta, 0, kMaxRange);
  // Channel 2 takes the resulting index, not the step, so two different ranges become equal at the
  // first press.
  if (PKM_GangRange != 0) {
    PKM_Ch2RangeIndex = PKM_Ch1RangeIndex;
    modeChanTwo = 0;
  }
  Update();
}
void Auto1() {
  modeChanOne = modeChanOne == 1 ? 0 : 1;
  // Both counters restart when auto-ranging is switched on, so counts from an earlier run do not
  // carry over.
  if (modeChanOne == 1) {
    PKM_AutoRangeCountCh1 = 0;
    PKM_Ch1AutoRangeCount = 0;
  }
  if (PKM_GangRange != 0) {
    // Copies channel 1's new state and does not toggle channel 2's own, which could otherwise end
    // up opposite.
    modeChanTwo = modeChanOne;
    if (modeChanTwo == 1) {
      PKM_AutoRangeCountCh2 = 0;
      PKM_Ch2AutoRangeCount = 0;
    }
  }
}
// --- channel-2 input: the range controls rest while the ranges are ganged
void StepRange2(int64_t delta) {
  // While ganged, channel 2 follows channel 1; a step of its own would part them.
  if (PKM_GangRange != 0) return;
  modeChanTwo = 0;
  PKM_Ch2RangeIndex = std::clamp<int64_t>(PKM_Ch2RangeIndex + delta, 0, kMaxRange);
  Update();
}
void Auto2() {
  if (PKM_GangRange != 0) return;
  modeChanTwo = modeChanTwo == 1 ? 0 : 1;
  if (modeChanTwo == 1) {
    PKM_AutoRangeCountCh2 = 0;
    PKM_Ch2AutoRangeCount = 0;
  }
}
void Null(int64_t* active, double* offset, double current) {
  *active = *active == 1 ? 0 : 1;
  // The offset is the reading at the moment the null is switched on. Switching it off keeps the
  // old offset, and switching it on again takes a new one.
  if (*active == 1) *offset = current;
}
void Short(int64_t* on) {
  *on = *on == 1 ? 0 : 1;
  Update();
}
// --- sources: channel 1 carries channel 2 along while ganged; channel 2 then rests
void StepSource1(float delta) {
  // The voltage is a magnitude from 0 to 40 V; its sign is held apart in the polarity text.
  PKM_SourceVoltageCh1 = std::clamp(PKM_SourceVoltageCh1 + delta, 0.0F, kMaxSourceVolts);
  // With channel 1 at 5 V and channel 2 at 9 V, a step up while ganged sets both to 6 V.
  if (PKM_GangSourceFlag != 0) PKM_SourceVoltageCh2 = PKM_SourceVoltageCh1;
  Update();
}
void Polarity1() {
  PKM_Ch1SourcePolarity = Toggled(PKM_Ch1SourcePolarity, "Positive", "Negative");
  if (PKM_GangSourceFlag != 0) PKM_Ch2SourcePolarity = PKM_Ch1SourcePolarity;
  Update();
}
void OnOff1() {
  PKM_SourceOnOffCh1 = Toggled(PKM_SourceOnOffCh1, "On", "Off");
  if (PKM_GangSourceFlag != 0) PKM_Ch2SourceOnOff = PKM_SourceOnOffCh1;
  Update();
}
void StepSource2(float delta) {
  if (PKM_GangSourceFlag != 0) return;
  PKM_SourceVoltageCh2 = std::clamp(PKM_SourceVoltageCh2 + delta, 0.0F, kMaxSourceVolts);
  Update();
}
void Polarity2() {
  if (PKM_GangSourceFlag != 0) return;
  PKM_Ch2SourcePolarity = Toggled(PKM_Ch2SourcePolarity, "Positive", "Negative");
  Update();
}
void OnOff2() {
  if (PKM_GangSourceFlag != 0) return;
  PKM_Ch2SourceOnOff = Toggled(PKM_Ch2SourceOnOff, "On", "Off");
  Update();
}
// --- sampling and display
template <typename T>
void Step(T* value, T delta, T low, T high) {
  *value = std::clamp<T>(*value + delta, low, high);
  // Runs even when the limit left the value unchanged.
  Update();
}
void YScaleAuto() {
  // Index 0 is the automatic scale. Leaving it picks the fixed scale nearest to the one in use, so
  // the trace keeps about the same height; a second press returns to automatic.
  yScaleIndex = yScaleIndex == 0 ? PKM_FindBestYScale() : 0;
  Update();
}

struct Command {
  int64_t id;
  int64_t topic;
  bool channel2;   // a PKM620 control: nothing on a PKM600
  // A plain function pointer, so a lambda in the table can capture nothing and must reach its
  // state through globals.
  void (*act)();
};

// The table is searched from the top and the first matching id wins, so a second row with the same
// id would never run.
const Command kCommands[] = {
    {kPkmRange1Base + 1, kTopicInput, false, [] { StepRange1(-1); }},
    {kPkmRange1Base + 2, kTopicInput, false, [] { StepRange1(1); }},
    {kPkmRange1Base + 7, kTopicInput, false, Auto1},
    {kPkmRange2Base + 1, kTopicInput, true, [] { StepRange2(-1); }},
    {kPkmRange2Base + 2, kTopicInput, true, [] { StepRange2(1); }},
    {kPkmRange2Base + 7, kTopicInput, true, Auto2},
    {kPkmNull1, kTopicInput, false, [] { Null(&PKM_Ch1NullActive, &PKM_Ch1NullOffset, PKM_Ch1Current); }},
    {kPkmNull2, kTopicInput, true, [] { Null(&PKM_Ch2NullActive, &PKM_Ch2NullOffset, PKM_Ch2Current); }},
    {kPkmShort1, kTopicInput, false, [] { Short(&PKM_Ch1ShortOn); }},
    {kPkmShort2, kTopicInput, true, [] { Short(&PKM_Ch2ShortOn); }},
    {kPkmRateBase + 1, kTopicInput, false, [] { Step(&pkmSampleRate, -1.0, 0.0, 2.0); }},
    {kPkmRateBase + 2, kTopicInput, false, [] { Step(&pkmSampleRate, 1.0, 0.0, 2.0); }},
    {kPkmAveragingBase + 1, kTopicInput, false, [] { Step<int64_t>(&PKM_AveragingIndex, -1, 0, 9); }},
    {kPkmAveragingBase + 2, kTopicInput, false, [] { Step<int64_t>(&PKM_AveragingIndex, 1, 0, 9); }},
    {kPkmSource1Base + 1, kTopicSource, false, [] { StepSource1(-1.0F); }},
    {kPkmSource1Base + 2, kTopicSource, false, [] { StepSource1(1.0F); }},
    {kPkmSource1Base + 6, kTopicSource, false, Polarity1},
    {kPkmSource1Base + 7, kTopicSource, false, OnOff1},
    {kPkmSourceButton1, kTopicSource, false, OnOff1},
    {kPkmSource2Base + 1, kTopicSource, true, [] { StepSource2(-1.0F); }},
    {kPkmSource2Base + 2, kTopicSource, true, [] { StepSource2(1.0F); }},
    {kPkmSource2Base + 6, kTopicSource, true, Polarity2},
    {kPkmSource2Base + 7, kTopicSource, true, OnOff2},
    {kPkmSourceButton2, kTopicSource, true, OnOff2},
    {kPkmTimebaseBase + 1, kTopicDisplay, false, [] { Step<int64_t>(&timebaseIndex, -1, 0, 12); }},
    {kPkmTimebaseBase + 2, kTopicDisplay, false, [] { Step<int64_t>(&timebaseIndex, 1, 0, 12); }},
    {kPkmYScaleBase + 1, kTopicDisplay, false, [] { Step<int64_t>(&yScaleIndex, -1, 0, 27); }},
    {kPkmYScaleBase + 2, kTopicDisplay, false, [] { Step<int64_t>(&yScaleIndex, 1, 0, 27); }},
    {kPkmYScaleBase + 7, kTopicDisplay, false, YScaleAuto},
    {kPkmYAxisFirst, kTopicDisplay, false, [] { yAxisMode = 0; }},
    {kPkmYAxisFirst + 9, kTopicDisplay, false, [] { yAxisMode = 1; }},
    {kPkmYAxisFirst + 18, kTopicDisplay, false, [] { yAxisMode = 2; }},
    {kPkmYAxisFirst + 27, kTopicDisplay, false, [] { yAxisMode = 3; }},
    {kPkmXLabelFirst, kTopicDisplay, false, [] { timeDisplayMode = 0; }},
    {kPkmXLabelFirst + 9, kTopicDisplay, false, [] { timeDisplayMode = 1; }},
    {kPkmXLabelFirst + 18, kTopicDisplay, false, [] { timeDisplayMode = 2; }},
    {kPkmXLabelFirst + 27, kTopicDisplay, false, [] { timeDisplayMode = 3; }},
    // A MAXIMUM box restarts the peak it shows from the averaged reading.
    {kPkmMaxPositive1, kTopicResults, false, [] { PKM_ResetPeak(1, true); }},
    {kPkmMaxNegative1, kTopicResults, false, [] { PKM_ResetPeak(1, false); }},
    {kPkmMaxPositive2, kTopicResults, true, [] { PKM_ResetPeak(2, true); }},
    {kPkmMaxNegative2, kTopicResults, true, [] { PKM_ResetPeak(2, false); }},
    // Areas that only set the help topic.
    {1953, kTopicInput, false, nullptr},
    {1962, kTopicSource, false, nullptr},
    {1971, kTopicResults, false, nullptr},
    {2034, kTopicInput, true, nullptr},
    {2043, kTopicSource, true, nullptr},
    {2052, kTopicResults, true, nullptr},
    // The gang buttons of the PKM620: on the main ribbon, in the tools panel, their dots.
    {kHitGangRange.ribbon, kTopicInput, true, [] { PKM_RibbonGangRangeButton(0, kModeAct, 0, 0, 0, 0); }},
    {kHitGangRange.panel, kTopicInput, true, [] { PKM_RibbonGangRangeButton(0, kModeAct, 0, 0, 0, 0); }},
    {kHitGangRange.dot, kTopicInput, true, [] { PKM_RibbonGangRangeButton(0, kModeToggleShown, 0, 0, 0, 0); }},
    {kHitGangSource.ribbon, kTopicInput, true, [] { PKM_RibbonGangSourceButton(0, kModeAct, 0, 0, 0, 0); }},
    {kHitGangSource.panel, kTopicInput, true, [] { PKM_RibbonGangSourceButton(0, kModeAct, 0, 0, 0, 0); }},
    {kHitGangSource.dot, kTopicInput, true,
     [] { PKM_RibbonGangSourceButton(0, kModeToggleShown, 0, 0, 0, 0); }},
};

}  // namespace

double PKM_YScaleAmpsPerDivision(int64_t index) {
  constexpr double kSteps[3] = {1.0, 2.0, 5.0};
  // Index 0, the automatic setting, is treated as 1. Index 5 gives k = 4, so step 2 in decade 1,
  // or 20 pA; index 27 gives k = 26, so step 5 in decade 8, or 500 uA.
  const int64_t k = std::clamp<int64_t>(index, 1, 27) - 1;
  return kSteps[k % 3] * 1e-12 * std::pow(10.0, static_cast<double>(k / 3));
}

// The result is always 1 to 27 and never 0, so YScaleAuto is sure to leave the automatic scale.
int64_t PKM_FindBestYScale() {
  if (GraphYDivisions == 0) return 1;
  const double target = GraphYFullScaleMantissa * GraphYDecade / static_cast<double>(GraphYDivisions);
  // Written as a negated comparison so that NaN is caught too; the logarithm below needs a
  // positive, finite target.
  if (!(target > 0) || !std::isfinite(target)) return 1;
  int64_t best = 1;
  double bestDistance = 1e38;
  for (int64_t i = 1; i <= 27; ++i) {
    // The distance is a ratio, which suits steps of 1, 2 and 5. A target of 3 pA is 1.5 times 2 pA
    // but 1.67 times short of 5 pA, so 2 pA wins.
    const double d = std::fabs(std::log(target / PKM_YScaleAmpsPerDivision(i)));
    // The strict comparison keeps the smaller scale on a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Returns 1 when the id was handled and 0 when it is not in the table or belongs to channel 2 on a
// PKM600.
int64_t PKM_HandlePanelCommand(int64_t hitId) {
  for (const Command& c : kCommands) {
    if (c.id != hitId) continue;
    // Returns before the help topic is set, so a channel 2 id changes nothing on a single-channel
    // model.
    if (c.channel2 && !Dual()) return 0;
    HelpTopic = c.topic;
    if (c.act != nullptr) c.act();
    return 1;
  }
  return 0;
}
