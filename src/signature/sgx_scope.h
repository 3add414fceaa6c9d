// The static picture of the signature analysers' main scope (image 5831): background,
// dashed graticule, crosshair in one of three styles, frame and up to twelve labels
// with their marker lines, without any trace.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int64_t kSgxScopeImage = 5831;

// Text with every pound sign (a stored comma) made a comma again. Pure.
std::string SGX_UnescapeComma(std::string_view text);

// "Vpk=200mV, Z=10kohms, f=50Hz": amplitude (mV), source resistance (ohms) and
// frequency (Hz) rounded to integers, with V, kohms, kHz from 1000 up. Pure.
std::string SGX_GeneratorSummary(double amplitudeMv, double ohms, double hz);

// Fills the renderer's parameters (label slots, mask, graticule and colours) from the
// mode, the current record, the applied generator values and the settings, then
// renders. No current labels without a source resistance. Main thread, outside any
// drawing pass. Returns 0.
int64_t SGX_DrawScope();

// Creates image 5831 anew at SGX_ScopeOrigin x SGX_ScopeSize (each raised to 10 and
// stored back) and draws the scope from the renderer's parameters, the labels in the
// default font. Main thread, outside any drawing pass. Returns 0.
int64_t SGX_RenderScopeImage();
