// The curve tracer's ribbon tiles.
#include "tracer/trx_tiles.h"

#include "common/common_state.h"
#include "common/export_names.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/widgets.h"
#include "links/links_state.h"
#include "platform/numtext.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_display.h"
#include "tracer/trx_readouts.h"
#include "tracer/trx_state.h"

namespace {

constexpr int64_t kTileHeight = 72;

// The five texts of a selector tile: value, above left and right, below left and right.
struct TileTexts {
  // The tiles fill this struct by position in braces, so changing the order of the fields would
  // move texts to other places without a compile error.
  std::string value;
  std::string aboveLeft;
  std::string aboveRight;
  std::string belowLeft;
  std::string belowRight;
};

// Takes the texts by value so that they can be moved into HitAreaText. A selector tile owns the
// entries base + 3 to base + 7; the status tile lays out its entries differently and doesn't use
// this function.
void WriteTexts(int64_t base, TileTexts t) {
  HitAreaText[base + 3] = std::move(t.value);
  HitAreaText[base + 4] = std::move(t.aboveLeft);
  HitAreaText[base + 5] = std::move(t.aboveRight);
  HitAreaText[base + 6] = std::move(t.belowLeft);
  HitAreaText[base + 7] = std::move(t.belowRight);
}

// Steps common to the selector tiles: one column-wide item at the flow cursor, the
// selector drawn from the texts already written, the cursor moved on.
int64_t DrawSelector(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height,
                     int64_t base, std::string_view marker, int64_t frame) {
  // Comes before the drawing, which reads RibbonCursorX and RibbonCursorY. The width is passed
  // twice because the item is as wide as its column.
  ALL_RibbonFlowLayout(x, y, width, height, width, kTileHeight);
  ALL_DrawSpinSelector(image, RibbonCursorX, RibbonCursorY, width, kTileHeight, base, marker,
                       colours.controlText, colours.controlPaperActive, colours.controlPaper,
                       frame);
  ALL_EndRibbonItem();
  return 0;
}

}  // namespace

// Accepts 10 percent either side of the two pulse lengths, so rounding in the stored seconds
// doesn't matter: 72 to 88 µs reads as 80, 270 to 330 µs as 300. The limits themselves are
// excluded. Zero and anything below 72 µs is continuous, and a length between or above the bands,
// such as 100 µs, gives an empty text.
std::string TRX_PulseModeText(double seconds) {
  if (seconds < 0.000072) return UiText.Continuous;
  if (seconds > 0.000072 && seconds < 0.000088) return UiText.Pulsed + ": 80 " + MicroSign + "s";
  if (seconds > 0.000270 && seconds < 0.000330) return UiText.Pulsed + ": 300 " + MicroSign + "s";
  return "";
}

// States 0, 2 and 3 are disconnected and idle, where the tile names the file of the current run
// number; 4 to 10 run from the run request to the halts, where it shows the live-data text. States
// 1 and 11, which the tracer doesn't use, give an empty text.
std::string TRX_RunFileTileText(int64_t state) {
  if (state == 0 || state == 2 || state == 3) return ALL_MakeCsvRunFileName(TRX_SampleRunNumber);
  if (state >= 4 && state <= 10) return ".." + UiText.LiveData + "..";
  return "";
}

int64_t TRX_DrawRibbonTileTestType(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                   int64_t width, int64_t height) {
  // The titles are those left by TRX_ApplyTestConfiguration, so they are never blank once a
  // configuration has been applied. The number in brackets is read directly from
  // testConfigTemplate, and so can be ahead of the texts until the next tick applies it.
  WriteTexts(kTrxTileTestType,
             {TRX_GraphConfig.configName, TRX_GraphConfig.configDetail,
              "[" + std::to_string(testConfigTemplate) + "]", TRX_GraphConfig.xTitle,
              TRX_GraphConfig.yTitle});
  return DrawSelector(image, x, y, width, height, kTrxTileTestType, "<>", kTrxTileOrange);
}

int64_t TRX_DrawRibbonTileMaxVoltage(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                     int64_t width, int64_t height) {
  WriteTexts(kTrxTileMaxVoltage, {TRX_MaxVoltageText, UiText.MaximumVoltage, "",
                                  "#" + UiText.Polarity, "#" + TRX_SourceResistorText});
  return DrawSelector(image, x, y, width, height, kTrxTileMaxVoltage, "-+", kTrxTileYellow);
}

int64_t TRX_DrawRibbonTileMaxCurrent(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                     int64_t width, int64_t height) {
  // The pulse length here is that of the collector supply; the step pulse tile shows the step
  // generator's through the same function.
  WriteTexts(kTrxTileMaxCurrent, {TRX_CollectorTileText, UiText.MaximumCurrent, "", " ",
                                  "#" + TRX_PulseModeText(collectorSupplyPulseLength)});
  return DrawSelector(image, x, y, width, height, kTrxTileMaxCurrent, "-+", kTrxTileYellow);
}

int64_t TRX_DrawRibbonTileMaxPower(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                   int64_t width, int64_t height) {
  WriteTexts(kTrxTileMaxPower,
             {TRX_ModeTileText, UiText.MaximumPower, "", "#" + TRX_PowerText, ""});
  // Only the frame colour tells of the exceeded limit; the texts are the same in both cases. Any
  // flag value other than 1 gives yellow.
  const int64_t frame = TRX_PowerOverLimit == 1 ? kTrxTileRed : kTrxTileYellow;
  return DrawSelector(image, x, y, width, height, kTrxTileMaxPower, "-+", frame);
}

int64_t TRX_DrawRibbonTileStepSize(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                   int64_t width, int64_t height) {
  // The count appears only in bit step mode and when it is above zero, for example "12 bits";
  // otherwise the place above right is emptied, so no old count stays behind.
  const std::string bits = BitStepMode == 1 && TRX_BitStepCounts > 0
                               ? std::to_string(TRX_BitStepCounts) + " bits"
                               : std::string();
  // The value comes from a different text in each mode. With an outputMode other than "V" or "I"
  // nothing is written, and the selector is drawn with the texts of the last write.
  if (outputMode == "V") {
    WriteTexts(kTrxTileStepSize, {TRX_AdcBitsTileText, UiText.StepSize, bits,
                                  "#" + UiText.Polarity, "#" + UiText.VoltageMode});
  } else if (outputMode == "I") {
    WriteTexts(kTrxTileStepSize, {TRX_AdcRangeText, UiText.StepSize, bits,
                                  "#" + UiText.Polarity, "#" + UiText.CurrentMode});
  }
  return DrawSelector(image, x, y, width, height, kTrxTileStepSize, "-+", kTrxTileGreen);
}

int64_t TRX_DrawRibbonTileStepOffset(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                     int64_t width, int64_t height) {
  const bool voltage = outputMode == "V";
  // As in the step size tile, another outputMode keeps the earlier texts. Inside the block the
  // mode can only be "V" or "I", so one flag is enough to choose the value.
  if (voltage || outputMode == "I") {
    WriteTexts(kTrxTileStepOffset,
               {voltage ? TRX_RangeTile2Text : TRX_RangeTileText, UiText.OffsetLevel, "",
                "#" + UiText.Polarity, "#Range: " + TRX_OffsetRangeText});
  }
  return DrawSelector(image, x, y, width, height, kTrxTileStepOffset, "-+", kTrxTileGreen);
}

int64_t TRX_DrawRibbonTileStepPulse(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                    int64_t width, int64_t height) {
  // The step count is formatted anew at each draw, so a changed stepGeneratorSteps needs no
  // separate text update.
  WriteTexts(kTrxTileStepPulse, {std::to_string(stepGeneratorSteps), UiText.Step, " ",
                                 TRX_SupplyRangeText,
                                 "#" + TRX_PulseModeText(stepGeneratorPulseLength)});
  return DrawSelector(image, x, y, width, height, kTrxTileStepPulse, "-+", kTrxTileGreen);
}

int64_t TRX_DrawRibbonTileRunFile(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                  int64_t width, int64_t height) {
  // The state is loaded once and passed on as a plain number, so all the comparisons in
  // TRX_RunFileTileText see the same state even if it changes meanwhile.
  WriteTexts(kTrxTileRunFile, {TRX_RunFileTileText(InstrumentState.load()), UiText.FileName,
                               " ", "#" + UiText.GotoFirst, "#" + UiText.GotoLast});
  return DrawSelector(image, x, y, width, height, kTrxTileRunFile, "<>", kTrxTileGrey);
}

int64_t TRX_DrawRibbonTileStatus(int64_t image, int64_t /*mode*/, int64_t x, int64_t y,
                                 int64_t width, int64_t height) {
  ALL_RibbonFlowLayout(x, y, width, height, width, kTileHeight);
  // This tile draws a status box instead of a selector, so it does the layout, drawing and closing
  // steps itself. Its texts start at b + 1, not b + 3, and must be in place before the box is
  // drawn from b.
  const int64_t b = kTrxTileStatus;
  // The state machine in TRX803_Tick sets this text and the stop reason. During a sweep it holds
  // the device's run state with the received step and entry, such as "3/120" at its end.
  HitAreaText[b + 1] = ConnectionStatusText;
  HitAreaText[b + 2] = TRX_StopReasonText;
  HitAreaText[b + 3] = TRX_CollectorVoltageText;
  HitAreaText[b + 4] = TRX_DutTileText2;
  HitAreaText[b + 5] = TRX_CollectorCurrentText;
  HitAreaText[b + 6] = TRX_DutTileText;
  TRX_DrawRunStatusBox(image, RibbonCursorX, RibbonCursorY, width, kTileHeight, b,
                       colours.controlText, colours.controlPaper, kTrxTileGrey);
  ALL_EndRibbonItem();
  return 0;
}
