// Curve-tracer state: the settings that setup files carry, the sweep state machine,
// the run and receive arrays, the register configuration, the status decoder's
// outputs and scaling set, the calibration download, file and coefficients, the
// control values, the device type, the test configurations and the calibration step
// sequencer. Every global here is given its initial value by TRX_ResetState (called
// by ALL_InitialiseGlobals); the writing thread is noted with each group.
//
// Threads: "main" is the main thread. "CommsMutex" means the serial service thread
// (status decoder, calibration receiver) and the main thread (tick, senders) both
// touch the value, always with CommsMutex held. Atomics are read without the lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// --- fixed sizes (elements; indices run 0 .. size - 1)
constexpr int64_t kTrxSteps = 25;                 // sweep steps 0..24
constexpr int64_t kTrxLastStep = kTrxSteps - 1;
constexpr int64_t kTrxRunEntries = 32001;         // run arrays: entries 0..32000
constexpr int64_t kTrxRxEntries = 10001;          // receive arrays: entries 0..10000
constexpr int64_t kTrxLastRxEntry = kTrxRxEntries - 1;
constexpr int64_t kTrxRegisters = 32;             // registers 0..31 of the instrument
constexpr int64_t kTrxCalImageBytes = 1024;       // the instrument's calibration image
constexpr int64_t kTrxCalCopySlots = kTrxCalImageBytes + 1;  // a long copy spills into 1024
constexpr int64_t kTrxCalValues = 71;             // numbers on lines 0..70
constexpr int64_t kTrxCalFileLineSlots = 1235;    // lines 0..1234 of the calibration file
constexpr int64_t kTrxCalDownloadLineSlots = 1025;
constexpr int64_t kTrxCollectorRanges = 4;        // collector ranges 0..3
constexpr int64_t kTrxBaseRanges = 4;             // base/gate current ranges 0..3
constexpr int64_t kTrxTestConfigRows = 1001;      // graph types 0..1000
constexpr int64_t kTrxTestConfigColumns = 31;     // file columns 0..30

// ===== Settings carried by setup files (main)

extern int64_t TRX_SampleRunNumber;          // stored run shown or last written; initial 9999
extern int64_t TRX_RunNumber;                // highest run file found by the last scan; initial 1
extern std::string stepGeneratorPolarity;    // "Positive" or "Negative"
extern std::string offsetPolarity;           // "Positive" or "Negative"
extern std::string collectorSupplyPolarity;  // "Positive" or "Negative"
extern std::string outputMode;               // step generator: "I" current steps, "V" voltage
extern double collectorSupplyPulseLength;    // collector pulse length, seconds; initial 0.0003
extern std::string TRX_HvOnOff;              // high-voltage request text, "On" or "Off"
extern int64_t maxVoltageID;                 // collector maximum-voltage choice; initial 2
extern int64_t maxCurrentID;                 // collector maximum-current choice; initial 4
extern int64_t voltageStepSizeID;            // voltage step-size choice; initial 5
extern int64_t currentStepSizeID;            // current step-size choice; initial 5
extern int64_t offsetRangeID;                // offset range choice; initial 3
extern int64_t resistorMode;                 // collector resistor; 99 = chosen automatically
extern int64_t maxPowerLimitID;              // power-limit choice; initial 9
extern double TRX_PowerLimit;                // active power limit, watts; initial 10.0
extern int64_t stepGeneratorSteps;           // index of the last step; initial 6
extern int64_t testConfigTemplate;           // graph type in force; 100 = NPN curves

// --- the curve tracer's own members of the "trx803" section of the system settings
// (core/settings.h): read and written with the settings file, main thread
extern std::string hvAutoOff;
extern std::string baseGateClampMode;       // "ClampOnIdle" or "ClampOff"
extern double smallCurrentOffset;           // kept and written back
extern double slopeOffsetMeasuredVoltage;   // kept and written back
extern double slopeOffsetMeasuredCurrent;   // kept and written back
extern std::string trxAutoSave;             // kept and written back
extern std::string useName;
extern std::string defaultTestSetupOnStart; // kept and written back
extern std::string fileTestSetup;           // kept and written back
// 16-bit value that the curve tracer's firmware wants in register 30 beside an erase
// of its calibration ("calEraseGuard", 1..65535; default kDefaultTrxCalEraseGuard).
extern int64_t trxCalEraseGuard;
inline constexpr int64_t kDefaultTrxCalEraseGuard = 0xE2A5;
// Longest time, ms, that one collector-current point of the calibration window may run
// its pulsed supply before it is stopped unmeasured ("icPointTimeoutMs", 1000..600000;
// default 30000).
extern int64_t icPointTimeoutMs;
inline constexpr int64_t kDefaultIcPointTimeoutMs = 30000;

// Gives every curve-tracer global its initial value (as noted; everything else 0, 0.0
// or empty). Main thread, with no service thread running.
void TRX_ResetState();

extern std::string pulseMode;                // collector mode, "Continuous" or "Pulsed"
extern double stepGeneratorPulseLength;      // step-generator pulse length, seconds; initial 0
extern int64_t offsetStep;                   // offset level index; initial 0
extern int64_t wizardActiveButton;           // device-type wizard choices; initial 0
extern int64_t wizardFETActiveButton;
extern int64_t wizardOTHERActiveButton;
extern std::string graphTitle;               // graph title of the curve tracer; initial ""
// Exact values typed in the direct-entry window; initial 0.
extern double maxVoltage;                    // volts
extern double maxCurrent;                    // amperes
extern double stepSizeCurrent;               // amperes per step
extern double stepSizeVoltage;               // volts per step
extern double offsetLevelCurrent;            // amperes
extern double offsetLevelVoltage;            // volts

// ===== Sweep state machine (main)

// Requests of the ribbon's actions; the tick clears them, and ConnectRequestFlag
// (ribbon state), at the end of every pass. The connection texts and the data rates
// that the tick writes are ribbon state too.
extern int64_t TRX_HvStartRequest;           // the high-voltage button
extern int64_t RunRequestFlag;               // Run while no run is active
extern int64_t TRX_ManualHalt;               // Run/Stop while a run is active
extern int64_t TRX_SweepStep;                // step being swept, 0..TRX_RunTotalSteps
extern int64_t TRX_RunTotalSteps;            // last step of the run (1..24); initial 6
extern std::string TRX_StopReasonText;       // why the last step or run ended
extern int64_t TRX_AppliedTestTemplate;      // graph type applied last; 0 = none yet
// 1 from "Test complete" until the tick has saved the run, after it released
// CommsMutex: a long save must not hold the lock the service thread needs.
extern int64_t TRX_SavePending;

// Live read-out texts of the status tile (main): collector voltage, resistor voltage,
// collector current and base/gate drive, each a value with its unit; initial "".
extern std::string TRX_CollectorVoltageText;
extern std::string TRX_DutTileText2;
extern std::string TRX_CollectorCurrentText;
extern std::string TRX_DutTileText;

// Run arrays [step][entry], copied from the receive arrays by the tick (main).
extern int64_t (&TRX_RunStatus)[kTrxSteps][kTrxRunEntries];  // status word stored with the sample
extern double (&TRX_RunVC_V)[kTrxSteps][kTrxRunEntries];     // collector voltage, V
extern double (&TRX_RunVR_V)[kTrxSteps][kTrxRunEntries];     // VR reading, V
extern double (&TRX_RunVB_V)[kTrxSteps][kTrxRunEntries];     // base/gate voltage, V
extern double (&TRX_RunIC_A)[kTrxSteps][kTrxRunEntries];     // collector current, A
extern double (&TRX_RunIR_A)[kTrxSteps][kTrxRunEntries];     // remote current, A
extern double (&TRX_RunIB_A)[kTrxSteps][kTrxRunEntries];     // base/gate current, A
extern double (&TRX_RunTIB_A)[kTrxSteps][kTrxRunEntries];    // step's target base current, A
extern double (&TRX_RunTVB_V)[kTrxSteps][kTrxRunEntries];    // step's target base voltage, V
extern double (&TRX_RunHFE)[kTrxSteps][kTrxRunEntries];      // current gain (computed by the graph)
extern int64_t TRX_RunCount[kTrxSteps];                   // index of the last entry copied

// Run metadata used here (the run records fill the rest).
extern std::string TRX_RunSerialId;          // instrument serial number text of the run

// ===== Per-step settings (main): what each step's register block sends

extern double TRX_StepCollectorMaxVoltage[kTrxSteps];    // V, signed
extern double TRX_StepCollectorMaxCurrent[kTrxSteps];    // A
extern double TRX_StepCollectorResistorOhms[kTrxSteps];  // ohms
extern double TRX_StepCollectorPulseLength[kTrxSteps];   // s; 0 = continuous
extern double TRX_StepBaseGatePulseLength[kTrxSteps];    // s; 0 = continuous
extern std::string TRX_StepBaseGateOutputMode[kTrxSteps];  // "V" or "I"
extern std::string TRX_StepBaseGateClampMode[kTrxSteps];   // "ClampOff", "ClampOnIdle", ...
extern double TRX_StepBaseGateResistorOhms[kTrxSteps];   // ohms
extern double TRX_StepBaseGateOffsetVoltage[kTrxSteps];  // V
extern double TRX_StepBaseGateOffsetCurrent[kTrxSteps];  // A
extern double TRX_StepBaseGateActiveVoltage[kTrxSteps];  // V
extern double TRX_StepBaseGateActiveCurrent[kTrxSteps];  // A
extern int64_t TRX_StepExtra1[kTrxSteps];                // collector range of the step
extern int64_t TRX_StepExtra2[kTrxSteps];                // base current range of the step
extern double TRX_StepExtra3[kTrxSteps];                 // factor of register 3 (1.0)
extern double TRX_StepExtra4[kTrxSteps];                 // factor of register 5 (10.0)
extern double TRX_SweepSampleRate;                       // Hz, the sweep's sample rate

// ===== Register configuration (main, CommsMutex held by the callers of the senders)

extern std::string TRX_RunStopRequest;       // "Run", "Stop" or ""; consumed by the sender
extern std::string TRX_StartStopRequest;     // "Start", "Stop" or ""; consumed by the sender
extern int64_t TRX_ControlBit13Request;      // one-shot: control bit 13 with the next block
extern int64_t TRX_CalEraseRequest;          // one-shot: erase (bit 14 + guard in register 30)
extern int64_t TRX_CalUploadFlag;            // one-shot: upload of four bytes (bit 15)
// The timing set written by every block (80 us or 300 us set), registers as named.
extern int64_t TRX_TimingReg4, TRX_TimingReg6, TRX_TimingReg7, TRX_TimingReg8;
extern int64_t TRX_TimingReg9, TRX_TimingReg10, TRX_TimingReg11, TRX_TimingReg18;
extern int64_t TRX_TimingReg19, TRX_TimingReg20, TRX_TimingReg21, TRX_TimingReg22;
extern int64_t TRX_TimingReg10Copy;          // register 29
// ADC samples summed per reading for the timing set in force (the decoder's divisors).
extern int64_t TRX_ReadoutDivisorA;          // VB
extern int64_t TRX_ReadoutDivisorB;          // VC
extern int64_t TRX_ReadoutDivisorC;          // VR
extern int64_t TRX_TimingReg11Minus10;       // IC
extern int64_t TRX_DacCodeScratch;           // last negative collector-current limit code
extern int64_t TRX_CollectorCurrentLimitPosCode;  // last positive collector-current limit code

// ===== Status decoder (CommsMutex unless atomic)

// Live readings of the last frame: collector current (A), collector voltage, VR and
// base/gate voltage (V). Service thread writes; any thread reads.
extern std::atomic<double> TRX_LiveIC;
extern std::atomic<double> TRX_LiveVC;
extern std::atomic<double> TRX_LiveVR;
extern std::atomic<double> TRX_LiveVB;
// 1 while the instrument reports its high voltage on. Written by the decoder and the
// watchdog (service thread) and by the tick (main).
extern std::atomic<int64_t> TRX_HvOn;
extern int64_t TRX_StopCode;                 // status bits 4-7 of the last frame, 0..15
extern std::string TRX_DeviceRunState;       // "Idling", "Pre-ramp", "Ramping", "Stopping"
extern std::string TRX_PrevDeviceRunState;   // the same of the frame before
extern int64_t TRX_RxStep;                   // ramp counter of the run; -1 at a run start
extern int64_t TRX_RxEntry;                  // entry counter of the ramp; -1 at a run start
extern int64_t TRX_NewPacketFlag;            // 1 after every decoded frame; the tick clears it
// 1 when a sample was dropped because its step or entry lay beyond the receive arrays;
// cleared at a run start.
extern int64_t TRX_RunTruncated;

// Receive arrays [step][entry], written only by the decoder.
extern int64_t (&TRX_RxStatus)[kTrxSteps][kTrxRxEntries];  // status word AND 0x7FFF
extern double (&TRX_RxVC)[kTrxSteps][kTrxRxEntries];
extern double (&TRX_RxVR)[kTrxSteps][kTrxRxEntries];
extern double (&TRX_RxVB)[kTrxSteps][kTrxRxEntries];
extern double (&TRX_RxIC)[kTrxSteps][kTrxRxEntries];
extern double (&TRX_RxIR)[kTrxSteps][kTrxRxEntries];       // always 0.0
extern double (&TRX_RxIB)[kTrxSteps][kTrxRxEntries];       // always 0.0
extern double (&TRX_RxTIB)[kTrxSteps][kTrxRxEntries];      // the step's target base current
extern double (&TRX_RxTVB)[kTrxSteps][kTrxRxEntries];      // the step's target base voltage
extern int64_t TRX_RxCount[kTrxSteps];                  // index of the last entry stored

// The decoder's scaling set: the tick copies it from the timing set and the
// calibration every pass (main, under CommsMutex); the decoder reads it.
extern int64_t TRX_SampleSumCount1;          // divisor of the VC sum
extern int64_t TRX_SampleSumCount2;          // divisor of the VR sum
extern int64_t TRX_SampleSumCount3;          // divisor of the VB sum
extern int64_t TRX_CurrentSampleCount;       // divisor of the IC sum
extern double TRX_DecoderVGain, TRX_DecoderVOffset;    // voltage ADC, for VC and VR
extern double TRX_DecoderVbGain, TRX_DecoderVbOffset;  // base-voltage ADC
extern int64_t TRX_DecoderRange;                       // collector range, 0..3
extern double TRX_DecoderIcGain[kTrxCollectorRanges];
extern double TRX_DecoderIcOffset[kTrxCollectorRanges];

// ===== Calibration download (receiver: service thread under CommsMutex; save: main)

// Download state 0..6 (sync, first copy, second copy, check, split, lines ready,
// finished). Written by the receiver and by the save (5 -> 6); read by the main thread.
extern std::atomic<int64_t> TRX_CalReceiveState;
// The status the download reports, a TrxCalStatus code; its text is made on the main
// thread (CalDownloadStatus). Written by the receiver and the save.
extern std::atomic<int64_t> TRX_CalStatusCode;
extern uint8_t TRX_CalDownload1[kTrxCalCopySlots];   // first copy, bytes 0..1023
extern uint8_t TRX_CalDownload2[kTrxCalCopySlots];   // second copy
extern int64_t TRX_CalWriteIndex;                    // next byte of the copy being received
extern int64_t TRX_CalRetryCount;                    // failed comparisons so far
// Lines of the accepted copy; filled by the receiver before it enters state 5, read by
// the main thread only in state 5.
extern std::string TRX_CalDownloadLines[kTrxCalDownloadLineSlots];

// ===== Calibration file and coefficients (main)

extern std::string TRX_CalFileLines[kTrxCalFileLineSlots];  // the file's lines as read
extern double TRX_CalLineValues[kTrxCalValues];             // the number of line k
// Gain/offset pairs, each applied as out = in x gain + offset.
extern double TRX_CalActiveVoltGain, TRX_CalActiveVoltOffset;   // V -> Active DAC code
extern double TRX_CalIdleVoltGain, TRX_CalIdleVoltOffset;       // V -> Idle DAC code
extern double TRX_CalActiveCurrent0Gain, TRX_CalActiveCurrent0Offset;  // A -> Active code
extern double TRX_CalActiveCurrent1Gain, TRX_CalActiveCurrent1Offset;  //   base ranges 0..3
extern double TRX_CalActiveCurrent2Gain, TRX_CalActiveCurrent2Offset;
extern double TRX_CalActiveCurrent3Gain, TRX_CalActiveCurrent3Offset;
extern double TRX_CalIdleCurrent0Gain, TRX_CalIdleCurrent0Offset;      // A -> Idle code
extern double TRX_CalIdleCurrent1Gain, TRX_CalIdleCurrent1Offset;
extern double TRX_CalIdleCurrent2Gain, TRX_CalIdleCurrent2Offset;
extern double TRX_CalIdleCurrent3Gain, TRX_CalIdleCurrent3Offset;
extern double TRX_CalVcLimitGain, TRX_CalVcLimitOffset;         // V -> VC ADC code
extern double TRX_CalCoefficient1, TRX_CalOffset1;              // VC ADC code -> V
extern double TRX_CalBaseAdcGain, TRX_CalBaseAdcOffset;         // VB ADC code -> V
extern double TRX_CalIcRange0Gain, TRX_CalIcRange0Offset;       // IC ADC code -> A, range 0
extern double TRX_CalIcRange1Gain, TRX_CalIcRange1Offset;       //   collector ranges 1..3
extern double TRX_CalIcRange2Gain, TRX_CalIcRange2Offset;
extern double TRX_CalIcRange3Gain, TRX_CalIcRange3Offset;
extern double TRX_IcCodeRange0Gain, TRX_IcCodeRange0Offset;     // A -> IC ADC code, range 0
extern double TRX_IcCodeRange1Gain, TRX_CalOffset2;             //   range 1
extern double TRX_CalCoefficient3, TRX_CalOffset3;              //   range 2
extern double TRX_CalCoefficient2, TRX_CalOffset4;              //   range 3
// Resistances of the collector current fits, ohms; initial 1.0 each.
extern double TRX_CollectorParasiticResistance;
extern double TRX_CollectorRange0Resistor, TRX_CollectorRange1Resistor;
extern double TRX_CollectorRange2Resistor, TRX_CollectorRange3Resistor;

// ===== Control values (main)

extern int64_t TRX_MaxVoltageDirect;         // 1: maxVoltage replaces the choice
extern int64_t TRX_MaxCurrentDirect;         // 1: maxCurrent replaces the choice
extern int64_t TRX_StepSizeDirect;           // 1: stepSizeVoltage/Current replace the choices
extern int64_t TRX_OffsetDirect;             // 1: offsetLevelVoltage/Current replace the level
extern int64_t TRX_PowerLimitUserFlag;       // 1: TRX_TypedPowerLimit replaces the choice
extern double TRX_TypedPowerLimit;           // W
extern double TRX_MaxVoltage;                // V, signed, -100..100
extern std::string TRX_MaxVoltageText;
extern double TRX_MaxCurrent;                // A, signed, -3..3
extern std::string TRX_CollectorTileText;
extern std::string TRX_ModeTileText;         // the power limit
extern double TRX_RangeValue;                // W, the collector supply's power estimate
extern std::string TRX_PowerText;
extern int64_t TRX_PowerOverLimit;           // 1 when the estimate exceeds the limit
extern int64_t TRX_CollectorRange;           // 0..3 (register 23)
extern double TRX_RangeDerivedValue;         // ohms, collector series resistor
extern std::string TRX_SourceResistorText;
extern double TRX_VoltageStepSize;           // V, signed
extern double TRX_CurrentStepSize;           // A, signed
extern int64_t TRX_BitStepCounts;            // DAC counts per step in bit-step mode, else 0
extern std::string TRX_AdcBitsTileText;      // voltage step text
extern std::string TRX_AdcRangeText;         // current step text
extern std::string TRX_OffsetRangeText;
extern double TRX_OffsetCurrentValue;        // A, signed
extern double TRX_OffsetVoltageValue;        // V, signed
extern std::string TRX_RangeTileText;        // current offset text
extern std::string TRX_RangeTile2Text;       // voltage offset text
extern int64_t TRX_BaseCurrentRange;         // 0..3 (register 24)
extern double TRX_BaseGateResistorOhms;      // ohms
extern std::string TRX_SupplyRangeText;      // "Max: " and the largest step level

// ===== Device type and test configurations (main)

extern std::string TRX_DeviceType;           // key of the chosen device type; "" = none

// The configuration in force (a row of the test-configuration table, applied).
struct TestConfigRow {
  std::string configName;    // first text of the TEST / GRAPH TYPE tile
  std::string configDetail;  // second text of the tile
  std::string xTitle;        // X-axis line of the tile
  std::string yTitle;        // Y-axis line of the tile
  std::string xQuantity;     // quantity code of the X axis ("vc", "ic", ...)
  std::string xUnit;         // "V", "A" or "" (derived)
  std::string xLabel;        // graph X-axis title, main text
  std::string xLabelSub;     // graph X-axis title, second part
  std::string xNote;         // text after the bracketed unit
  std::string yQuantity;
  std::string yUnit;
  std::string yLabel;
  std::string yLabelSub;
  std::string yNote;
  std::string stepQuantity;  // quantity stepped, one curve per step
};
extern TestConfigRow TRX_GraphConfig;
// Cells of "settings/TestConfigurations.csv" by graph type and file column.
extern std::string TRX_TestConfigs[kTrxTestConfigRows][kTrxTestConfigColumns];

// Run-settings summary of the shown run: 0 maximum voltage, 1 maximum current, 2
// collector resistance, 3 collector pulse, 4 base/gate pulse, 5 sample rate, each
// with its unit (main thread; initial empty).
constexpr int64_t kRunSettingsTexts = 7;
extern std::string TRX_RunSettingsText[kRunSettingsTexts];

// ===== Calibration step sequencer (main, inside the calibration window's loop)

extern int64_t TRX_CalStep;                  // next step, 1-based; 0 = idle
extern int64_t TRX_CalLastStep;              // last step of the range being run
extern int64_t TRX_CalStepBusy;              // 1 while the step last run waits
extern int64_t TRX_CalStepStartTime;         // clock (ms) the waiting step started; 0 = none
extern int64_t TRX_CalSequenceTime;          // clock (ms) from which the next step may run
extern int64_t TRX_CalStepDispatched;        // step dispatched in the window's current pass; 0 = none
extern int64_t TRX_CalStepFailed;            // step whose triggered handler failed; 0 = none

// One step of the factory autocalibration: what it triggers (a control of the
// calibration window or an action code), the time from its dispatch until the next
// step may go, its name, whether it holds until its handler releases it, and the field
// that gets the scaled multimeter reading just before the action (0 = none).
struct AutoCalStep {
  int64_t action = 0;
  int64_t waitMs = 0;             // ms
  const char* caption = "";
  int64_t waitForRelease = 0;     // 1: hold
  int64_t resultField = 0;
  double scale = 0.0;             // DmmReading x scale -> the field's unit
  int64_t decimals = 0;
};
constexpr int64_t kTrxAutoCalRecords = 201;
// Records 1..TRX_CalStepCount filled by the calibration window when it is built; record
// 0 and the rest empty.
extern AutoCalStep TRX_AutoCalSteps[kTrxAutoCalRecords];

// ===== Calibration window and its command sender (main; the sender writes the
// register image and the decoder's sample counts with CommsMutex held)

// The block the calibration window sends, described by the globals below and by
// outputMode, collectorSupplyPolarity, TRX_CollectorRange, TRX_BaseCurrentRange, the
// request texts, the one-shot requests and TRX_HvOnOff.
extern std::string TRX_CalBaseDriveMode;     // "Continuous" (initial), "Pulsed", "ForceActive", "ForceIdle"
extern std::string TRX_CalClampMode;         // "ClampOff", "ClampOnIdle" (initial), "ForceOn", "ForceOff"
extern std::string TRX_CalPulseMode;         // collector: "Continuous" (initial) or "Pulsed"
extern int64_t TRX_CalPulseLength;           // us; 300 (the only timing set the window uses)
extern double TRX_CalRate;                   // Hz; initial 50.0 (register 2)
extern int64_t TRX_CalPeriodCount;           // register 3; initial 100
extern int64_t TRX_CalPeriodCountB;          // register 5; initial 1
extern int64_t TRX_CalDacCode;               // register 12: negative Vc limit, Vc ADC code
extern int64_t TRX_CalLimitCode;             // register 13: positive Vc limit, Vc ADC code
extern int64_t TRX_CalDacCode1;              // register 17: Active DAC code; initial 3200
extern int64_t TRX_CalDacCode2;              // register 16: Offset DAC code; initial 3200
extern int64_t TRX_CalStepCount;             // filled records of the autocalibration table
// Bytes of the calibration file as UPLOAD read it: slots 0..1023 (0 beyond the end).
constexpr int64_t kTrxCalUploadSlots = 1501;
extern int64_t TRX_CalUploadImage[kTrxCalUploadSlots];
// Copies of the decoded readings that the window takes every pass: collector voltage
// (V), VR (V), collector current (A). TRX_BaseVoltageSnapshot is the fourth.
extern double TRX_CalCollectorVoltage;
extern double TRX_VRSnapshot;
extern double TRX_CollectorCurrentSnapshot;
// Averages the calibration window's read-outs have shown (each the mean of its last 20
// read-outs), counted from start-up: a reading is settled two averages after a change.
extern int64_t TRX_CalAveragesShown;

// ===== Graph preparation, cursor tables and read-outs (main)
// (The shown run's plan arrays, TRX_StepSource and TRX_CursorTableLastRow are the run
// records' state, in trx_run_state.h.)

// Where each step's curve crosses the graph cursors, found on every redraw: the Y
// quantity at X = XA / XB and the X quantity at Y = YA / YB; 0 when it does not cross.
extern double TRX_StepValueAtXA[kTrxSteps];
extern double TRX_StepValueAtXB[kTrxSteps];
extern double TRX_StepValueAtYA[kTrxSteps];
extern double TRX_StepValueAtYB[kTrxSteps];

// The cursor tables' texts [row][column]: row r shows step TRX_CursorTableStep[r]; a
// row whose column 0 is empty ends the table. Rebuilt by the formatters on each redraw.
constexpr int64_t kTrxCursorTableRows = 31;
constexpr int64_t kTrxCursorTableColumns = 16;
extern std::string TRX_CursorTable[kTrxCursorTableRows][kTrxCursorTableColumns];
extern int64_t TRX_CursorTableStep[kTrxCursorTableRows];  // step (trace) shown by each row

// The last frame's raw sums (ADC codes summed over the samples of each reading), for
// the raw read-outs. Service thread writes (decoder); main thread reads.
extern std::atomic<int64_t> TRX_LiveSumVC;
extern std::atomic<int64_t> TRX_LiveSumVR;
extern std::atomic<int64_t> TRX_LiveSumIC;
extern std::atomic<int64_t> TRX_LiveSumVB;
// Base-voltage copy taken by the calibration window's read-out loop, V.
extern double TRX_BaseVoltageSnapshot;
