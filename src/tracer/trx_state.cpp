// Storage and initial values of the curve tracer's state.
#include "tracer/trx_state.h"

#include <algorithm>

#include "platform/large_block.h"
#include "tracer/trx_run_state.h"

namespace {

// Defines the curve tracer's shared globals, from settings and sweep data to calibration and
// display, and gives them their starting values. The definitions carry no values of their own;
// TRX_ResetState runs one reset function per group, and these assign constants in place. The
// settings members at the top are the exception, as ALL_ResetSettings looks after them. A global
// added here also needs a line in the matching reset function, or it keeps its old value when the
// state is reset.
constexpr int64_t kNoSampleRun = 9999;
constexpr double kDefaultPulseLengthS = 0.0003;   // seconds
constexpr int64_t kResistorAutomatic = 99;
constexpr double kDefaultPowerLimitW = 10.0;      // watts
constexpr int64_t kTemplateNpn = 100;
// Used for both the step setting and the total of the run, so that the two agree after a reset.
constexpr int64_t kDefaultSteps = 6;

// Taking the array by reference lets the compiler deduce its length, so the loop cannot run past
// the end. It also accepts one row of a two-dimensional table, which is how the test
// configurations are emptied.
template <size_t N>
void Clear(std::string (&texts)[N]) {
  for (std::string& text : texts) text.clear();
}

}  // namespace

// --- settings carried by setup files
// Settings members: given their defaults by ALL_ResetSettings, not by TRX_ResetState.
std::string hvAutoOff, baseGateClampMode, trxAutoSave, useName, defaultTestSetupOnStart, fileTestSetup;
double smallCurrentOffset, slopeOffsetMeasuredVoltage, slopeOffsetMeasuredCurrent;
int64_t trxCalEraseGuard, icPointTimeoutMs;

int64_t TRX_SampleRunNumber;
int64_t TRX_RunNumber;
std::string stepGeneratorPolarity;
std::string offsetPolarity;
std::string collectorSupplyPolarity;
std::string outputMode;
double collectorSupplyPulseLength;
std::string TRX_HvOnOff;
int64_t maxVoltageID;
int64_t maxCurrentID;
int64_t voltageStepSizeID;
int64_t currentStepSizeID;
int64_t offsetRangeID;
int64_t resistorMode;
int64_t maxPowerLimitID;
double TRX_PowerLimit;
int64_t stepGeneratorSteps;
int64_t testConfigTemplate;
std::string pulseMode;
double stepGeneratorPulseLength;
int64_t offsetStep;
int64_t wizardActiveButton;
int64_t wizardFETActiveButton;
int64_t wizardOTHERActiveButton;
std::string graphTitle;
double maxVoltage;
double maxCurrent;
double stepSizeCurrent;
double stepSizeVoltage;
double offsetLevelCurrent;
double offsetLevelVoltage;

// --- sweep state machine
int64_t TRX_HvStartRequest;
int64_t RunRequestFlag;
int64_t TRX_ManualHalt;
int64_t TRX_SweepStep;
int64_t TRX_RunTotalSteps;
std::string TRX_StopReasonText;
std::string TRX_CollectorVoltageText;
std::string TRX_DutTileText2;
std::string TRX_CollectorCurrentText;
std::string TRX_DutTileText;
int64_t TRX_AppliedTestTemplate;
int64_t TRX_SavePending;

// The run arrays are references to blocks obtained from plat::LargeArray. With 25 steps, 32001
// entries and 8 bytes a value, each takes about 6.4 MB, and the ten of them about 64 MB. They are
// bound during start-up, so initialisers of globals in other source files must not rely on them:
// the order between source files is not fixed.
int64_t (&TRX_RunStatus)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<int64_t[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunVC_V)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunVR_V)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunVB_V)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunIC_A)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunIR_A)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunIB_A)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunTIB_A)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunTVB_V)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
double (&TRX_RunHFE)[kTrxSteps][kTrxRunEntries] = plat::LargeArray<double[kTrxSteps][kTrxRunEntries]>();
// Highest entry index of each step as the run reader sets it, so 0 can mean either an empty step
// or one with entry 0 alone.
int64_t TRX_RunCount[kTrxSteps];
// Read from the record together with the metadata kept in trx_run_state.cpp, but stored here and
// therefore cleared by ResetSweep.
std::string TRX_RunSerialId;

// --- per-step settings
double TRX_StepCollectorMaxVoltage[kTrxSteps];
double TRX_StepCollectorMaxCurrent[kTrxSteps];
double TRX_StepCollectorResistorOhms[kTrxSteps];
double TRX_StepCollectorPulseLength[kTrxSteps];
double TRX_StepBaseGatePulseLength[kTrxSteps];
std::string TRX_StepBaseGateOutputMode[kTrxSteps];
std::string TRX_StepBaseGateClampMode[kTrxSteps];
double TRX_StepBaseGateResistorOhms[kTrxSteps];
double TRX_StepBaseGateOffsetVoltage[kTrxSteps];
double TRX_StepBaseGateOffsetCurrent[kTrxSteps];
double TRX_StepBaseGateActiveVoltage[kTrxSteps];
double TRX_StepBaseGateActiveCurrent[kTrxSteps];
int64_t TRX_StepExtra1[kTrxSteps];
int64_t TRX_StepExtra2[kTrxSteps];
// This factor and the next scale the sample rate for registers 3 and 5. Both are 0 after a reset,
// which makes those registers 0 until the step's settings are filled in.
double TRX_StepExtra3[kTrxSteps];
double TRX_StepExtra4[kTrxSteps];
double TRX_SweepSampleRate;

// --- register configuration
std::string TRX_RunStopRequest;
std::string TRX_StartStopRequest;
int64_t TRX_ControlBit13Request;
int64_t TRX_CalEraseRequest;
int64_t TRX_CalUploadFlag;
// The number in each name is the register it goes to. TRX_UseTimingSet chooses the values and
// TRX_PlaceTimingRegisters copies them into the image, so the choice has to come first; until then
// the values are 0.
int64_t TRX_TimingReg4, TRX_TimingReg6, TRX_TimingReg7, TRX_TimingReg8;
int64_t TRX_TimingReg9, TRX_TimingReg10, TRX_TimingReg11, TRX_TimingReg18;
int64_t TRX_TimingReg19, TRX_TimingReg20, TRX_TimingReg21, TRX_TimingReg22;
int64_t TRX_TimingReg10Copy;
// The three divisors are 0 after a reset and become usable only once TRX_UseTimingSet has chosen a
// timing set. Nothing may divide by them before that.
int64_t TRX_ReadoutDivisorA;
int64_t TRX_ReadoutDivisorB;
int64_t TRX_ReadoutDivisorC;
int64_t TRX_TimingReg11Minus10;
int64_t TRX_DacCodeScratch;
int64_t TRX_CollectorCurrentLimitPosCode;

// --- status decoder
std::atomic<double> TRX_LiveIC;
std::atomic<double> TRX_LiveVC;
std::atomic<double> TRX_LiveVR;
std::atomic<double> TRX_LiveVB;
std::atomic<int64_t> TRX_HvOn;
int64_t TRX_StopCode;
std::string TRX_DeviceRunState;
std::string TRX_PrevDeviceRunState;
int64_t TRX_RxStep;
int64_t TRX_RxEntry;
int64_t TRX_NewPacketFlag;
int64_t TRX_RunTruncated;

// The receive arrays have the same step index as the run arrays but an entry size of their own,
// kTrxRxEntries. An index that is valid in one set has to be checked against the other set's limit
// before it is used there.
int64_t (&TRX_RxStatus)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<int64_t[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxVC)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxVR)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxVB)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxIC)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxIR)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxIB)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxTIB)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
double (&TRX_RxTVB)[kTrxSteps][kTrxRxEntries] = plat::LargeArray<double[kTrxSteps][kTrxRxEntries]>();
int64_t TRX_RxCount[kTrxSteps];

int64_t TRX_SampleSumCount1;
int64_t TRX_SampleSumCount2;
int64_t TRX_SampleSumCount3;
int64_t TRX_CurrentSampleCount;
double TRX_DecoderVGain, TRX_DecoderVOffset;
double TRX_DecoderVbGain, TRX_DecoderVbOffset;
int64_t TRX_DecoderRange;
// One gain and one offset for each collector range; the same index has to be used in both arrays,
// or a reading gets the gain of one range and the offset of another.
double TRX_DecoderIcGain[kTrxCollectorRanges];
double TRX_DecoderIcOffset[kTrxCollectorRanges];

// --- calibration download
std::atomic<int64_t> TRX_CalReceiveState;
std::atomic<int64_t> TRX_CalStatusCode;
uint8_t TRX_CalDownload1[kTrxCalCopySlots];
uint8_t TRX_CalDownload2[kTrxCalCopySlots];
int64_t TRX_CalWriteIndex;
int64_t TRX_CalRetryCount;
std::string TRX_CalDownloadLines[kTrxCalDownloadLineSlots];

// --- calibration file and coefficients
std::string TRX_CalFileLines[kTrxCalFileLineSlots];
double TRX_CalLineValues[kTrxCalValues];
double TRX_CalActiveVoltGain, TRX_CalActiveVoltOffset;
double TRX_CalIdleVoltGain, TRX_CalIdleVoltOffset;
double TRX_CalActiveCurrent0Gain, TRX_CalActiveCurrent0Offset;
double TRX_CalActiveCurrent1Gain, TRX_CalActiveCurrent1Offset;
double TRX_CalActiveCurrent2Gain, TRX_CalActiveCurrent2Offset;
double TRX_CalActiveCurrent3Gain, TRX_CalActiveCurrent3Offset;
double TRX_CalIdleCurrent0Gain, TRX_CalIdleCurrent0Offset;
double TRX_CalIdleCurrent1Gain, TRX_CalIdleCurrent1Offset;
double TRX_CalIdleCurrent2Gain, TRX_CalIdleCurrent2Offset;
double TRX_CalIdleCurrent3Gain, TRX_CalIdleCurrent3Offset;
double TRX_CalVcLimitGain, TRX_CalVcLimitOffset;
double TRX_CalCoefficient1, TRX_CalOffset1;
double TRX_CalBaseAdcGain, TRX_CalBaseAdcOffset;
double TRX_CalIcRange0Gain, TRX_CalIcRange0Offset;
double TRX_CalIcRange1Gain, TRX_CalIcRange1Offset;
double TRX_CalIcRange2Gain, TRX_CalIcRange2Offset;
double TRX_CalIcRange3Gain, TRX_CalIcRange3Offset;
double TRX_IcCodeRange0Gain, TRX_IcCodeRange0Offset;
double TRX_IcCodeRange1Gain, TRX_CalOffset2;
double TRX_CalCoefficient3, TRX_CalOffset3;
double TRX_CalCoefficient2, TRX_CalOffset4;
double TRX_CollectorParasiticResistance;
double TRX_CollectorRange0Resistor, TRX_CollectorRange1Resistor;
double TRX_CollectorRange2Resistor, TRX_CollectorRange3Resistor;

// --- control values
int64_t TRX_MaxVoltageDirect;
int64_t TRX_MaxCurrentDirect;
int64_t TRX_StepSizeDirect;
int64_t TRX_OffsetDirect;
int64_t TRX_PowerLimitUserFlag;
double TRX_TypedPowerLimit;
double TRX_MaxVoltage;
std::string TRX_MaxVoltageText;
double TRX_MaxCurrent;
std::string TRX_CollectorTileText;
std::string TRX_ModeTileText;
double TRX_RangeValue;
std::string TRX_PowerText;
int64_t TRX_PowerOverLimit;
int64_t TRX_CollectorRange;
double TRX_RangeDerivedValue;
std::string TRX_SourceResistorText;
double TRX_VoltageStepSize;
double TRX_CurrentStepSize;
int64_t TRX_BitStepCounts;
std::string TRX_AdcBitsTileText;
std::string TRX_AdcRangeText;
std::string TRX_OffsetRangeText;
double TRX_OffsetCurrentValue;
double TRX_OffsetVoltageValue;
std::string TRX_RangeTileText;
std::string TRX_RangeTile2Text;
int64_t TRX_BaseCurrentRange;
double TRX_BaseGateResistorOhms;
std::string TRX_SupplyRangeText;

// --- device type and test configurations
std::string TRX_DeviceType;
TestConfigRow TRX_GraphConfig;
std::string TRX_TestConfigs[kTrxTestConfigRows][kTrxTestConfigColumns];
std::string TRX_RunSettingsText[kRunSettingsTexts];

// --- calibration step sequencer
int64_t TRX_CalStep;
int64_t TRX_CalLastStep;
int64_t TRX_CalStepBusy;
int64_t TRX_CalStepStartTime;
int64_t TRX_CalSequenceTime;
int64_t TRX_CalStepDispatched;
int64_t TRX_CalStepFailed;
AutoCalStep TRX_AutoCalSteps[kTrxAutoCalRecords];

// --- calibration window and command sender
std::string TRX_CalBaseDriveMode;
std::string TRX_CalClampMode;
std::string TRX_CalPulseMode;
int64_t TRX_CalPulseLength;
double TRX_CalRate;
int64_t TRX_CalPeriodCount;
int64_t TRX_CalPeriodCountB;
int64_t TRX_CalDacCode;
int64_t TRX_CalLimitCode;
int64_t TRX_CalDacCode1;
int64_t TRX_CalDacCode2;
int64_t TRX_CalStepCount;
int64_t TRX_CalUploadImage[kTrxCalUploadSlots];
double TRX_CalCollectorVoltage;
int64_t TRX_CalAveragesShown;
double TRX_VRSnapshot;
double TRX_CollectorCurrentSnapshot;

namespace {

// Covers the settings that belong to this source file alone. hvAutoOff and baseGateClampMode
// travel in setup files too, but are left out because their defaults come with the system
// settings.
void ResetSettings() {
  // Lies above the run number set on the next line, so the first TRX_OpenSampleRun searches the
  // folder and ends up on the highest stored run.
  TRX_SampleRunNumber = kNoSampleRun;
  TRX_RunNumber = 1;
  stepGeneratorPolarity = "Positive";
  offsetPolarity = "Positive";
  collectorSupplyPolarity = "Positive";
  outputMode = "I";
  // 0.0003 s is 300 us. The length is kept although pulseMode below starts as "Continuous"; the
  // step generator instead starts with a length of 0.
  collectorSupplyPulseLength = kDefaultPulseLengthS;
  // Control bit 16 is taken from this text, so high voltage is asked for from the first block
  // unless something changes it.
  TRX_HvOnOff = "On";
  maxVoltageID = 2;
  maxCurrentID = 4;
  voltageStepSizeID = 5;
  currentStepSizeID = 5;
  offsetRangeID = 3;
  resistorMode = kResistorAutomatic;
  maxPowerLimitID = 9;
  TRX_PowerLimit = kDefaultPowerLimitW;
  stepGeneratorSteps = kDefaultSteps;
  testConfigTemplate = kTemplateNpn;
  pulseMode = "Continuous";
  stepGeneratorPulseLength = 0.0;
  offsetStep = 0;
  wizardActiveButton = 0;
  wizardFETActiveButton = 0;
  wizardOTHERActiveButton = 0;
  graphTitle.clear();
  // These six are the exact values of the direct-entry window, also carried by setup files. They
  // are not the same globals as TRX_MaxVoltage and TRX_MaxCurrent, which ResetControls clears.
  maxVoltage = 0.0;
  maxCurrent = 0.0;
  stepSizeCurrent = 0.0;
  stepSizeVoltage = 0.0;
  offsetLevelCurrent = 0.0;
  offsetLevelVoltage = 0.0;
}

// Clears the state machine, the recorded run and the settings of every step. The plan set of the
// run shown is separate and is cleared by TRX_ResetRunState, so both are needed for an empty run.
void ResetSweep() {
  TRX_HvStartRequest = 0;
  RunRequestFlag = 0;
  TRX_ManualHalt = 0;
  TRX_SweepStep = 0;
  TRX_RunTotalSteps = kDefaultSteps;
  TRX_StopReasonText.clear();
  TRX_CollectorVoltageText.clear();
  TRX_DutTileText2.clear();
  TRX_CollectorCurrentText.clear();
  TRX_DutTileText.clear();
  TRX_AppliedTestTemplate = 0;
  TRX_SavePending = 0;
  // The references stay bound to their blocks and only the contents are zeroed, so code that holds
  // a pointer into an array keeps a valid one.
  plat::ZeroLargeArray(TRX_RunStatus);
  plat::ZeroLargeArray(TRX_RunVC_V);
  plat::ZeroLargeArray(TRX_RunVR_V);
  plat::ZeroLargeArray(TRX_RunVB_V);
  plat::ZeroLargeArray(TRX_RunIC_A);
  plat::ZeroLargeArray(TRX_RunIR_A);
  plat::ZeroLargeArray(TRX_RunIB_A);
  plat::ZeroLargeArray(TRX_RunTIB_A);
  plat::ZeroLargeArray(TRX_RunTVB_V);
  plat::ZeroLargeArray(TRX_RunHFE);
  std::ranges::fill(TRX_RunCount, 0);
  TRX_RunSerialId.clear();

  std::ranges::fill(TRX_StepCollectorMaxVoltage, 0.0);
  std::ranges::fill(TRX_StepCollectorMaxCurrent, 0.0);
  std::ranges::fill(TRX_StepCollectorResistorOhms, 0.0);
  std::ranges::fill(TRX_StepCollectorPulseLength, 0.0);
  std::ranges::fill(TRX_StepBaseGatePulseLength, 0.0);
  // Text arrays go through Clear, as filling them with a number would not express an empty text.
  Clear(TRX_StepBaseGateOutputMode);
  Clear(TRX_StepBaseGateClampMode);
  std::ranges::fill(TRX_StepBaseGateResistorOhms, 0.0);
  std::ranges::fill(TRX_StepBaseGateOffsetVoltage, 0.0);
  std::ranges::fill(TRX_StepBaseGateOffsetCurrent, 0.0);
  std::ranges::fill(TRX_StepBaseGateActiveVoltage, 0.0);
  std::ranges::fill(TRX_StepBaseGateActiveCurrent, 0.0);
  std::ranges::fill(TRX_StepExtra1, 0);
  std::ranges::fill(TRX_StepExtra2, 0);
  std::ranges::fill(TRX_StepExtra3, 0.0);
  std::ranges::fill(TRX_StepExtra4, 0.0);
  TRX_SweepSampleRate = 0.0;
}

// Drops pending requests along with the timing values. TRX_HvOnOff also feeds the control word but
// is a setting, so ResetSettings handles it and it returns to "On", not to an empty text.
void ResetRegisterConfiguration() {
  TRX_RunStopRequest.clear();
  TRX_StartStopRequest.clear();
  TRX_ControlBit13Request = 0;
  TRX_CalEraseRequest = 0;
  TRX_CalUploadFlag = 0;
  TRX_TimingReg4 = TRX_TimingReg6 = TRX_TimingReg7 = TRX_TimingReg8 = 0;
  TRX_TimingReg9 = TRX_TimingReg10 = TRX_TimingReg11 = TRX_TimingReg18 = 0;
  TRX_TimingReg19 = TRX_TimingReg20 = TRX_TimingReg21 = TRX_TimingReg22 = 0;
  TRX_TimingReg10Copy = 0;
  TRX_ReadoutDivisorA = 0;
  TRX_ReadoutDivisorB = 0;
  TRX_ReadoutDivisorC = 0;
  TRX_TimingReg11Minus10 = 0;
  TRX_DacCodeScratch = 0;
  TRX_CollectorCurrentLimitPosCode = 0;
}

// Returns the decoder to step 0, entry 0 with empty receive arrays. Position, counts and contents
// have to be reset together: a count left over would present zeroed entries as received samples.
void ResetDecoder() {
  TRX_LiveIC = 0.0;
  TRX_LiveVC = 0.0;
  TRX_LiveVR = 0.0;
  TRX_LiveVB = 0.0;
  TRX_HvOn = 0;
  TRX_StopCode = 0;
  TRX_DeviceRunState.clear();
  TRX_PrevDeviceRunState.clear();
  TRX_RxStep = 0;
  TRX_RxEntry = 0;
  TRX_NewPacketFlag = 0;
  TRX_RunTruncated = 0;
  plat::ZeroLargeArray(TRX_RxStatus);
  plat::ZeroLargeArray(TRX_RxVC);
  plat::ZeroLargeArray(TRX_RxVR);
  plat::ZeroLargeArray(TRX_RxVB);
  plat::ZeroLargeArray(TRX_RxIC);
  plat::ZeroLargeArray(TRX_RxIR);
  plat::ZeroLargeArray(TRX_RxIB);
  plat::ZeroLargeArray(TRX_RxTIB);
  plat::ZeroLargeArray(TRX_RxTVB);
  std::ranges::fill(TRX_RxCount, 0);
  TRX_SampleSumCount1 = TRX_SampleSumCount2 = TRX_SampleSumCount3 = 0;
  TRX_CurrentSampleCount = 0;
  TRX_DecoderVGain = TRX_DecoderVOffset = 0.0;
  TRX_DecoderVbGain = TRX_DecoderVbOffset = 0.0;
  TRX_DecoderRange = 0;
  std::ranges::fill(TRX_DecoderIcGain, 0.0);
  std::ranges::fill(TRX_DecoderIcOffset, 0.0);
}

// Clears the download buffers, the lines of the calibration file and the coefficients derived from
// calibration. After this the tracer holds no calibration, and the coefficients have to be filled
// again before readings or limit codes mean anything.
void ResetCalibration() {
  TRX_CalReceiveState = 0;
  TRX_CalStatusCode = 0;
  std::ranges::fill(TRX_CalDownload1, uint8_t{0});
  std::ranges::fill(TRX_CalDownload2, uint8_t{0});
  TRX_CalWriteIndex = 0;
  TRX_CalRetryCount = 0;
  Clear(TRX_CalDownloadLines);

  Clear(TRX_CalFileLines);
  std::ranges::fill(TRX_CalLineValues, 0.0);
  // The coefficients are separate variables, so they are reached through a list of their
  // addresses. One that is missing from the list would carry the previous calibration's value
  // across a reset.
  for (double* pair : {&TRX_CalActiveVoltGain, &TRX_CalActiveVoltOffset, &TRX_CalIdleVoltGain,
                       &TRX_CalIdleVoltOffset, &TRX_CalActiveCurrent0Gain, &TRX_CalActiveCurrent0Offset,
                       &TRX_CalActiveCurrent1Gain, &TRX_CalActiveCurrent1Offset,
                       &TRX_CalActiveCurrent2Gain, &TRX_CalActiveCurrent2Offset,
                       &TRX_CalActiveCurrent3Gain, &TRX_CalActiveCurrent3Offset,
                       &TRX_CalIdleCurrent0Gain, &TRX_CalIdleCurrent0Offset, &TRX_CalIdleCurrent1Gain,
                       &TRX_CalIdleCurrent1Offset, &TRX_CalIdleCurrent2Gain, &TRX_CalIdleCurrent2Offset,
                       &TRX_CalIdleCurrent3Gain, &TRX_CalIdleCurrent3Offset, &TRX_CalVcLimitGain,
                       &TRX_CalVcLimitOffset, &TRX_CalCoefficient1, &TRX_CalOffset1,
                       &TRX_CalBaseAdcGain, &TRX_CalBaseAdcOffset, &TRX_CalIcRange0Gain,
                       &TRX_CalIcRange0Offset, &TRX_CalIcRange1Gain, &TRX_CalIcRange1Offset,
                       &TRX_CalIcRange2Gain, &TRX_CalIcRange2Offset, &TRX_CalIcRange3Gain,
                       &TRX_CalIcRange3Offset, &TRX_IcCodeRange0Gain, &TRX_IcCodeRange0Offset,
                       &TRX_IcCodeRange1Gain, &TRX_CalOffset2, &TRX_CalCoefficient3, &TRX_CalOffset3,
                       &TRX_CalCoefficient2, &TRX_CalOffset4}) {
    *pair = 0.0;
  }
  // The resistances start at 1 and not at 0, so that dividing by one of them before a calibration
  // is loaded gives a finite number.
  TRX_CollectorParasiticResistance = 1.0;
  TRX_CollectorRange0Resistor = TRX_CollectorRange1Resistor = 1.0;
  TRX_CollectorRange2Resistor = TRX_CollectorRange3Resistor = 1.0;
}

// Clears the values and tile texts of the controls, together with the flags that mark directly
// entered values. The IDs chosen by the user are not touched here; ResetSettings gives those their
// defaults.
void ResetControls() {
  TRX_MaxVoltageDirect = 0;
  TRX_MaxCurrentDirect = 0;
  TRX_StepSizeDirect = 0;
  TRX_OffsetDirect = 0;
  TRX_PowerLimitUserFlag = 0;
  TRX_TypedPowerLimit = 0.0;
  TRX_MaxVoltage = 0.0;
  TRX_MaxVoltageText.clear();
  TRX_MaxCurrent = 0.0;
  TRX_CollectorTileText.clear();
  TRX_ModeTileText.clear();
  TRX_RangeValue = 0.0;
  TRX_PowerText.clear();
  TRX_PowerOverLimit = 0;
  TRX_CollectorRange = 0;
  TRX_RangeDerivedValue = 0.0;
  TRX_SourceResistorText.clear();
  TRX_VoltageStepSize = 0.0;
  TRX_CurrentStepSize = 0.0;
  TRX_BitStepCounts = 0;
  TRX_AdcBitsTileText.clear();
  TRX_AdcRangeText.clear();
  TRX_OffsetRangeText.clear();
  TRX_OffsetCurrentValue = 0.0;
  TRX_OffsetVoltageValue = 0.0;
  TRX_RangeTileText.clear();
  TRX_RangeTile2Text.clear();
  TRX_BaseCurrentRange = 0;
  TRX_BaseGateResistorOhms = 0.0;
  TRX_SupplyRangeText.clear();
}

// Empties the test-configuration table as well. TRX_OpenSampleRun looks up the step quantity in
// it, so the table has to be filled again before a stored run is opened.
void ResetConfigurations() {
  TRX_DeviceType.clear();
  TRX_GraphConfig = TestConfigRow{};
  for (std::string& text : TRX_RunSettingsText) text.clear();
  // The reference is needed: auto without it would turn each row into a pointer, which Clear does
  // not accept.
  for (auto& row : TRX_TestConfigs) Clear(row);
  TRX_CalStep = 0;
  TRX_CalLastStep = 0;
  TRX_CalStepBusy = 0;
  TRX_CalStepStartTime = 0;
  TRX_CalSequenceTime = 0;
  TRX_CalStepDispatched = 0;
  TRX_CalStepFailed = 0;
  // A value-initialised record is copied over each element, so steps of an earlier sequence leave
  // nothing behind.
  std::fill(std::begin(TRX_AutoCalSteps), std::end(TRX_AutoCalSteps), AutoCalStep{});
  // From here on the calibration window gets working defaults where zeros or empty texts would not
  // do, such as a rate of 50 and a period count of 100.
  TRX_CalBaseDriveMode = "Continuous";
  TRX_CalClampMode = "ClampOnIdle";
  TRX_CalPulseMode = "Continuous";
  // A whole number, unlike collectorSupplyPulseLength, which holds its 300 us as 0.0003 s; the two
  // cannot be assigned to each other without conversion.
  TRX_CalPulseLength = 300;
  TRX_CalRate = 50.0;
  TRX_CalPeriodCount = 100;
  TRX_CalPeriodCountB = 1;
  TRX_CalDacCode = 0;
  TRX_CalLimitCode = 0;
  TRX_CalDacCode1 = 3200;
  TRX_CalDacCode2 = 3200;
  TRX_CalStepCount = 0;
  std::ranges::fill(TRX_CalUploadImage, int64_t{0});
  TRX_CalCollectorVoltage = 0.0;
  TRX_CalAveragesShown = 0;
  TRX_VRSnapshot = 0.0;
  TRX_CollectorCurrentSnapshot = 0.0;
}

}  // namespace

double TRX_StepValueAtXA[kTrxSteps];
double TRX_StepValueAtXB[kTrxSteps];
double TRX_StepValueAtYA[kTrxSteps];
double TRX_StepValueAtYB[kTrxSteps];
std::string TRX_CursorTable[kTrxCursorTableRows][kTrxCursorTableColumns];
int64_t TRX_CursorTableStep[kTrxCursorTableRows];
double TRX_BaseVoltageSnapshot;
// The four live sums are atomic one by one, like the live readings above, so a set of them loaded
// together need not stem from the same update.
std::atomic<int64_t> TRX_LiveSumVC;
std::atomic<int64_t> TRX_LiveSumVR;
std::atomic<int64_t> TRX_LiveSumIC;
std::atomic<int64_t> TRX_LiveSumVB;

namespace {

// Clears the cursor values, the read-out table and the live sums. The table's texts are emptied
// cell by cell, while its row-to-step list gets numbers that are not zero.
void ResetDisplay() {
  std::ranges::fill(TRX_StepValueAtXA, 0.0);
  std::ranges::fill(TRX_StepValueAtXB, 0.0);
  std::ranges::fill(TRX_StepValueAtYA, 0.0);
  std::ranges::fill(TRX_StepValueAtYB, 0.0);
  for (auto& row : TRX_CursorTable) {
    for (std::string& cell : row) cell.clear();
  }
  // Each row starts out pointing at the step of its own number, row 3 at step 3. Zeros would point
  // all rows at step 0.
  for (int64_t r = 0; r < kTrxCursorTableRows; ++r) TRX_CursorTableStep[r] = r;
  TRX_BaseVoltageSnapshot = 0.0;
  TRX_LiveSumVC = 0;
  TRX_LiveSumVR = 0;
  TRX_LiveSumIC = 0;
  TRX_LiveSumVB = 0;
}

}  // namespace

// The groups share no variables and the resets only assign constants, so their order is free, but
// none may be left out. No lock is taken here and most of the globals are plain, so no other
// thread may be using them during the call.
void TRX_ResetState() {
  ResetSettings();
  ResetSweep();
  ResetRegisterConfiguration();
  ResetDecoder();
  ResetCalibration();
  ResetControls();
  ResetConfigurations();
  TRX_ResetRunState();
  ResetDisplay();
}
