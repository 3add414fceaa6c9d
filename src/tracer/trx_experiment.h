// The experiment file of a finished curve-tracer run: the shared experiment skeleton
// with one sweep, the settings of every step, a display block and two datasets (the
// measured samples and the current gain derived from them). Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Writes "experiments\" + activeInstrument + "\" + experimentId + ".json" from the run
// arrays, the live per-step settings and the run's variables, replacing a file of that
// name. The folders are made when missing. 1 when the file is in place; 0 when it could
// not be written (logged; an old file of that name stays). Main thread.
int64_t TRX_SaveExperimentJson(std::string_view experimentId);
