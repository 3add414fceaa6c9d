// Storage and initial values of the signature analysers' shared state.
#include "signature/sgx_state.h"

#include <algorithm>
#include <initializer_list>

#include "signature/calibration/sgx_cal_state.h"
#include "signature/sgx_colours.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

constexpr float kDefaultSourceResistanceOhm = 10000.0f;
constexpr float kDefaultAmplitudeMv = 1000.0f;   // mV peak
constexpr float kDefaultFrequencyHz = 50.0f;
constexpr int64_t kRunIdle = 1;
// Points are stored from index 1, so a signature fills indexes 1 to 64 of the 129-element arrays.
constexpr int64_t kPointsPerSignature = 64;
constexpr int64_t kFullLevel = 65535;   // level of the two highest amplitudes
// Colours are 0x00BBGGRR: red FF is in the low byte, green FF in the middle and blue is 00, which
// gives yellow. Read as RRGGBB, the same number would be cyan.
constexpr int64_t kUntestedYellow = 0x00FFFF;
constexpr int64_t kMinimumScopeImage = 100;   // pixels
constexpr int64_t kScopeMargin = 50;          // round the plotting box, pixels

// Amplitudes of the level table's rows, mV.
constexpr int64_t kLevelAmplitudes[kLevelRows] = {0,    200,  400,  600,   800,   1000, 2000,
                                                  3000, 4000, 5000, 10000, 15000, 20000};

}  // namespace

std::mutex SGX_DataMutex;

// The globals from here on have no initialisers. Static storage starts them at zero or empty, and
// their non-zero starting values exist only after SGX_ResetState has run.
std::atomic<int64_t> SGX_CommsCommandFlag;
std::atomic<int64_t> SGX_CommsHold;
std::atomic<int64_t> SGX_CommsThreadState;
std::atomic<int64_t> SGX_ReconnectProbeTime;
std::atomic<int64_t> SGX_CommsThreadFlag;
// SGX_ResetState leaves the worker alone; it resets the flags around the thread and relies on the
// thread not running.
plat::Worker SGX_CommsWorker;
int32_t SGX_RawX[kSignaturePoints];
int32_t SGX_RawY[kSignaturePoints];
std::string SGX_UsbErrorText;

float SGX_LiveX[kSignaturePoints];
float SGX_LiveY[kSignaturePoints];
float SGX_LiveScaledX[kSignaturePoints];
float SGX_LiveScaledY[kSignaturePoints];
float SGX_FrozenGoldenX[kSignaturePoints];
float SGX_FrozenGoldenY[kSignaturePoints];
float SGX_FrozenX2[kSignaturePoints];
float SGX_FrozenY2[kSignaturePoints];

float ADC0_gain;
float ADC0_offset;
float ADC1_gain;
float ADC1_offset;
float DCBIAS_gain;
float DCBIAS_midpoint;
// Row i belongs to entry i of kLevelAmplitudes; SGX_ResetState pairs them by index.
SgxLevelRow SgxGeneratorLevelTable[kLevelRows];

int64_t SGX_RecordIndex;
int64_t SGX_LastPlanRecord;
float SGX_SourceResistance;
float SGX_Amplitude;
float SGX_Frequency;
float SGX_AppliedAmplitude;
float SGX_AppliedSourceResistance;
float SGX_AppliedFrequency;
float SGX_DcBias;
int64_t SGX_SigNumber;
int64_t SGX_ComNumber;
int64_t SGX_GeneratorSetting;
int64_t SGX_PointCount;
int64_t SGX_FreqFactorA;
int64_t SGX_FreqFactorB;
int64_t SGX_SignatureScale;
float SGX_Resistor50ohm;
float SGX_Resistor100ohm;
float SGX_CalResistor200;
float SGX_Resistor500ohm;
float SGX_CalResistor1k;
float SGX_Resistor2Kohm;
float SGX_Resistor5Kohm;
float SGX_CalResistor10k;
int64_t SGX_ChannelMask;

// kStartupKeys in sgx_settings.cpp holds the addresses of the strings from here to
// SGX_StableSignatureDetectThreshold, so loading the settings writes straight into them.
std::string SGX_Mode;
std::string SGX_DisplayView;
std::string SGX_TestPlanFileName;
std::string SGX_TestPlanFileNameRecent[kRecentPlans];
std::string SGX_Scope1GraticuleMode;
std::string SGX_GoldenVsLiveThreshold;
std::string SGX_SignatureCaptureDelay;
std::string SGX_OpenCircuitDetectThreshold;
std::string SGX_StableSignatureDetectThreshold;
std::string SGX_Scope1CrosshairMode;
std::string SGX_ScopeXCrosshairMode;
std::string SGX_PCBCrosshairType;
int64_t SGX_AllowSignatureOverwrite;
std::string SGX_PcbImageLoaded;

int64_t SGX_StableCount;
float SGX_Difference;
float SGX_PrevX[kSignaturePoints];
float SGX_PrevY[kSignaturePoints];
float SGX_GoldenScaledX[kSignaturePoints];
float SGX_GoldenScaledY[kSignaturePoints];
float SGX_MetricX[kSignaturePoints];
float SGX_MetricY[kSignaturePoints];

int64_t SGX_ScopeRedrawFlag;
std::atomic<int64_t> SGX_PanelRedrawFlag;
int64_t SGX_ApplySettingsPending;
int64_t SGX_SendSettingsRequest;
int64_t SGX_RunState;
int64_t SGX_LastPortState;
std::string SGX_LastRefreshMode;
std::string SGX_LastRefreshView;

int64_t SGX_ColourScope1Background;
int64_t SGX_ColourScope1Outline;
int64_t SGX_ColourScope1Graticule;
int64_t SGX_ColourScopeXCrosshair;
int64_t SGX_ColourScope1Text;
int64_t SGX_ColourScopeXTraceLiveSig;
int64_t SGX_ColourScopeXTraceGoldenSig;
int64_t SGX_ColourScopeXTraceDUTSig;
int64_t SGX_ColourBackground;
int64_t SGX_ColourPanel;
int64_t SGX_ColourPanelWindow;
int64_t SGX_ColourPanelText;
int64_t SGX_ColourHeader;
int64_t SGX_ColourHeaderText;
int64_t SGX_ColourUntested;

int64_t SGX_ScopePaneX;
int64_t SGX_ScopePaneY;
int64_t SGX_ScopePaneWidth;
int64_t SGX_ScopePaneHeight;
int64_t SGX_ScopeOrigin;
int64_t SGX_ScopeSize;
int64_t SGX_ScopeFactor;
int64_t SGX_MiniScopeCount;
int64_t SGX_MiniScopeX[kMiniScopeSlots];
int64_t SGX_MiniScopeY[kMiniScopeSlots];
int64_t SGX_MiniScopeWidth[kMiniScopeSlots];
int64_t SGX_MiniScopeHeight[kMiniScopeSlots];
int64_t SGX_PcbPaneShown;
int64_t SGX_PcbPaneX;
int64_t SGX_PcbPaneY;
int64_t SGX_PcbPaneWidth;
int64_t SGX_PcbPaneHeight;
SgxPanelSize SGX_MiniPanelSize[kMiniScopeRecords];

// The extra element lets slots 1 to 12 be used directly as indexes.
std::string SGX_ScopeLabels[kScopeLabelSlots + 1];
std::string SGX_ScopeElementMask;
int64_t SGX_GraticuleDashLength;
int64_t SGX_GraticuleGapLength;
int64_t SGX_ScopeInset;
int64_t SGX_ScopeHorizontalDivisions;
int64_t SGX_ScopeVerticalDivisions;
int64_t SGX_BackgroundDrawColour;
int64_t SGX_ScopeDrawColour;
int64_t SGX_CrosshairDrawColour;
int64_t SGX_ScopeTextColour;
int64_t SGX_RenderLeftLabelColour;
int64_t SGX_RenderRightLabelColour;
int64_t SGX_RenderCrosshairColour;
std::string SGX_GraticuleApplied;
std::string SGX_RenderCrosshairMode;

int64_t SGX_BackgroundColour;
int64_t SGX_ForegroundColour;
int64_t SGX_ColourGood;
int64_t SGX_BadColour;
int64_t SGX_ColourNoTest;
int64_t SGX_ColourPcbMarker;

int64_t SGX_PendingRedraws;
int64_t SGX_SignatureStability;
int64_t SGX_LastRunState;
int64_t SGX_CaptureRequest;
int64_t SGX_StableCycleCount;
int64_t SGX_AutoRunMode;
int64_t SGX_SequenceLinkUp;
int64_t HitAreaToggleFlag;
int64_t SGX_ListTopRecord;
float SGX_AppliedDcBias;
int64_t SGX_LastSigNumber;
int64_t SGX_LastAppliedB;
int64_t SGX_LastAppliedA;
int64_t SGX_NewDataSnapshot;
int64_t SGX_LastSecond;

// The three columns describe the same samples: index i in each belongs to sample i, so they have
// to be filled and emptied together.
std::vector<double> SessionVoltage;
std::vector<double> SessionCurrent;
TextColumn SessionTimestamp;

// Takes no lock, although it writes the raw points that SGX_DataMutex otherwise guards; this is
// why the comms thread must not be running. Fixed arrays are overwritten and strings replaced, so
// a repeated call accumulates nothing here. It has to precede SGX_LoadSettings: run afterwards, it
// would replace the loaded settings and colours with the initial ones.
void SGX_ResetState() {
  SGX_ResetPlanTable(1, kPlanLayoutColumns);
  SGX_ResetCalibrationState();

  SGX_CommsCommandFlag = 0;
  SGX_CommsHold = 0;
  SGX_CommsThreadState = 0;
  SGX_ReconnectProbeTime = 0;
  // Zero lets the comms thread run. Clearing the flag while a thread is still being asked to end
  // would withdraw that request.
  SGX_CommsThreadFlag = 0;
  std::ranges::fill(SGX_RawX, 0);
  std::ranges::fill(SGX_RawY, 0);
  SGX_UsbErrorText.clear();

  std::ranges::fill(SGX_LiveX, 0.0f);
  std::ranges::fill(SGX_LiveY, 0.0f);
  std::ranges::fill(SGX_LiveScaledX, 0.0f);
  std::ranges::fill(SGX_LiveScaledY, 0.0f);
  std::ranges::fill(SGX_FrozenGoldenX, 0.0f);
  std::ranges::fill(SGX_FrozenGoldenY, 0.0f);
  std::ranges::fill(SGX_FrozenX2, 0.0f);
  std::ranges::fill(SGX_FrozenY2, 0.0f);

  // With zero gains, any ADC code converts to 0 V until calibration values are set: code 2000
  // gives (2000 + 0) x 0 = 0.
  ADC0_gain = 0.0f;
  ADC0_offset = 0.0f;
  ADC1_gain = 0.0f;
  ADC1_offset = 0.0f;
  DCBIAS_gain = 0.0f;
  DCBIAS_midpoint = 0.0f;
  for (int64_t i = 0; i < kLevelRows; ++i) {
    const int64_t amplitude = kLevelAmplitudes[i];
    // The fields are amplitude, level and zero code. The comparison is strict, so the 10000 mV row
    // starts with level 0 like the lower rows, while 15000 and 20000 get 65535 at once.
    SgxGeneratorLevelTable[i] = {amplitude, amplitude > 10000 ? kFullLevel : 0, 0};
  }

  SGX_RecordIndex = 1;
  // Differs from the current record 1, so that record does not count as already applied. The
  // special value 0 is left for forcing a record to be applied again.
  SGX_LastPlanRecord = -100;
  SGX_SourceResistance = kDefaultSourceResistanceOhm;
  SGX_Amplitude = kDefaultAmplitudeMv;
  SGX_Frequency = kDefaultFrequencyHz;
  // The applied values start at 0, unlike the requested 1000 mV, 10000 ohms and 50 Hz, because
  // nothing has been sent yet.
  SGX_AppliedAmplitude = 0.0f;
  SGX_AppliedSourceResistance = 0.0f;
  SGX_AppliedFrequency = 0.0f;
  SGX_DcBias = 0.0f;
  SGX_SigNumber = 0;
  SGX_ComNumber = 0;
  SGX_GeneratorSetting = 0;
  SGX_PointCount = kPointsPerSignature;
  SGX_FreqFactorA = 1;
  SGX_FreqFactorB = 1;
  // Has to agree with the requested source resistance above, which also starts at 10000 ohms.
  SGX_SignatureScale = 10000;
  SGX_Resistor50ohm = 50.0f;
  SGX_Resistor100ohm = 100.0f;
  SGX_CalResistor200 = 200.0f;
  SGX_Resistor500ohm = 500.0f;
  SGX_CalResistor1k = 1000.0f;
  SGX_Resistor2Kohm = 2000.0f;
  SGX_Resistor5Kohm = 5000.0f;
  SGX_CalResistor10k = 10000.0f;
  // Only bit 0 is set, so channel A is selected and channel B is not.
  SGX_ChannelMask = 1;

  // The values from here to SGX_StableSignatureDetectThreshold are also the defaults
  // SGX_LoadSettings uses, so changing one changes what a new settings file receives.
  SGX_Mode = "Advanced";
  SGX_DisplayView = "2miniscopes+PCB+TestTree+BadTree";
  SGX_TestPlanFileName = "testplans\\demo_A.ept";
  // The letter is counted up from 'A': k = 0 gives demo_A.ept, the same file as the current plan,
  // and k = 7 gives demo_H.ept. A list longer than 26 entries would run past 'Z'.
  for (int64_t k = 0; k < kRecentPlans; ++k) {
    SGX_TestPlanFileNameRecent[k] =
        std::string("testplans\\demo_") + static_cast<char>('A' + k) + ".ept";
  }
  SGX_Scope1GraticuleMode = "On";
  SGX_GoldenVsLiveThreshold = "1.50%";
  SGX_SignatureCaptureDelay = "10 cycles";
  SGX_OpenCircuitDetectThreshold = "0.50%";
  SGX_StableSignatureDetectThreshold = "1.00%";
  SGX_Scope1CrosshairMode = "On";
  SGX_ScopeXCrosshairMode = "Off";
  SGX_PCBCrosshairType = "1 line";
  SGX_AllowSignatureOverwrite = 0;
  SGX_PcbImageLoaded.clear();

  SGX_StableCount = 0;
  SGX_Difference = 0.0f;
  // In this list the arrays become plain pointers and lose their length, so the end is computed
  // from kSignaturePoints. An array added here must have at least that many elements.
  for (float* points : {SGX_PrevX, SGX_PrevY, SGX_GoldenScaledX, SGX_GoldenScaledY, SGX_MetricX, SGX_MetricY}) {
    std::fill(points, points + kSignaturePoints, 0.0f);
  }

  SGX_ScopeRedrawFlag = 1;
  SGX_PanelRedrawFlag = 0;
  // Both requests start cleared; SGX_LoadSettings raises them once the settings and the plan are
  // loaded.
  SGX_ApplySettingsPending = 0;
  SGX_SendSettingsRequest = 0;
  SGX_RunState = kRunIdle;
  SGX_LastPortState = 1;
  SGX_LastRefreshMode.clear();
  SGX_LastRefreshView.clear();

  SGX_ScopePaneX = SGX_ScopePaneY = SGX_ScopePaneWidth = SGX_ScopePaneHeight = 0;
  // A placeholder until the layout is computed. With the 50-pixel margin on both sides, 100 - 2 x
  // 50 leaves no width for the plotting box.
  SGX_ScopeOrigin = kMinimumScopeImage;
  SGX_ScopeSize = kMinimumScopeImage;
  SGX_ScopeFactor = kScopeMargin;
  SGX_MiniScopeCount = 0;
  std::ranges::fill(SGX_MiniScopeX, 0);
  std::ranges::fill(SGX_MiniScopeY, 0);
  std::ranges::fill(SGX_MiniScopeWidth, 0);
  std::ranges::fill(SGX_MiniScopeHeight, 0);
  SGX_PcbPaneShown = SGX_PcbPaneX = SGX_PcbPaneY = SGX_PcbPaneWidth = SGX_PcbPaneHeight = 0;
  // Replaces the struct's own default of 0 x 0, so that each mini-scope has a real image size
  // before the first layout.
  std::ranges::fill(SGX_MiniPanelSize, SgxPanelSize{kMinimumScopeImage, kMinimumScopeImage});

  // Covers all 13 elements, the unused index 0 included.
  for (std::string& label : SGX_ScopeLabels) label.clear();
  SGX_ScopeElementMask.clear();
  SGX_GraticuleDashLength = 1;
  SGX_GraticuleGapLength = 4;
  SGX_ScopeInset = 5;
  SGX_ScopeHorizontalDivisions = 5;
  SGX_ScopeVerticalDivisions = 5;
  SGX_BackgroundDrawColour = SGX_ScopeDrawColour = SGX_CrosshairDrawColour = 0;
  SGX_ScopeTextColour = SGX_RenderLeftLabelColour = SGX_RenderRightLabelColour = 0;
  SGX_RenderCrosshairColour = 0;
  SGX_GraticuleApplied.clear();
  SGX_RenderCrosshairMode.clear();

  SGX_BackgroundColour = 0x000000;
  SGX_ForegroundColour = 0xFFFFFF;
  SGX_ColourGood = 0x00C800;        // RGB(0, 200, 0), as the lists' marks
  SGX_BadColour = 0x0000C8;         // RGB(200, 0, 0)
  SGX_ColourNoTest = 0x808080;
  SGX_ColourPcbMarker = 0x505050;   // RGB(80, 80, 80): no golden signature

  SGX_PendingRedraws = 0;
  // Starts as unstable, because 0 would report an open circuit and 1 a stable signature before any
  // check was made.
  SGX_SignatureStability = 2;
  // Differs from the idle state 1 set above, so the first comparison of the two sees a change.
  SGX_LastRunState = -1;
  SGX_CaptureRequest = 0;
  SGX_StableCycleCount = 0;
  SGX_AutoRunMode = 0;
  SGX_SequenceLinkUp = 0;
  HitAreaToggleFlag = 0;
  SGX_ListTopRecord = 2;
  // The requested bias is 0 V, so an applied value of 0 would look as if it had already been sent;
  // 1.0 makes the two differ. The next three lines do the same for the Sig number, the Com number
  // and the generator mode, which start at 0 while their last values start at 1.
  SGX_AppliedDcBias = 1.0f;
  SGX_LastSigNumber = 1;
  SGX_LastAppliedB = 1;
  SGX_LastAppliedA = 1;
  SGX_NewDataSnapshot = 0;
  SGX_LastSecond = 0;

  // Each row points to its colour global, so a colour added to the table is initialised here
  // without another line.
  for (const SgxColourRow& row : kSgxColourRows) *row.colour = row.initial;
  // Assigned after the table pass, so this value stands whatever the rows contain.
  SGX_ColourUntested = kUntestedYellow;
  // Emptied and given back: a loaded session can hold a million samples.
  std::vector<double>().swap(SessionVoltage);
  // The temporary takes over the old buffer and frees it at the end of the statement, whereas
  // clear() would keep the capacity. A million doubles take 8 MB in each of the two numeric
  // columns.
  std::vector<double>().swap(SessionCurrent);
  TextColumn().swap(SessionTimestamp);
}
