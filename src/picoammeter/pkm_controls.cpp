// The picoammeters' control state: clamping, derived values and the tables.
#include "picoammeter/pkm_controls.h"

#include <algorithm>
#include <cmath>

#include "common/common_state.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "picoammeter/pkm_channels.h"
#include "picoammeter/pkm_registers.h"
#include "picoammeter/pkm_state.h"
#include "platform/numtext.h"

namespace {

// Brings the picoammeters' choices into range and derives from constant tables the labels and
// numbers that go with them. Changers call PKM_UpdateControls, which runs PKM_ApplyControlValues
// on the shared state in place: each choice is clamped before it indexes a table, then the decoder
// gets its copy, and last the settings go out if the instrument is connected. The static asserts
// tie table lengths to the index limits used for clamping.
constexpr const char* kRangeNumbers[8] = {"200", "2", "20", "200", "2", "20", "200", "2"};
constexpr double kRateHz[3] = {2.0, 10.0, 20.0};
constexpr const char* kRateLabels[3] = {"2 Hz", "10 Hz", "20 Hz"};
constexpr int64_t kAveragingCounts[10] = {1, 2, 4, 8, 10, 16, 20, 32, 40, 64};

struct Timebase {
  const char* label;
  // Five divisions' worth of time: 200ms/div gives 1 s, 1min/div gives 300 s.
  double windowSeconds;
};
constexpr Timebase kTimebases[13] = {
    {"100ms/div", 0.5}, {"200ms/div", 1},   {"500ms/div", 2.5}, {"1s/div", 5},
    {"2s/div", 10},     {"5s/div", 25},     {"10s/div", 50},    {"20s/div", 100},
    {"50s/div", 250},   {"1min/div", 300},  {"2min/div", 600},  {"5min/div", 1500},
    {"10min/div", 3000}};

// Y scales 1..18 carry their label; 19..27 are micro-ampere scales whose label is
// built with the micro sign.
constexpr const char* kYScaleLabels[19] = {
    "AUTO",      "1pA/div",   "2pA/div",   "5pA/div",   "10pA/div",  "20pA/div",  "50pA/div",
    "100pA/div", "200pA/div", "500pA/div", "1nA/div",   "2nA/div",   "5nA/div",   "10nA/div",
    "20nA/div",  "50nA/div",  "100nA/div", "200nA/div", "500nA/div"};
constexpr const char* kMicroYScaleNumbers[9] = {"1", "2", "5", "10", "20", "50", "100", "200", "500"};
// Amperes per division, in step with the labels: entry 10 is 1e-9 for "1nA/div". Entry 0, AUTO,
// has no fixed span and holds 0.
constexpr double kYScaleSpans[28] = {0,     1e-12, 2e-12, 5e-12, 1e-11, 2e-11, 5e-11,
                                     1e-10, 2e-10, 5e-10, 1e-9,  2e-9,  5e-9,  1e-8,
                                     2e-8,  5e-8,  1e-7,  2e-7,  5e-7,  1e-6,  2e-6,
                                     5e-6,  1e-5,  2e-5,  5e-5,  1e-4,  2e-4,  5e-4};
static_assert(std::size(kYScaleSpans) == kPkmMaxYScaleIndex + 1);
// The 19 fixed and 9 micro labels together must cover the same 28 indices as the spans.
static_assert(std::size(kYScaleLabels) + std::size(kMicroYScaleNumbers) == kPkmMaxYScaleIndex + 1);
static_assert(std::size(kTimebases) == kPkmMaxTimebaseIndex + 1);
static_assert(std::size(kAveragingCounts) == kPkmMaxAveragingIndex + 1);

// The groups must match the scale factors in PKM_FormatCurrent, or a number would appear beside
// the wrong unit.
std::string RangeUnit(int64_t index) {
  if (index == 0) return "pA";
  if (index >= 1 && index <= 3) return "nA";
  if (index >= 4 && index <= 6) return MicroSign + "A";
  if (index == 7) return "mA";
  return "A";
}

// Does not check the index, which must be 0..7; ApplyRange clamps it first.
std::string RangeLabel(int64_t index) { return std::string(kRangeNumbers[index]) + " " + RangeUnit(index); }

// Holds a range index and derives its label and full scale.
void ApplyRange(int64_t* index, std::string* label, double* fullScale) {
  *index = std::clamp<int64_t>(*index, 0, kPkmMaxRangeIndex);
  *label = RangeLabel(*index);
  *fullScale = kPkmFullScale[*index];
}

// Holds a source voltage in 0..40 V (a value that is not a number becomes 0) and
// derives its signed text.
void ApplySource(float* volts, const std::string& polarity, std::string* text) {
  *volts = std::isnan(*volts) ? 0.0f : std::clamp(*volts, 0.0f, kPkmMaxSourceVolts);
  *text = (polarity == "Negative" ? "-" : "") + plat::FormatFixed(*volts, 0) + " V";
}

}  // namespace

// Rounds halves away from zero, so 0.5 gives 1 and 1.4 gives 1. Results can lie outside the rate
// tables (-1, 3 or 4), so a caller that indexes with them must clamp the value beforehand.
int64_t PKM_RateIndexOf(double rateValue) {
  if (std::isnan(rateValue)) return -1;
  // Far outside the table every value is "any other": no need to round it exactly.
  if (rateValue < -1.0 || rateValue > 4.0) return rateValue < 0 ? -1 : 4;
  return static_cast<int64_t>(std::lround(rateValue));
}

int64_t PKM_UpdateControls() { return PKM_ApplyControlValues(); }

int64_t PKM_ApplyControlValues() {
  ApplyRange(&PKM_Ch1RangeIndex, &PKM_Ch1RangeLabel, &PKM_Ch1RangeFullScale);

  // Below 0 and not a number become 0, above 2 becomes 2.
  pkmSampleRate = pkmSampleRate > kPkmMaxRateIndex ? kPkmMaxRateIndex : (pkmSampleRate >= 0 ? pkmSampleRate : 0);
  // The value was just held in 0..2, so the index fits both rate tables.
  const int64_t rate = PKM_RateIndexOf(pkmSampleRate);
  PKM_SampleRateHz = kRateHz[rate];
  PKM_SampleRateLabel = kRateLabels[rate];

  PKM_AveragingIndex = std::clamp<int64_t>(PKM_AveragingIndex, 0, kPkmMaxAveragingIndex);
  PKM_AveragingCount = kAveragingCounts[PKM_AveragingIndex];
  PKM_AveragingLabel = plat::FormatInt(PKM_AveragingCount);
  // One averaging choice serves both channels; the decoder receives the count, not the index.
  PKM_Ch1Averaging = PKM_AveragingCount;
  PKM_Ch2Averaging = PKM_AveragingCount;

  timebaseIndex = std::clamp<int64_t>(timebaseIndex, 0, kPkmMaxTimebaseIndex);
  PKM_TimebaseText = kTimebases[timebaseIndex].label;
  PKM_WindowSeconds = kTimebases[timebaseIndex].windowSeconds;

  yScaleIndex = std::clamp<int64_t>(yScaleIndex, 0, kPkmMaxYScaleIndex);
  const auto fixedLabels = static_cast<int64_t>(std::size(kYScaleLabels));
  // Index 20 is past the 19 fixed labels, so it takes micro entry 1 and becomes "2", the micro
  // sign and "A/div".
  PKM_YScaleLabel = yScaleIndex < fixedLabels
                        ? std::string(kYScaleLabels[yScaleIndex])
                        : kMicroYScaleNumbers[yScaleIndex - fixedLabels] + MicroSign + "A/div";
  PKM_GraphYSpan = kYScaleSpans[yScaleIndex];

  ApplySource(&PKM_SourceVoltageCh1, PKM_Ch1SourcePolarity, &PKM_Ch1SourceText);
  ApplyRange(&PKM_Ch2RangeIndex, &PKM_Ch2RangeLabel, &PKM_Ch2RangeFullScale);
  ApplySource(&PKM_SourceVoltageCh2, PKM_Ch2SourcePolarity, &PKM_Ch2SourceLabel);

  // Comes after all the clamping, so that the decoder gets held range indices and the new
  // averaging counts.
  PKM_PublishDecoderInputs();
  // The decoder sets this state to 1 at the first packet after a connect; until then a change is
  // held here without being sent.
  if (InstrumentState == 1) PKM_SendSettings();
  return 0;
}

int64_t PKM_InitRangeTable() {
  std::copy(std::begin(kPkmFullScale), std::end(kPkmFullScale), PKM_RangeFullScale);
  return 0;
}

std::string PKM_FormatCurrent(double value, int64_t rangeIndex, int64_t decimals) {
  // Stays 1.0 for an index outside 0..7, matching the plain "A" of RangeUnit. The unit follows the
  // range, not the value: 3.2e-7 at index 4 with 2 decimals reads 0.32 in micro-amperes.
  double scale = 1.0;
  if (rangeIndex == 0) {
    scale = 1e12;
  } else if (rangeIndex >= 1 && rangeIndex <= 3) {
    scale = 1e9;
  } else if (rangeIndex >= 4 && rangeIndex <= 6) {
    scale = 1e6;
  } else if (rangeIndex == 7) {
    scale = 1e3;
  }
  const int places = static_cast<int>(std::clamp<int64_t>(decimals, 0, 20));
  return plat::FormatFixed(value * scale, places) + " " + RangeUnit(rangeIndex);
}

void PKM_PublishDecoderInputs() {
  // These are copies: a later change of a range index or of IsRecording reaches the decoder at the
  // next call of this procedure.
  PKM_DecoderInputs.ch1Range = PKM_Ch1RangeIndex;
  PKM_DecoderInputs.ch2Range = PKM_Ch2RangeIndex;
  PKM_DecoderInputs.ch1Averaging = PKM_Ch1Averaging;
  PKM_DecoderInputs.ch2Averaging = PKM_Ch2Averaging;
  PKM_DecoderInputs.autoRunOnConnect = autoRunOnConnect;
  PKM_DecoderInputs.isRecording = IsRecording;
}

// Compares addresses, not contents, so a table with equal rows elsewhere would not count as dual.
bool PKM_IsDualChannelModel() { return ALL_ActiveModelRow().channels == &kPkmDualChannels; }
