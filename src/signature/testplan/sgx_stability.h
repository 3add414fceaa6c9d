// Open-circuit and stability check of the live signature, once per display update.
// Main thread.
#pragma once
#include <cstdint>
#include <string_view>

// Classifies the live signature SGX_LiveX/Y (points 1..SGX_PointCount) against the
// reference SGX_PrevX/Y, with bands from the threshold settings and the full scale of
// the applied generator setting: 0 open circuit (SGX_StableCount = 0), 1 stable
// (SGX_StableCount + 1), 2 changed (the reference takes the live signature,
// SGX_StableCount = 0). Main thread.
int64_t SGX_CheckOpenAndStable();

// The bands of the threshold texts, as fractions of full scale: "0.25%", "0.50%",
// "1.00%" (any other text 0.0025) and "0.50%", "1.00%", "2.00%" (any other 0.01). Pure.
double SGX_OpenCircuitBand(std::string_view text);
double SGX_StableBand(std::string_view text);
