// The readable calibration listing of the curve tracer.
#include "tracer/trx_human_cal.h"

#include <iterator>

#include "common/number_text.h"
#include "platform/files.h"
#include "tracer/trx_state.h"

namespace {

// One line of the listing: a value line (the next index, ": ", the value, then the
// text) or a fixed line (the text alone).
struct ListingLine {
  // True makes the line take the next index and use up one calibration value; false leaves the
  // numbering where it is, so separators and range titles can be moved without shifting a value.
  bool value;
  // Written as it stands directly after the value, with no space put between, so a value line's
  // text must bring its own leading blank or unit.
  const char* text;
};

// The listing in file order. A description that begins with a unit ("V, ", "mA, ",
// "uA, ") follows the value directly so that it reads as the value's unit; codes and
// raw readings begin " , ", resistances " Ohms, ".
constexpr ListingLine kListing[] = {
    {true, "V, +10V BaseGate DAC measured voltage (Active/Pulse) - from calibration DMM"},
    {true, " , +10V BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "V, +10V BaseGate DAC measured voltage (Offset) - from calibration DMM"},
    {true, " , +10V BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------"},
    {true, "V, -10V BaseGate DAC measured voltage (Active/Pulse) - from calibration DMM"},
    {true, " , -10V BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "V, -10V BaseGate DAC measured voltage (Idle/Offset) - from calibration DMM"},
    {true, " , -10V BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------------"},
    {false, "--------------"},
    {true, "V, ADC BaseGate measured voltage - from calibration DMM"},
    {true, " , +1.25V BaseGate DAC PWM (Active/Pulse)"},
    {true, " , ADC BaseGate voltage - raw value, from internal ADC"},
    {false, "--------"},
    {true, "V, ADC BaseGate measured voltage - from calibration DMM"},
    {true, " , -1.25V BaseGate DAC PWM (Active/Pulse)"},
    {true, " , ADC BaseGate voltage - raw value, from internal ADC"},
    {false, "--------------"},
    {false, "--------------"},
    {true, "mA, +20mA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , +20mA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "mA, +20mA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , +20mA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------"},
    {true, "mA, -20mA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , -20mA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "mA, -20mA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , -20mA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------------"},
    {true, "mA, +2mA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , +2mA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "mA, +2mA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , +2mA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------"},
    {true, "mA, -2mA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , -2mA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "mA, -2mA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , -2mA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------------"},
    {true, "uA, +200uA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , +200uA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "uA, +200uA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , +200uA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------"},
    {true, "uA, -200uA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , -200uA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "uA, -200uA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , -200uA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------------"},
    {true, "uA, +20uA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , +20uA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "uA, +20uA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , +20uA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------"},
    {true, "uA, -20uA BaseGate DAC measured current (Active/Pulse) - from calibration DMM"},
    {true, " , -20uA BaseGate DAC PWM (Actual/Pulse)"},
    {false, "--------"},
    {true, "uA, -20uA BaseGate DAC measured current (Idle/Offset) - from calibration DMM"},
    {true, " , -20uA BaseGate DAC PWM (Idle/Offset)"},
    {false, "--------------"},
    {false, "--------------"},
    {true, "V, +10V Collector measured voltage - from calibration DMM"},
    {true, " , ADC Collector voltage - raw value, from internal ADC"},
    {false, "--------"},
    {true, "V, -10V Collector measured voltage - from calibration DMM"},
    {true, " , ADC Collector voltage - raw value, from internal ADC"},
    {false, "--------------"},
    {false, "--------------"},
    {true, " Ohms, Collector parasitic resistance"},
    {false, "--------------"},
    {false, "--------------"},
    {false, "Range 0 - 27kR"},
    {true, " Ohms, resistor used to calibrate range0"},
    {true, " , +Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , +Vc ADC Collector voltage - raw value, from internal vADC"},
    {true, " , -Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , -Vc ADC Collector voltage - raw value, from internal vADC"},
    {false, "--------"},
    {false, "Range 1 - 2.55kR"},
    {true, " Ohms, resistor used to calibrate range1"},
    {true, " , +Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , +Vc ADC Collector voltage - raw value, from internal vADC"},
    {true, " , -Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , -Vc ADC Collector voltage - raw value, from internal vADC"},
    {false, "--------"},
    {false, "Range 2 - 270R"},
    {true, " Ohms, resistor used to calibrate range2"},
    {true, " , +Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , +Vc ADC Collector voltage - raw value, from internal vADC"},
    {true, " , -Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , -Vc ADC Collector voltage - raw value, from internal vADC"},
    {false, "--------"},
    {false, "Range 3 - 25R"},
    {true, " Ohms, resistor used to calibrate range3"},
    {true, " , +Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , +Vc ADC Collector voltage - raw value, from internal vADC"},
    {true, " , -Ic ADC Collector current - raw value, from internal iADC"},
    {true, " , -Vc ADC Collector voltage - raw value, from internal vADC"},
    {false, "--------------"},
    {false, "Document End."},
};
static_assert(std::size(kListing) == 110, "the listing has 110 lines");

// Counts the lines that use up a value. It is constexpr so that the check below can run while
// compiling, before a listing with the wrong number of entries could ever be written.
constexpr size_t CountValueLines() {
  size_t n = 0;
  for (const ListingLine& line : kListing) n += line.value ? 1 : 0;
  return n;
}
// The table holds no indices of its own: the nth value line describes the nth calibration value.
// One line too few would leave the last value out, one too many would print a made-up 0 at the
// end. Only the number is checked here; two descriptions in the wrong order would still compile,
// so the order must be compared with the calibration file by hand.
static_assert(static_cast<int64_t>(CountValueLines()) == kTrxCalValues, "one value line per calibration value");

}  // namespace

// Walks the table once and numbers the value lines as it goes. A first value of 10.0123 gives "0:
// 10.0123V, +10V BaseGate DAC measured voltage ...", and the collector's parasitic resistance,
// after 50 earlier values, gives "50: 0.5 Ohms, ..." for 0.5. The title "Range 0 - 27kR" then
// takes no number, and the resistor below it is 51.
std::string TRX_HumanCalibrationText(std::span<const double> values) {
  std::string text;
  // Position in `values`, not in the table; the two drift apart from the first separator on, as
  // the fourth line of the listing already shows value 2.
  size_t index = 0;
  for (const ListingLine& line : kListing) {
    if (line.value) {
      // A span that is too short still yields the full listing, with 0 for what it lacks, so the
      // layout never depends on the input; an empty span gives 71 zeros. Values beyond the last
      // value line are ignored.
      const double value = index < values.size() ? values[index] : 0.0;
      text += std::to_string(index) + ": " + ALL_FormatCellReal(value);
      // Advanced for a missing value as well, so that later lines keep their numbers.
      ++index;
    }
    // Shared by both kinds of line: it completes a value line begun above and is the whole of a
    // fixed one.
    text += line.text;
    text += "\r\n";
  }
  return text;
}

// The text is complete in memory before the file is touched, so the replacement gets either the
// whole listing or nothing. The values come from the global TRX_CalLineValues as it is at the
// call; after a change of the calibration the file stays as it was until this runs again. A
// failure is only returned, and telling the user is left to the caller.
int64_t TRX_WriteHumanCalibrationFile(std::string_view path) {
  const std::string text = TRX_HumanCalibrationText(TRX_CalLineValues);
  return plat::ReplaceFileAtomic(path, text) ? 1 : 0;
}

// The name has no folder, so the place of the file follows the process's current directory at the
// time of the call. The 1 or 0 of the write is passed on unchanged.
int64_t TRX_WriteHumanCalibration() { return TRX_WriteHumanCalibrationFile(kTrxHumanCalFile); }
