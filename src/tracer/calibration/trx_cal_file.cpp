// The calibration file of the curve tracer and the coefficients computed from it.
#include "tracer/calibration/trx_cal_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "tracer/trx_state.h"

namespace {

constexpr const char* kMissingTitle = "Cannot find calibration file";
constexpr const char* kMissingText =
    " file not found, please allow extra time after connection for this data to be "
    "automatically downloaded from the instrument - instrument will not function "
    "correctly until this has happened!";

constexpr double kMilli = 1000.0;       // mA lines
constexpr double kMicro = 1000000.0;    // µA lines

// The guard of the two-point fits: a zero difference becomes 1 - 0.
void GuardPoints(double& x1, double& y1, double& x2, double& y2) {
  if (x1 - x2 == 0.0) {
    x1 = 1.0;
    x2 = 0.0;
  }
  if (y1 - y2 == 0.0) {
    y1 = 1.0;
    y2 = 0.0;
  }
}

double L(int64_t k) { return TRX_CalLineValues[k]; }

// One base-current point pair of a DAC: lines a, a+1 (measured, code) and b, b+1.
TrxCalPair CurrentFit(int64_t a, int64_t b, double scale) {
  return TRX_ForwardFit(L(a) / scale, L(a + 1), L(b) / scale, L(b + 1));
}

struct CollectorFits {
  TrxCalPair toAmps;  // ADC code -> amperes
  TrxCalPair toCode;  // amperes -> ADC code
};

// Collector current of one range, from lines b .. b+4 and the range's resistor: the
// voltage read at each point through the collector voltage pair, divided by the load
// (range resistor parallel to the parasitic resistance).
CollectorFits CollectorFit(int64_t b, double rangeResistor) {
  const double load = 1.0 / (1.0 / TRX_CollectorParasiticResistance + 1.0 / rangeResistor);
  double c1 = L(b + 1);
  double c2 = L(b + 3);
  if (c1 - c2 == 0.0) {
    c1 = 1.0;
    c2 = 0.0;
  }
  const double i1 = (L(b + 2) * TRX_CalCoefficient1 + TRX_CalOffset1) / load;
  const double i2 = (L(b + 4) * TRX_CalCoefficient1 + TRX_CalOffset1) / load;
  CollectorFits fits;
  fits.toAmps.gain = (i1 - i2) / (c1 - c2);
  fits.toAmps.offset = i1 - c1 * fits.toAmps.gain;
  // Equal currents (also a missing file) would give an infinite gain: guarded like
  // the other fits, the pair passes its input through.
  fits.toCode = {1.0, 0.0};
  if (i1 - i2 != 0.0) {
    const double gain = (c1 - c2) / (i1 - i2);
    const double offset = c1 - i1 * gain;
    if (std::isfinite(gain) && std::isfinite(offset)) fits.toCode = {gain, offset};
  }
  return fits;
}

double OneIfZero(double r) { return r == 0.0 ? 1.0 : r; }

void Store(const TrxCalPair& pair, double& gain, double& offset) {
  gain = pair.gain;
  offset = pair.offset;
}

}  // namespace

std::vector<std::string> TRX_SplitCalibrationText(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n' || c == '\0') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

double TRX_CalibrationLineValue(std::string_view line) {
  const double v = plat::LeadingDouble(line);
  return std::isfinite(v) ? v : 0.0;
}

bool TRX_IsCalibrationNumber(std::string_view line) {
  const auto v = plat::ParseDouble(line);
  // A number beyond the range of a double reads as the largest one: not a value the
  // file can stand for.
  return v.has_value() && std::isfinite(*v) && std::fabs(*v) < std::numeric_limits<double>::max();
}

TrxCalPair TRX_ForwardFit(double x1, double y1, double x2, double y2) {
  GuardPoints(x1, y1, x2, y2);
  const double gain = (y1 - y2) / (x1 - x2);
  return {gain, y1 - x1 * gain};
}

TrxCalPair TRX_InverseFit(double x1, double y1, double x2, double y2) {
  GuardPoints(x1, y1, x2, y2);
  const double gain = (x1 - x2) / (y1 - y2);
  return {gain, x1 - y1 * gain};
}

int64_t TRX_LoadCalibrationFile(std::string_view file) {
  for (std::string& line : TRX_CalFileLines) line.clear();
  std::string bytes;
  if (plat::ReadFile(file, bytes)) {
    std::vector<std::string> lines = TRX_SplitCalibrationText(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines beyond the table overwrite its last entry, which ends with the last line.
      const size_t slot = std::min<size_t>(i, kTrxCalFileLineSlots - 1);
      TRX_CalFileLines[slot] = std::move(lines[i]);
    }
  } else {
    ALL_WriteLog("TRX_LoadCalibrationFile - cannot read " + std::string(file));
    plat::MessageBox(kMissingTitle, std::string(file) + kMissingText, plat::MessageIcon::Error);
  }
  for (int64_t k = 0; k < kTrxCalValues; ++k) {
    TRX_CalLineValues[k] = TRX_CalibrationLineValue(TRX_CalFileLines[k]);
  }
  return 0;
}

int64_t TRX_ComputeCalibrationCoefficients() {
  Store(TRX_ForwardFit(L(0), L(1), L(4), L(5)), TRX_CalActiveVoltGain, TRX_CalActiveVoltOffset);
  Store(TRX_ForwardFit(L(2), L(3), L(6), L(7)), TRX_CalIdleVoltGain, TRX_CalIdleVoltOffset);

  // Base current DACs, Active and Idle, from the 20 mA points (range 3) down to the
  // 20 µA points (range 0).
  Store(CurrentFit(14, 18, kMilli), TRX_CalActiveCurrent3Gain, TRX_CalActiveCurrent3Offset);
  Store(CurrentFit(16, 20, kMilli), TRX_CalIdleCurrent3Gain, TRX_CalIdleCurrent3Offset);
  Store(CurrentFit(22, 26, kMilli), TRX_CalActiveCurrent2Gain, TRX_CalActiveCurrent2Offset);
  Store(CurrentFit(24, 28, kMilli), TRX_CalIdleCurrent2Gain, TRX_CalIdleCurrent2Offset);
  Store(CurrentFit(30, 34, kMicro), TRX_CalActiveCurrent1Gain, TRX_CalActiveCurrent1Offset);
  Store(CurrentFit(32, 36, kMicro), TRX_CalIdleCurrent1Gain, TRX_CalIdleCurrent1Offset);
  Store(CurrentFit(38, 42, kMicro), TRX_CalActiveCurrent0Gain, TRX_CalActiveCurrent0Offset);
  Store(CurrentFit(40, 44, kMicro), TRX_CalIdleCurrent0Gain, TRX_CalIdleCurrent0Offset);

  Store(TRX_ForwardFit(L(46), L(47), L(48), L(49)), TRX_CalVcLimitGain, TRX_CalVcLimitOffset);
  Store(TRX_InverseFit(L(46), L(47), L(48), L(49)), TRX_CalCoefficient1, TRX_CalOffset1);
  Store(TRX_InverseFit(L(8), L(10), L(11), L(13)), TRX_CalBaseAdcGain, TRX_CalBaseAdcOffset);

  TRX_CollectorParasiticResistance = OneIfZero(L(50));
  TRX_CollectorRange0Resistor = OneIfZero(L(51));
  TRX_CollectorRange1Resistor = OneIfZero(L(56));
  TRX_CollectorRange2Resistor = OneIfZero(L(61));
  TRX_CollectorRange3Resistor = OneIfZero(L(66));

  // The collector current fits use the collector voltage pair computed above.
  CollectorFits f = CollectorFit(51, TRX_CollectorRange0Resistor);
  Store(f.toAmps, TRX_CalIcRange0Gain, TRX_CalIcRange0Offset);
  Store(f.toCode, TRX_IcCodeRange0Gain, TRX_IcCodeRange0Offset);
  f = CollectorFit(56, TRX_CollectorRange1Resistor);
  Store(f.toAmps, TRX_CalIcRange1Gain, TRX_CalIcRange1Offset);
  Store(f.toCode, TRX_IcCodeRange1Gain, TRX_CalOffset2);
  f = CollectorFit(61, TRX_CollectorRange2Resistor);
  Store(f.toAmps, TRX_CalIcRange2Gain, TRX_CalIcRange2Offset);
  Store(f.toCode, TRX_CalCoefficient3, TRX_CalOffset3);
  f = CollectorFit(66, TRX_CollectorRange3Resistor);
  Store(f.toAmps, TRX_CalIcRange3Gain, TRX_CalIcRange3Offset);
  Store(f.toCode, TRX_CalCoefficient2, TRX_CalOffset4);
  return 0;
}
