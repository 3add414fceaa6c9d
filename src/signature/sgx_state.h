// Signature-analyser state shared by the family's procedures, the main thread and the
// comms thread. Every global gets its initial value in SGX_ResetState (called by the
// program's initialisation pass); the comment gives the unit and the writing thread.
//
// Locks: the comms thread takes FtdiMutex (links) around every device call and, inside
// it, SGX_DataMutex around the raw points; never the other way round. The main thread
// takes SGX_DataMutex alone while it takes a new packet and scales it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/text_column.h"
#include "platform/threads.h"

constexpr int64_t kSignaturePoints = 129;    // points 0..128; a signature uses 1..64
constexpr int64_t kRecentPlans = 8;          // entries of the recent test-plan list

// Lock around the raw points and NewPacketFlag (links), shared by the comms thread and
// the main thread. Its place in the lock order: core/locks_and_threads.h.
extern std::mutex SGX_DataMutex;

// --- the comms thread and the link (flags polled across threads are atomics)

// 1 while a connection command runs; the comms thread then skips its poll, time-out
// and receive steps. Main thread writes.
extern std::atomic<int64_t> SGX_CommsCommandFlag;
// 1 while the user wants the link held (Connect sets it; Disconnect and every failed
// connection clear it); the comms thread probes for a returning device only then.
extern std::atomic<int64_t> SGX_CommsHold;
// Reconnection request raised by the comms thread's probe; cleared by the main thread
// on every failed connection.
extern std::atomic<int64_t> SGX_CommsThreadState;
// Clock time (ms) at which the next probe is due. Comms thread.
extern std::atomic<int64_t> SGX_ReconnectProbeTime;
// Non-zero ends the comms thread at its next pass. Main thread (start and quit path).
extern std::atomic<int64_t> SGX_CommsThreadFlag;
// The comms thread. Main thread only.
extern plat::Worker SGX_CommsWorker;

// Raw points of the last packet read, counts, at indexes 1..64. Comms thread writes
// under SGX_DataMutex; every reader holds it.
extern int32_t SGX_RawX[kSignaturePoints];
extern int32_t SGX_RawY[kSignaturePoints];
// "USB error: $" and the failed packet's check word in hex, "" while none failed.
// Comms thread under SGX_DataMutex.
extern std::string SGX_UsbErrorText;

// --- live signature (X volts across the device, Y amperes through the source
// resistor), points 1..SGX_PointCount. Main thread, scaled under SGX_DataMutex.
extern float SGX_LiveX[kSignaturePoints];
extern float SGX_LiveY[kSignaturePoints];
// The display's working copy of a signature (same units), elements 1..128: after each
// display update while connected, the live signature; also the buffers the scope's
// traces are drawn from (SGX_DrawClippedLine). Main thread.
extern float SGX_LiveScaledX[kSignaturePoints];
extern float SGX_LiveScaledY[kSignaturePoints];
// Frozen copies of the live signature (same units). Main thread.
extern float SGX_FrozenGoldenX[kSignaturePoints];
extern float SGX_FrozenGoldenY[kSignaturePoints];
extern float SGX_FrozenX2[kSignaturePoints];
extern float SGX_FrozenY2[kSignaturePoints];

// --- calibration (main thread). Volts = (code + offset) x gain for each ADC; the
// DC-bias DAC takes gain codes per volt around its 0 V code, the midpoint.
extern float ADC0_gain;
extern float ADC0_offset;
extern float ADC1_gain;
extern float ADC1_offset;
extern float DCBIAS_gain;
extern float DCBIAS_midpoint;

// One row of the generator level table: register 4 (level) and register 5 (zero
// code) for an amplitude in mV.
struct SgxLevelRow {
  int64_t amplitudeMv;
  int64_t level;
  int64_t zero;
};
constexpr int64_t kLevelRows = 13;
// Rows 0, 200, ..., 10000 follow the calibration; 15000 and 20000 stay 65535 and 0.
// Main thread.
extern SgxLevelRow SgxGeneratorLevelTable[kLevelRows];

// --- generator (main thread)
extern int64_t SGX_RecordIndex;        // current test-plan record; initial 1
// Record whose settings SGX_Tick applied last; initial -100; 0 forces the current
// record to be applied again.
extern int64_t SGX_LastPlanRecord;
extern float SGX_SourceResistance;     // requested source resistance, ohms; initial 10000
extern float SGX_Amplitude;            // requested amplitude, mV peak; initial 1000
extern float SGX_Frequency;            // requested frequency, Hz; initial 50
extern float SGX_AppliedAmplitude;     // amplitude last sent, mV peak; initial 0
extern float SGX_AppliedSourceResistance;   // ohms; initial 0
extern float SGX_AppliedFrequency;     // Hz; initial 0
extern float SGX_DcBias;               // requested DC bias, volts; initial 0
extern int64_t SGX_SigNumber;          // generator "Sig:" number 0..40; initial 0
extern int64_t SGX_ComNumber;          // generator "Com:" number 0..40; initial 0
extern int64_t SGX_GeneratorSetting;   // generator mode value; initial 0
extern int64_t SGX_PointCount;         // points per signature; initial 64
extern int64_t SGX_FreqFactorA;        // divisor parts of the frequency; initial 1, 1
extern int64_t SGX_FreqFactorB;
extern int64_t SGX_SignatureScale;     // selected source resistor, ohms; initial 10000
// Source resistor values, ohms: 50, 100, 200, 500, 1000, 2000, 5000, 10000.
extern float SGX_Resistor50ohm;
extern float SGX_Resistor100ohm;
extern float SGX_CalResistor200;
extern float SGX_Resistor500ohm;
extern float SGX_CalResistor1k;
extern float SGX_Resistor2Kohm;
extern float SGX_Resistor5Kohm;
extern float SGX_CalResistor10k;
extern int64_t SGX_ChannelMask;        // bit 0 channel A, bit 1 channel B; initial 1

// --- settings of "SGX_settings.txt" (main thread; defaults in SGX_ResetState)
extern std::string SGX_Mode;           // "Basic", "Advanced" (or "Basic-Auto")
extern std::string SGX_DisplayView;    // one of the ten view names
extern std::string SGX_TestPlanFileName;
// SGX_TestPlanFileNameRecent1 .. 8 at indexes 0 .. 7, most recent first.
extern std::string SGX_TestPlanFileNameRecent[kRecentPlans];
extern std::string SGX_Scope1GraticuleMode;             // "On", "Off"
extern std::string SGX_GoldenVsLiveThreshold;           // "1.50%" and so on
extern std::string SGX_SignatureCaptureDelay;           // "10 cycles" and so on
extern std::string SGX_OpenCircuitDetectThreshold;      // "0.50%" and so on
extern std::string SGX_StableSignatureDetectThreshold;  // "1.00%" and so on
// Choices that last for the session only.
extern std::string SGX_Scope1CrosshairMode;   // "On", "Classic", "Off"; initial "On"
extern std::string SGX_ScopeXCrosshairMode;   // "On", "Off"; initial "Off"
extern std::string SGX_PCBCrosshairType;      // "1 line", "3 line"; initial "1 line"
extern int64_t SGX_AllowSignatureOverwrite;   // 0 or 1; initial 0
extern std::string SGX_PcbImageLoaded;        // file of the board photograph, "" when none

// --- the automatic test's checks (main thread)
// Consecutive stable checks; initial 0. Set by the check and by SGX_Tick's waits.
extern int64_t SGX_StableCount;
// Tolerance (percent of full scale) at which the live curve covered the golden curve
// in the last comparison; kept between comparisons; initial 0.
extern float SGX_Difference;
// Reference signature of the stability check (volts, amperes): the live signature at its
// last change; initial zeros.
extern float SGX_PrevX[kSignaturePoints];
extern float SGX_PrevY[kSignaturePoints];
// Work arrays of the comparison, percent of full scale: the golden curve and the live
// points of the last comparison (1..128).
extern float SGX_GoldenScaledX[kSignaturePoints];
extern float SGX_GoldenScaledY[kSignaturePoints];
extern float SGX_MetricX[kSignaturePoints];
extern float SGX_MetricY[kSignaturePoints];

// --- requests and display state (main thread unless noted)
extern int64_t SGX_ScopeRedrawFlag;    // 1 = scope area to be drawn; initial 1
// 1 = panels to be drawn; initial 0. Also raised by the comms thread's time-out.
extern std::atomic<int64_t> SGX_PanelRedrawFlag;
extern int64_t SGX_ApplySettingsPending;   // 1 = view layout to be computed; initial 0
extern int64_t SGX_SendSettingsRequest;    // 1 = generator settings to be sent; initial 0
extern int64_t SGX_RunState;           // test run state; 1 = idle
extern int64_t SGX_LastPortState;      // link state seen at the last check; initial 1
extern std::string SGX_LastRefreshMode;   // mode and view the window was last sized for;
extern std::string SGX_LastRefreshView;   // initial ""

// --- display colours, 0x00BBGGRR (main thread). Initial values in sgx_colours.h.
extern int64_t SGX_ColourScope1Background;
extern int64_t SGX_ColourScope1Outline;
extern int64_t SGX_ColourScope1Graticule;
extern int64_t SGX_ColourScopeXCrosshair;
extern int64_t SGX_ColourScope1Text;
extern int64_t SGX_ColourScopeXTraceLiveSig;
extern int64_t SGX_ColourScopeXTraceGoldenSig;
extern int64_t SGX_ColourScopeXTraceDUTSig;
extern int64_t SGX_ColourBackground;
extern int64_t SGX_ColourPanel;
extern int64_t SGX_ColourPanelWindow;
extern int64_t SGX_ColourPanelText;
extern int64_t SGX_ColourHeader;
extern int64_t SGX_ColourHeaderText;
extern int64_t SGX_ColourUntested;     // untested items; initial yellow 0x00FFFF

// --- view layout (main thread; sgx_layout.h computes them). Pixels of the composed
// display; the scope image is SGX_ScopeOrigin wide and SGX_ScopeSize high.
constexpr int64_t kMiniScopeSlots = 10;      // slot boxes 0..9 (a view uses at most 9)
constexpr int64_t kMiniScopeRecords = 9;     // records rendered per scope redraw
extern int64_t SGX_ScopePaneX;
extern int64_t SGX_ScopePaneY;
extern int64_t SGX_ScopePaneWidth;
extern int64_t SGX_ScopePaneHeight;
extern int64_t SGX_ScopeOrigin;              // scope image width; initial 100
extern int64_t SGX_ScopeSize;                // scope image height; initial 100
extern int64_t SGX_ScopeFactor;              // margin round the plotting box, 50
extern int64_t SGX_MiniScopeCount;           // 0, 1, 2, 3, 6 or 9
extern int64_t SGX_MiniScopeX[kMiniScopeSlots];
extern int64_t SGX_MiniScopeY[kMiniScopeSlots];
extern int64_t SGX_MiniScopeWidth[kMiniScopeSlots];
extern int64_t SGX_MiniScopeHeight[kMiniScopeSlots];
extern int64_t SGX_PcbPaneShown;             // 0/1
extern int64_t SGX_PcbPaneX;
extern int64_t SGX_PcbPaneY;
extern int64_t SGX_PcbPaneWidth;
extern int64_t SGX_PcbPaneHeight;
struct SgxPanelSize {
  int64_t width = 0;
  int64_t height = 0;
};
// Size of each of the nine mini-scopes a scope redraw renders (current - 4 .. + 4).
extern SgxPanelSize SGX_MiniPanelSize[kMiniScopeRecords];

// --- scope renderer parameters (main thread; set by SGX_DrawScope before each render).
// Label slots 1..12 (index 0 unused): SGX_ScopeLabelA, SGX_ScopeLabel2,
// SGX_CurrentLabel, SGX_AmplitudeLabel, SGX_RenderScopeLabel, SGX_RenderScopeLabel2,
// SGX_ScopeLabel7, SGX_ScopeLabel8, SGX_RenderScopeLabel3, SGX_ScopeLabelB,
// SGX_ScopeTitle, SGX_RenderScopeLabel4.
constexpr int64_t kScopeLabelSlots = 12;
extern std::string SGX_ScopeLabels[kScopeLabelSlots + 1];
extern std::string SGX_ScopeElementMask;     // character i: slot i's marker line
extern int64_t SGX_GraticuleDashLength;      // pixels
extern int64_t SGX_GraticuleGapLength;       // pixels
extern int64_t SGX_ScopeInset;               // label distance and marker length, pixels
extern int64_t SGX_ScopeHorizontalDivisions;
extern int64_t SGX_ScopeVerticalDivisions;
extern int64_t SGX_BackgroundDrawColour;
extern int64_t SGX_ScopeDrawColour;          // frame and marker lines
extern int64_t SGX_CrosshairDrawColour;      // graticule dashes
extern int64_t SGX_ScopeTextColour;          // labels at the bottom and top
extern int64_t SGX_RenderLeftLabelColour;
extern int64_t SGX_RenderRightLabelColour;
extern int64_t SGX_RenderCrosshairColour;
extern std::string SGX_GraticuleApplied;     // "On" draws the graticule
extern std::string SGX_RenderCrosshairMode;  // "On", "Classic", else none

// --- fixed colours of the status marks, the PCB markers and the status line
extern int64_t SGX_BackgroundColour;         // black: marker outlines
extern int64_t SGX_ForegroundColour;         // white: status line, PCB crosshair
extern int64_t SGX_ColourGood;
extern int64_t SGX_BadColour;
extern int64_t SGX_ColourNoTest;
extern int64_t SGX_ColourPcbMarker;          // pins without a golden signature

// --- traces, sequences and periodic bookkeeping (main thread)
extern int64_t SGX_PendingRedraws;           // panel redraws still to draw on black
extern int64_t SGX_SignatureStability;       // last check: 0 O/C, 1 stable, 2 unstable
extern int64_t SGX_LastRunState;             // initial -1
extern int64_t SGX_CaptureRequest;           // 1 = automatic freeze on
extern int64_t SGX_StableCycleCount;         // step of the automatic freeze, 0..4
extern int64_t SGX_AutoRunMode;              // step of AUTO TEST, 0..3
extern int64_t SGX_SequenceLinkUp;           // link state the sequences saw last, 0/1
extern int64_t HitAreaToggleFlag;            // 1 = the next FREEZE fills the second buffer
extern int64_t SGX_ListTopRecord;            // first row of the TEST PLAN list; initial 2
extern float SGX_AppliedDcBias;              // initial 1.0
extern int64_t SGX_LastSigNumber;            // initial 1
extern int64_t SGX_LastAppliedB;             // last Com number; initial 1
extern int64_t SGX_LastAppliedA;             // last generator mode value; initial 1
extern int64_t SGX_NewDataSnapshot;          // this pass's copy of NewPacketFlag
extern int64_t SGX_LastSecond;               // local seconds of the last layout; initial 0

// Samples of the signature analysers' session files, by sample index (volts, amperes,
// UTC time text). Filled by ALL_LoadSessionJson; as long as the loaded session (an
// index beyond the end reads as 0 or ""). Main thread.
extern std::vector<double> SessionVoltage;
extern std::vector<double> SessionCurrent;
extern TextColumn SessionTimestamp;

// Gives every signature-analyser global above its initial value (as noted, everything
// else 0 or empty). Main thread, while the comms thread is not running.
void SGX_ResetState();
