// The synthetic test signal of the power analysers: a table of sine components,
// offsets and noise, read from "synth.csv", that fills whole ring blocks at the
// instrument's 16000 pairs per second.
//
//   synth.csv, one component per line, eight comma-separated fields, "." decimals:
//     1 table index 1..1000 (the generator reads 1, 2, 3 ... up to the first type 0)
//     2 type: 1 adds to the voltage, 2 to the current, 0 ends, any other is skipped
//     3 frequency (Hz)  4 harmonic number (whole)  5 amplitude (V or A)
//     6 start phase (degrees)  7 offset  8 noise amplitude
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* kPwxSynthFile = "synth.csv";
constexpr int64_t kPwxSynthFields = 8;
constexpr int64_t kPwxSynthFirstIndex = 1;
constexpr int64_t kPwxSynthLastIndex = 1000;

// One component line of synth.csv.
struct PwxSynthRow {
  int64_t index = 0;
  int64_t type = 0;
  double frequency = 0.0;
  int64_t multiplier = 0;
  double amplitude = 0.0;
  double phase = 0.0;
  double offset = 0.0;
  double noise = 0.0;
};

// Reads one line. True with *row filled when it has at least eight fields, all of them
// numbers (the whole-number fields whole) and an index in 1..1000; otherwise false
// with the reason in *why ("blank", "fewer than 8 fields", "not a number in field n",
// "index outside 1..1000"). Fields past the eighth are ignored. Pure.
bool PWX_ParseSynthLine(std::string_view line, PwxSynthRow* row, std::string* why);

// Clears the component table and reads "synth.csv" into it. Lines that cannot be used
// are skipped and logged (a heading line among them). A file that cannot be opened
// shows "Cannot open 'synth.csv' file to extract data" (title "Error") and leaves the
// table empty. Main thread. Returns 0.
int64_t PWX_LoadSynthCsv();

// Fills ring block `block` (0..199) from the table and advances the components'
// running phases; an empty table gives zeros. A block outside 0..199 does nothing.
// Main thread. Returns 0.
int64_t PWX_SynthesizeBlock(int64_t block);
