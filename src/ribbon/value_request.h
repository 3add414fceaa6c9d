// Asking the user for one number in the text-input box: the cursor values and the
// curve tracer's power limit. Main thread only (it shows a dialog).
#pragma once
#include <cstdint>
#include <string_view>

// Shows the text-input box (title, prompt) offering current with up to 10 decimals and
// no trailing zeros. An answer is read as the number it starts with (leading blanks
// skipped, "." the decimal point, a text that does not start with a number reads 0).
// Returns 1 and the number in *answer when the user typed a finite number; 0 and
// *answer untouched for an empty answer, Cancel, or a number that is not finite
// ("NaN", "Infinity"), which is logged under caller.
int64_t ALL_RequestReal(std::string_view caller, std::string_view title, std::string_view prompt,
                        double current, double* answer);
