// Values printed with SI prefixes and units for the displays, read-outs and files.
// All functions are pure (no settings, no globals), thread-safe and never fail.
#pragma once
#include <string>
#include <string_view>

// The value with the SI prefix chosen from its magnitude and the quantity name
// (lower-cased, then compared whole): "a"/"amps"/"current" (pA .. GA), "v"/"volts"/
// "voltage" (pV .. kV), "r"/"ohms"/"resistance" (R .. TR), "f"/"hz"/"freq"/"frequency"
// (Hz .. THz), "s"/"seconds"/"time" (uS .. S), "mho"/"siemens"/"conductance" (nS .. S);
// "hfe" prints the bare number; the fixed codes "pv" .. "kv" and "pa" .. "ka" always use
// their prefix; any other quantity is printed after the unscaled value as passed. The
// number is rounded to single precision first, then printed with `decimals` decimals
// (-1: up to ten, trailing zeros removed; else limited to 0..512); stripZeros 1 removes
// trailing zeros and a bare point. Result: number, and " " + unit when there is a unit:
// (-0.005, "amps", 3, 0) -> "-5.000 mA", (0.5, "ohms", 1, 0) -> "0.5 R".
std::string ALL_FormatValueWithUnit(double value, std::string_view quantity, int decimals,
                                    int stripZeros);

// A power in watts with W, mW, uW or nW (no kilowatts), up to ten decimals without
// trailing zeros: 0.0125 -> "12.5 mW", 0 and NaN -> "0 W", a negative power -> "".
std::string ALL_FormatPower(double watts);

// A current in amperes with mA (also for one ampere and more), µA, nA or pA and 2, 3
// or 4 decimals as the scaled number is at least 100, at least 10, or smaller:
// -2.5e-8 -> "-25.000 nA", 0 -> "0.0000 pA".
std::string ALL_FormatCurrent(double amperes);

// Fixed-width scientific notation: one digit, 14 decimals, "e", exponent sign and at
// least two exponent digits: -0.001 -> "-1.00000000000000e-03"; 0 and NaN ->
// "0.00000000000000e+00"; infinities "+Infinity" / "-Infinity".
std::string ALL_FormatScientific(double value);
// The same text appended to `out`.
void ALL_AppendScientific(std::string& out, double value);
