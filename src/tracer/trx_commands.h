// The curve tracer's commands: what the dispatcher does for its selector tiles (test
// template, collector supply, step generator, stored runs), its device-type buttons,
// the graph title box and its Run/Stop and HV requests. A tile action changes one
// choice and lets TRX_ApplyControlValues bring it into range and derive the rest;
// nothing is sent here, the tick picks the values up. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "ribbon/dispatch.h"

// Performs the curve-tracer action of a hit id; 1 when the id is the curve tracer's,
// else 0.
int64_t TRX_HandlePanelCommand(int64_t hitId);

// The test template after one arrow press (delta -1 or +1): it never leaves the
// template's block of one hundred (integer division truncates). Pure.
int64_t TRX_StepTestTemplate(int64_t current, int64_t delta);

// The run number a chosen run file names: the file part of the path, lower-cased,
// every ".csv" removed, read as an integer (blanks skipped, an optional sign, digits up
// to the first other character; none gives 0; beyond the 64-bit range the nearest
// end). Pure.
int64_t TRX_RunNumberOfFile(std::string_view path);

// The command profile of the TRX803, and of the models that run on its tick.
extern const CommandProfile kTrxCommandProfile;
extern const CommandProfile kTrxHostedCommandProfile;
