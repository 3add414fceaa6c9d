// Signature-analyser state shared with the dispatcher, the ribbon and the comms thread.
// Given its initial value by ALL_InitialiseGlobals.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

constexpr int64_t kTestPlanColumns = 2;
constexpr int64_t kTestPlanRows = 577;       // records 0..576
constexpr int64_t kSignaturePoints = 129;    // points 0..128

// Lock around the signature data shared between the main thread and the comms thread.
extern std::mutex SGX_DataMutex;

// Test plan texts, [column][record]. Main thread.
extern std::string SGX_TestPlan[kTestPlanColumns][kTestPlanRows];

// Live signature (X volts across the device, Y amperes through the source resistor).
// Written by the comms thread under SGX_DataMutex, read by the main thread.
extern float SGX_LiveX[kSignaturePoints];
extern float SGX_LiveY[kSignaturePoints];
// Frozen copies of the live signature (same units). Main thread.
extern float SGX_FrozenGoldenX[kSignaturePoints];
extern float SGX_FrozenGoldenY[kSignaturePoints];
extern float SGX_FrozenX2[kSignaturePoints];
extern float SGX_FrozenY2[kSignaturePoints];

extern int64_t SGX_RecordIndex;        // current test-plan record; initial 1
extern float SGX_SourceResistance;     // generator source resistance, ohms; initial 10000
extern float SGX_Amplitude;            // generator amplitude, mV peak; initial 1000
extern float SGX_Frequency;            // generator frequency, Hz; initial 50
extern int64_t SGX_ChannelMask;        // bit 0 channel A, bit 1 channel B; initial 1
extern int64_t SGX_ScopeRedrawFlag;    // 1 = scope area to be drawn; initial 1
extern std::string SGX_Mode;           // operating mode, "Basic" or "Advanced"
extern int64_t SGX_RunState;           // test run state; 1 = idle
extern int64_t SGX_LastPortState;      // port state seen at the last check; initial 1

// Gives every signature-analyser global above its initial value (as noted, everything
// else 0 or empty). Main thread, while the comms thread is not running.
void SGX_ResetState();
