// The initialisation pass: palettes, initial values, re-initialisation and buffers.
#include "app/globals.h"
#include "core/core_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <variant>

#include "common/common_state.h"
#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "links/links_state.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "tracer/trx_state.h"

namespace {

// One row of the palette table. The pointer to member lets the same row read its entry from both
// the active palette and the default one, and the name only labels a failure.
struct PaletteCase {
  const char* name;
  int64_t ColourPalette::*entry;
  int64_t value;
  // True for entries that are filled only in the active palette; the default palette must then
  // hold 0 for them.
  bool accent;
};

// Expands to two initialisers, the text of the name and the pointer to that member, so a label
// cannot drift from the entry it tests.
#define ENTRY(name) #name, &ColourPalette::name
// Row order is part of the test, because a row's index is compared with the member's position in
// the palette. Colours are written blue, green, red from the high byte down, so accentRed is
// 0x0000FF and accentBlue 0xFF0000.
const PaletteCase kPalette[] = {
    {ENTRY(masterCanvas), 0x1E1E1E, false},
    {ENTRY(controlBackground), 0x0C0C0C, false},
    {ENTRY(controlPaper), 0x0C0C0C, false},
    {ENTRY(controlPaperActive), 0xDC902B, false},
    {ENTRY(controlTextDim), 0x414141, false},
    {ENTRY(controlText), 0xFFFFFF, false},
    {ENTRY(tablePaperEven), 0xE6E6E6, false},
    {ENTRY(tablePaperOdd), 0xD7D7D7, false},
    {ENTRY(tableText), 0x000000, false},
    {ENTRY(graphBackground), 0x0C0C0C, false},
    {ENTRY(graphPaper), 0x000000, false},
    {ENTRY(graphMinor), 0x003300, false},
    {ENTRY(graphMajor), 0x008800, false},
    {ENTRY(graphText), 0xFFFFFF, false},
    {ENTRY(accentWhite), 0xFFFFFF, true},
    {ENTRY(accentRed), 0x0000FF, true},
    {ENTRY(accentBlue), 0xFF0000, true},
    {ENTRY(accentGreen), 0x00FF00, true},
    {ENTRY(accentOrange), 0x00A5FF, true},
    {ENTRY(accentYellow), 0x00FFFF, true},
    {ENTRY(smorgasbordBackground), 0x202820, false},
};
#undef ENTRY

TEST(InitialiseGlobals, PalettesMatchTheFactoryTable) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  // The record order is binding: the entries must sit in the table's order.
  ASSERT_EQ(std::size(kPalette), 21u);
  for (size_t i = 0; i < std::size(kPalette); ++i) {
    const PaletteCase& c = kPalette[i];
    SCOPED_TRACE(c.name);
    // Treats the palette as a run of int64_t: row 10, graphPaper, must lie ten entries (80 bytes)
    // from the start. Swapping or inserting members fails here even when each colour is right.
    EXPECT_EQ(reinterpret_cast<const int64_t*>(&colours) + i, &(colours.*c.entry));
    EXPECT_EQ(colours.*c.entry, c.value);
    // Accent entries exist only on the active palette.
    EXPECT_EQ(DefaultColours.*c.entry, c.accent ? 0 : c.value);
  }
}

using Value = std::variant<int64_t, double, float, std::string>;
// Pairs a global with the value it must have after a pass. The read is a function, so the global
// is fetched at each check and not when the table is built, which lets both tests share the table.
struct InitialCase {
  const char* name;
  std::function<Value()> read;
  Value expected;
};

// Variants compare equal only when they hold the same alternative, so an expected value needs the
// global's exact type: int64_t{5}, 10.0 for a double and 50.0f for a float. A double 50.0 would
// not match a float 50.0f.
#define VAL(expr) #expr, [] { return Value(expr); }
const InitialCase kInitial[] = {
    {VAL(activeInstrument), std::string("TRX803")},
    {VAL(language), std::string("English")},
    {VAL(ProgramVersion), std::string("26.006")},
    {VAL(HelpMarkdownFile), std::string("help/TRX803_manual.md")},
    {VAL(PreviousLanguage), std::string("")},
    {VAL(MicroSign), std::string("\xC2\xB5")},
    {VAL(DeviceId.SerialID), std::string("1X1X1X")},
    {VAL(DeviceId.CalCertID), std::string("")},
    {VAL(GraphKeysFlag), int64_t{1}},
    {VAL(CursorTableCache), int64_t{-1}},
    {VAL(GraphYMinorPerMajor), int64_t{5}},
    {VAL(subGraphHeight), int64_t{120}},
    {VAL(TRX_SampleRunNumber), int64_t{9999}},
    {VAL(collectorSupplyPolarity), std::string("Positive")},
    {VAL(outputMode), std::string("I")},
    {VAL(collectorSupplyPulseLength), 0.0003},
    {VAL(resistorMode), int64_t{99}},
    {VAL(TRX_PowerLimit), 10.0},
    {VAL(testConfigTemplate), int64_t{100}},
    {VAL(pkmGraphTitle), std::string("Current vs Time")},
    {VAL(pkmSampleRate), 1.0},
    {VAL(PKM_Ch2SourceOnOff), std::string("Off")},
    {VAL(PKM_SourceOutputState), std::string("On")},
    {VAL(PKM_Ch2RangeIndex), int64_t{7}},
    {VAL(PWX_VoltageRange), 300.0},
    {VAL(PWX_BigNumberLast), int64_t{16}},
    {VAL(PWX_BigNumberGap), int64_t{1}},
    {VAL(SGX_SourceResistance), 10000.0f},
    {VAL(SGX_Amplitude), 1000.0f},
    {VAL(SGX_Frequency), 50.0f},
    {VAL(SGX_Mode), std::string("Advanced")},
    {VAL(SGX_LastPortState), int64_t{1}},
    {VAL(HelpTopic), int64_t{0}},
    {VAL(QuitFlag), int64_t{0}},
    {VAL(status_USB.load()), int64_t{0}},
};
#undef VAL

void ExpectInitialValues() {
  for (const InitialCase& c : kInitial) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(), c.expected);
  }
}

TEST(InitialiseGlobals, SetsTheProgramDefaults) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  ExpectInitialValues();
}

// Writes junk into a sample of every subsystem's state, first and last slots included.
void Scribble() {
  activeInstrument = "PKM600";
  PreviousLanguage = "German";
  MainWindowWidth = 1400;
  FullRedrawFlag = 1;
  PWX_PerfRenderMax = 77;
  colours.masterCanvas = 0x123456;
  colours.accentRed = 0x654321;
  DefaultColours.accentYellow = 0xABCDEF;

  PacketBytes[32] = 0xAA;
  RegisterImage[0] = -1;
  // Index 65536 is the 65537th element; a reset that clears just 65536 of them would leave 12345
  // here and fail the check below.
  RegisterImage[65536] = 12345;
  status_USB = 1;
  InstrumentState = 11;
  TxByteCount = 800;
  DmmReading = 1.5;
  DmmReceiveBuffer[65535] = 9;
  SGX_EepromImage[65535] = 0xBEEF;
  FtBytesWrittenBuffer[3] = 1;
  CommsTxBuffer[0] = 0x55;
  CommsRxBuffer[kCommsBufferBytes - 1] = 0x66;

  HitAreaText[6000] = "junk";
  HitAreaRight[2661] = 99;
  // Trace points are written through the setter, while the checks after the second pass read the
  // arrays directly: TraceX[32][32000] for this point, TraceY[0][0] for the next and
  // TracePointFlag[24][100] for the third.
  ALL_SetTracePoint(32, 32000, 3.25, 0.0);
  ALL_SetTracePoint(0, 0, 0.0, -1.0);
  ALL_SetTracePoint(24, 100, 0.0, 0.0, 1);
  ALL_SetTraceLook(1000, 0, 0.0, "Dot");
  TraceName[32] = "key";
  TableColumnAlign[100] = "Centre";
  CursorTableCache = 4;
  subGraphHeight = 300;
  ScreenOpenFlag = 1;

  RibbonShown[6000] = 1;
  HelpTopic = 23;

  SegmentCh2RangeTo[100] = "2 mA";
  SessionFileList[10000] = "sessions/x.json";
  SessionFileCount = 3;
  DeviceId.SerialID = "ABC";
  DeviceId.CalDate = "2025";
  MicroSign = "u";

  TRX_HvOnOff = "Off";
  resistorMode = 1;
  PKM_Ch1SourcePolarity = "Negative";
  timebaseIndex = 1;
  PWX_ReadoutBox[128][8] = 5;
  PWX_ReadoutUnit[128] = "V";
  PWX_CloseWindowRequest = 1;
  // Column 700 lies past 576, the last column expected after the reset, so the second pass must
  // restore the plan's limits as well as empty this cell.
  SGX_SetPlanCell(1, 700, "R12");
  SGX_FrozenY2[128] = 2.5f;
  SGX_Amplitude = 200.0f;
}

TEST(InitialiseGlobals, SecondPassRestoresEverythingAndKeepsTheBuffers) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  // The addresses are taken before the second pass, so a pass that frees and allocates again, or
  // leaks the first buffers, shows up as a changed pointer.
  uint8_t* const tx = CommsTxBuffer;
  uint8_t* const rx = CommsRxBuffer;
  ASSERT_NE(tx, nullptr);
  ASSERT_NE(rx, nullptr);
  ASSERT_NE(tx, rx);

  Scribble();
  ASSERT_TRUE(ALL_InitialiseGlobals());

  // Buffers are allocated once and zeroed again.
  EXPECT_EQ(CommsTxBuffer, tx);
  EXPECT_EQ(CommsRxBuffer, rx);
  // A zeroed block of the full buffer size lets memcmp cover every byte, including the first and
  // last ones that were overwritten. Being static, it takes no stack space.
  static const uint8_t kZeros[kCommsBufferBytes] = {};
  EXPECT_EQ(std::memcmp(CommsTxBuffer, kZeros, kCommsBufferBytes), 0);
  EXPECT_EQ(std::memcmp(CommsRxBuffer, kZeros, kCommsBufferBytes), 0);

  // Runs the same table as after a first pass, so overwritten globals with non-zero defaults are
  // covered too, such as activeInstrument going from PKM600 back to TRX803.
  ExpectInitialValues();
  EXPECT_EQ(colours.masterCanvas, 0x1E1E1E);
  EXPECT_EQ(colours.accentRed, 0x0000FF);
  // The default palette has no accent colours, so the pass must clear this entry to 0 and not
  // merely rewrite the entries that have a default.
  EXPECT_EQ(DefaultColours.accentYellow, 0);
  EXPECT_EQ(MainWindowWidth, 0);
  EXPECT_EQ(FullRedrawFlag, 0);
  EXPECT_EQ(PWX_PerfRenderMax, 0);

  EXPECT_EQ(PacketBytes[32], 0);
  EXPECT_EQ(RegisterImage[0], 0);
  EXPECT_EQ(RegisterImage[65536], 0);
  EXPECT_EQ(InstrumentState.load(), 0);
  EXPECT_EQ(TxByteCount.load(), 0);
  EXPECT_EQ(DmmReading, 0.0);
  EXPECT_EQ(DmmReceiveBuffer[65535], 0);
  EXPECT_EQ(SGX_EepromImage[65535], 0);
  EXPECT_EQ(FtBytesWrittenBuffer[3], 0);

  EXPECT_EQ(HitAreaText[6000], "");
  EXPECT_EQ(HitAreaRight[2661], 0);
  EXPECT_EQ(TraceX[32][32000], 0.0);
  EXPECT_EQ(TraceY[0][0], 0.0);
  EXPECT_EQ(TracePointFlag[24][100], 0);
  EXPECT_EQ(TraceStyle[1000], "");
  EXPECT_EQ(TraceName[32], "");
  EXPECT_EQ(TableColumnAlign[100], "");
  EXPECT_EQ(CursorTableCache, -1);
  EXPECT_EQ(ScreenOpenFlag, 0);

  EXPECT_EQ(RibbonShown[6000], 0);

  EXPECT_EQ(SegmentCh2RangeTo[100], "");
  EXPECT_EQ(SessionFileList[10000], "");
  EXPECT_EQ(SessionFileCount, 0);
  EXPECT_EQ(DeviceId.CalDate, "");

  // TRX_HvOnOff, PKM_Ch1SourcePolarity and timebaseIndex have no row in kInitial, so their
  // defaults are checked only here. Zeroing the state would not be enough: the pass must set On,
  // Positive and 5 again.
  EXPECT_EQ(TRX_HvOnOff, "On");
  EXPECT_EQ(resistorMode, 99);
  EXPECT_EQ(PKM_Ch1SourcePolarity, "Positive");
  EXPECT_EQ(timebaseIndex, 5);
  EXPECT_EQ(PWX_ReadoutBox[128][8], 0);
  EXPECT_EQ(PWX_ReadoutUnit[128], "");
  EXPECT_EQ(PWX_CloseWindowRequest, 0);
  EXPECT_EQ(SGX_PlanCell(1, 700), "");
  EXPECT_EQ(SGX_PlanLastRow(), 1);
  EXPECT_EQ(SGX_PlanLastColumn(), 576);
  EXPECT_EQ(SGX_FrozenY2[128], 0.0f);
}

}  // namespace
