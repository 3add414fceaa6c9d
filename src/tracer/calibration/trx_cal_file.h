// The curve tracer's calibration text, "settings/TRX803_cal.txt": the instrument's
// 1024-byte image of 71 numbers, one per line (line k holds value k), lines ended by
// CR LF, zero bytes up to byte 1024. The loader and the coefficient computation, and
// the pure pieces that the loader and the download share, so that both agree on what a
// line and a number are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a calibration text: a line ends at CR LF, a lone CR, a lone LF or a
// zero byte (so every trailing zero byte gives one empty line); a last line without
// an end is kept when it is not empty. Pure.
std::vector<std::string> TRX_SplitCalibrationText(std::string_view bytes);

// The number at the start of a line (blanks skipped, the rest ignored, "." as the
// decimal point); 0 when the line does not start with a number or the number is not
// finite. Pure.
double TRX_CalibrationLineValue(std::string_view line);

// True when the whole line (blanks around it allowed) is one finite number within the
// range of a double. Pure.
bool TRX_IsCalibrationNumber(std::string_view line);

// The two-point fits of the calibration, through P1 = (x1, y1) and P2 = (x2, y2): a
// zero x difference makes x1 = 1, x2 = 0, a zero y difference y1 = 1, y2 = 0 (so two
// equal points give gain 1, offset 0 both ways). Pure.
struct TrxCalPair {
  double gain = 0.0;
  double offset = 0.0;
};
TrxCalPair TRX_ForwardFit(double x1, double y1, double x2, double y2);  // x -> y
TrxCalPair TRX_InverseFit(double x1, double y1, double x2, double y2);  // y -> x

// Reads a calibration text file (the layout above) into TRX_CalFileLines and the
// numbers of lines 0..70 into TRX_CalLineValues; a file that cannot be read leaves
// every line empty and every value 0, is logged and shown ("Cannot find calibration
// file"). Computes nothing. Main thread. Returns 0.
int64_t TRX_LoadCalibrationFile(std::string_view file);

// Recomputes every gain/offset pair and the five resistances from TRX_CalLineValues.
// Main thread. Returns 0.
int64_t TRX_ComputeCalibrationCoefficients();
