// The synthetic signal: synth.csv and the block generator.
#include "power/pwx_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "core/log.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "power/pwx_state.h"

namespace {

constexpr int64_t kTypeEnd = 0;
constexpr int64_t kTypeVoltage = 1;
constexpr int64_t kTypeCurrent = 2;
// The draw includes both ends, 0 and 1000000, so the scaled noise runs from -0.5 to +0.5 and a
// row's noise amplitude is a peak-to-peak width.
constexpr int kNoiseSteps = 1000000;
constexpr double kFullTurn = 360.0;

// The noise source; fixed seed, so a run can be repeated. Main thread only.
std::mt19937& NoiseEngine() {
  // The engine lives as long as the program, so its sequence runs on from block to block;
  // reloading the table does not restart it.
  static std::mt19937 engine(20240601u);
  return engine;
}

// A whole number written as an integer or as a number with a zero fraction.
std::optional<int64_t> WholeNumber(std::string_view text) {
  if (const auto i = plat::ParseInt(text)) return i;
  const auto d = plat::ParseDouble(text);
  // "50.0" gives 50 and "1.5" is refused. The 9.0e15 limit lies below 2^53, where doubles still
  // hold every whole number exactly, and keeps the cast in range.
  if (!d || !std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9.0e15) return std::nullopt;
  return static_cast<int64_t>(*d);
}

// The views point into the caller's text, which must outlive them. Nothing is trimmed, and empty
// fields count: "1,,3" gives three.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

void ClearTable() {
  std::ranges::fill(PWX_SynthColumn1, 0);
  std::ranges::fill(PWX_SynthColumn2, 0.0);
  std::ranges::fill(PWX_SynthColumn3, 0);
  std::ranges::fill(PWX_SynthColumn4, 0.0);
  std::ranges::fill(PWX_SynthColumn5, 0.0);
  std::ranges::fill(PWX_SynthColumn6, 0.0);
  std::ranges::fill(PWX_SynthColumn7, 0.0);
}

}  // namespace

bool PWX_ParseSynthLine(std::string_view line, PwxSynthRow* row, std::string* why) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) {
    *why = "blank";
    return false;
  }
  const std::vector<std::string_view> f = SplitFields(line);
  if (static_cast<int64_t>(f.size()) < kPwxSynthFields) {
    *why = "fewer than 8 fields";
    return false;
  }
  std::optional<int64_t> whole[3];  // fields 1, 2, 4
  std::optional<double> real[5];    // fields 3, 5, 6, 7, 8
  whole[0] = WholeNumber(f[0]);
  whole[1] = WholeNumber(f[1]);
  whole[2] = WholeNumber(f[3]);
  real[0] = plat::ParseDouble(f[2]);
  for (int k = 1; k < 5; ++k) real[k] = plat::ParseDouble(f[static_cast<size_t>(k + 3)]);
  constexpr int kFieldOfWhole[] = {1, 2, 4};
  constexpr int kFieldOfReal[] = {3, 5, 6, 7, 8};
  // Whole-number fields are checked first, so a line bad in fields 3 and 4 reports field 4. The
  // row stays untouched on every failure.
  for (int k = 0; k < 3; ++k) {
    if (!whole[k]) {
      *why = "not a number in field " + std::to_string(kFieldOfWhole[k]);
      return false;
    }
  }
  for (int k = 0; k < 5; ++k) {
    if (!real[k] || !std::isfinite(*real[k])) {
      *why = "not a number in field " + std::to_string(kFieldOfReal[k]);
      return false;
    }
  }
  // The loader uses this index on the table arrays unchecked, so the range must be enforced here.
  if (*whole[0] < kPwxSynthFirstIndex || *whole[0] > kPwxSynthLastIndex) {
    *why = "index outside 1..1000";
    return false;
  }
  *row = {*whole[0], *whole[1], *real[0], *whole[2], *real[1], *real[2], *real[3], *real[4]};
  return true;
}

int64_t PWX_LoadSynthCsv() {
  // Clearing comes before the read, so neither a failed open nor a shorter file leaves old
  // components behind.
  ClearTable();
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(kPwxSynthFile, lines)) {
    ALL_WriteLog("Error ('PWX_LoadSynthCsv') - Cannot open 'synth.csv'");
    plat::MessageBox("Error", "Cannot open 'synth.csv' file to extract data", plat::MessageIcon::Error);
    return 0;
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    PwxSynthRow row;
    std::string why;
    if (!PWX_ParseSynthLine(lines[n], &row, &why)) {
      if (why != "blank") {
        ALL_WriteLog("PWX_LoadSynthCsv: synth.csv line " + std::to_string(n + 1) + " skipped (" + why + ")");
      }
      continue;
    }
    // A repeated index overwrites the earlier line. A gap keeps type 0, so with indexes 1, 2 and 4
    // the generator stops at 3.
    const int64_t j = row.index;
    PWX_SynthColumn1[j] = row.type;
    PWX_SynthColumn2[j] = row.frequency;
    PWX_SynthColumn3[j] = row.multiplier;
    PWX_SynthColumn4[j] = row.amplitude;
    PWX_SynthColumn5[j] = row.phase;
    PWX_SynthColumn6[j] = row.offset;
    PWX_SynthColumn7[j] = row.noise;
  }
  return 0;
}

int64_t PWX_SynthesizeBlock(int64_t block) {
  if (block < 0 || block >= kPwxRingBlocks) return 0;
  std::uniform_int_distribution<int> draw(0, kNoiseSteps);
  const int64_t first = block * PWX_SamplesPerBlock;
  for (int64_t s = 0; s < PWX_SamplesPerBlock; ++s) {
    double v = 0.0;
    double c = 0.0;
    for (int64_t j = kPwxSynthFirstIndex; j <= kPwxSynthLastIndex; ++j) {
      const int64_t type = PWX_SynthColumn1[j];
      if (type == kTypeEnd) break;
      if (type != kTypeVoltage && type != kTypeCurrent) continue;
      // Each active component takes one draw per sample even at zero noise amplitude, so adding a
      // row changes the noise of the others.
      const double r = static_cast<double>(draw(NoiseEngine())) / kNoiseSteps - 0.5;
      double add = r * PWX_SynthColumn7[j] + PWX_SynthColumn6[j];
      // Degrees per sample: 50 Hz with harmonic 1 gives 50 / 16000 x 360 = 1.125, so a turn takes
      // 320 samples and a block holds five.
      const double step = PWX_SynthColumn2[j] * static_cast<double>(PWX_SynthColumn3[j]) /
                          static_cast<double>(kPwxSampleRate) * kFullTurn;
      // The phase advances before the sine is taken, so the first sample lies one step past the
      // start phase.
      double phase = PWX_SynthColumn5[j] + step;
      // One subtraction is enough while the stored phase is below 360 and frequency times harmonic
      // is at most 16000 Hz.
      if (phase >= kFullTurn) phase -= kFullTurn;  // one turn only, as the table expects
      // Storing the phase back lets the next call continue the wave without a jump, whichever ring
      // block it fills.
      PWX_SynthColumn5[j] = phase;
      add += PWX_SynthColumn4[j] * std::sin(phase * std::numbers::pi / 180.0);
      (type == kTypeVoltage ? v : c) += add;
    }
    // Both traces are overwritten, with zeros where no component applies. No block index changes
    // here, so announcing the block is left to the caller.
    PWX_VoltageSamples[first + s] = v;
    PWX_CurrentSamples[first + s] = c;
  }
  return 0;
}
