// The power analysers' readout table and the PWX70's readings panel.
#include "power/pwx_readings.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/pipeline.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/hit_ids.h"
#include "graph/screen.h"
#include "graph/traces.h"
#include "graph/widgets.h"
#include "platform/draw.h"
#include "power/pwx_hit_ids.h"
#include "power/pwx_layout.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

struct ReadoutRow {
  int64_t entry;
  const char* value;
  const char* unit;
  const char* symbol;
  const char* description;
};

constexpr ReadoutRow kReadouts[] = {
    {1, "0.000", "V", "Urms", "rms voltage"},
    {2, "0.000", "A", "Irms", "rms current"},
    {3, "0.000", "W", "P", "active power"},
    {4, "0.000", "VA", "S", "apparent power"},
    {5, "0.000", "VAr", "Q", "reactive power"},
    {6, "0.000", "", "PF", "power factor"},
    {7, "0.000", "", "", ""},
    {8, "0.000", "Hz", "Freq", "frequency"},
    {9, "", "", "", ""},
    {10, "", "", "", ""},
    {11, "", "", "", ""},
    {12, "", "", "", ""},
    {13, "0.000", "V", "Upk", "U +peak"},
    {14, "0.000", "V", "-Upk", "U -peak"},
    {15, "0.000", "A", "Ipk", "I +peak"},
    {16, "0.000", "A", "-Ipk", "I -peak"},
};

constexpr int kInitImageWidth = 1920;
constexpr int kInitImageHeight = 1080;

constexpr int64_t kFontReading = 4;
constexpr int64_t kFontSmall = 5;
constexpr int64_t kFontLarge = 6;
constexpr int64_t kHeadingHeight = 16;
constexpr int64_t kTextIndent = 8;
constexpr int64_t kLineStep = 20;

constexpr int64_t kGreen = 0x00C800;        // RGB 0, 200, 0
constexpr int64_t kDarkGreen = 0x00A000;    // RGB 0, 160, 0
constexpr int64_t kBlue = 0xC80000;         // RGB 0, 0, 200
constexpr int64_t kGrey = 0x808080;         // RGB 128, 128, 128
constexpr int64_t kOrange = 0x00A5FF;       // RGB 255, 165, 0
constexpr int64_t kSkyBlue = 0xFFA000;      // RGB 0, 160, 255

constexpr int64_t kAdcBoxHeight = 52;
constexpr int64_t kGainBoxHeight = 36;
constexpr int64_t kSelectorHeight = 72;

int Px(int64_t v) { return static_cast<int>(v); }

// One readout line: the label, the entry's value and, when asked, its unit.
std::string Line(std::string_view label, int64_t entry, bool withUnit) {
  std::string text = std::string(label) + PWX_ReadoutValue[entry];
  if (withUnit) text += " " + PWX_ReadoutUnit[entry];
  return text;
}

void Heading(int64_t image, int64_t x, int64_t width, std::string_view caption, int64_t fill) {
  ALL_DrawRibbonGroupLabel(image, x, RibbonCursorY, width, kHeadingHeight, ALL_Translate(caption),
                           colours.controlBackground, fill);
  RibbonCursorY += kHeadingHeight;
}

void Outline(int64_t x, int64_t y, int64_t w, int64_t h, int64_t colour) {
  plat::Line(Px(x), Px(y), Px(x + w - 1), Px(y), colour);
  plat::Line(Px(x), Px(y + h - 1), Px(x + w - 1), Px(y + h - 1), colour);
  plat::Line(Px(x), Px(y), Px(x), Px(y + h - 1), colour);
  plat::Line(Px(x + w - 1), Px(y), Px(x + w - 1), Px(y + h - 1), colour);
}

// A raw-ADC box: title, the mean code's whole part, and the count.
void AdcBox(int64_t x, int64_t width, std::string_view title, int64_t titleColour,
            int64_t outline, double mean) {
  const int64_t top = RibbonCursorY;
  plat::Box(Px(x + 4), Px(top + 2), Px(width - 8), Px(kAdcBoxHeight), colours.controlPaper);
  Outline(x + 4, top + 2, width - 8, kAdcBoxHeight, outline);
  plat::SetDrawingFont(kFontReading);
  plat::DrawText(Px(x + 10), Px(top + 4), title, titleColour, colours.controlPaper);
  plat::SetDrawingFont(kFontLarge);
  const double whole = std::isfinite(mean) ? std::trunc(mean) : 0.0;
  plat::DrawText(Px(x + 10), Px(top + 22), std::to_string(static_cast<int64_t>(whole)),
                 colours.controlText, colours.controlPaper);
  plat::SetDrawingFont(kFontSmall);
  plat::DrawText(Px(x + width - 60), Px(top + 40), "n=" + std::to_string(PWX_CurrentAdcCount.load()),
                 kGrey, colours.controlPaper);
  RibbonCursorY += 58;
}

// A gain box: its text centred, the whole box registered as id.
void GainBox(int64_t x, int64_t width, std::string_view text, int64_t outline, int64_t ink,
             int64_t id) {
  const int64_t top = RibbonCursorY + 2;
  plat::Box(Px(x + 4), Px(top), Px(width - 8), Px(kGainBoxHeight), colours.controlPaper);
  Outline(x + 4, top, width - 8, kGainBoxHeight, outline);
  plat::SetDrawingFont(kFontLarge);
  const int64_t tw = plat::TextWidth(text);
  const int64_t th = plat::TextHeight(text);
  plat::DrawText(Px(x + 4 + (width - 8 - tw) / 2), Px(top + (kGainBoxHeight - th) / 2), text, ink,
                 colours.controlPaper);
  ALL_SetHitArea(id, x + 4, top, x + width - 4, top + kGainBoxHeight);
}

void Selector(int64_t image, int64_t x, int64_t width, const SelectorHitIds& ids,
              std::string_view title, const std::string& value, int64_t accent) {
  HitAreaText[ids.base + 4] = ALL_Translate(title);
  HitAreaText[ids.base + 3] = value;
  HitAreaText[ids.base + 5] = "";
  HitAreaText[ids.base + 6] = "";
  HitAreaText[ids.base + 7] = "";
  ALL_DrawSpinSelector(image, x + 4, RibbonCursorY, width - 8, kSelectorHeight, ids.base, "-+",
                       colours.controlText, colours.controlPaperActive, colours.controlPaper,
                       accent);
}

}  // namespace

int64_t PWX_InitValueTable() {
  for (const ReadoutRow& row : kReadouts) {
    PWX_ReadoutValue[row.entry] = row.value;
    PWX_ReadoutUnit[row.entry] = row.unit;
    PWX_ReadoutSymbol[row.entry] = row.symbol;
    PWX_ReadoutDescription[row.entry] = row.description;
  }
  plat::CreateImage(kMainDisplayImage, kInitImageWidth, kInitImageHeight);
  ALL_SetDefaultTraceColours();
  ALL_OpenDrawingScreen();
  ALL_CloseDrawingScreen();
  ALL_OpenDrawingScreen();
  PWX_CalcLayout();
  ALL_PipelineInit();
  return 0;
}

int64_t PWX_DrawReadingsPanel(int64_t image, int64_t x, int64_t y, int64_t width,
                              int64_t height) {
  const bool opened = plat::StartDrawing(plat::ImageTarget(image));
  IsDrawingStarted = 1;
  plat::Box(Px(x), Px(y), Px(width), Px(height), colours.controlBackground);
  RibbonCursorX = x;
  RibbonCursorY = y;
  RibbonRowHeight = 0;

  const int64_t ink = colours.controlText;
  const int64_t paper = colours.controlBackground;
  auto lines = [&](std::initializer_list<std::string> texts) {
    plat::SetDrawingFont(kFontReading);
    int64_t offset = 4;
    for (const std::string& text : texts) {
      plat::DrawText(Px(x + kTextIndent), Px(RibbonCursorY + offset), text, ink, paper);
      offset += kLineStep;
    }
  };

  Heading(image, x, width, "MEASUREMENT", colours.accentRed);
  lines({Line("Urms:  ", 1, true), Line("Irms:  ", 2, true), Line("Power: ", 3, true),
         Line("S:     ", 4, true), Line("Q:     ", 5, true), Line("PF:    ", 6, false),
         "Freq:  " + PWX_ReadoutValue[8] + " Hz"});
  RibbonCursorY += 150;

  Heading(image, x, width, "PEAK VALUES", colours.accentWhite);
  lines({Line("+Vpk: ", 13, true), Line("-Vpk: ", 14, true), Line("+Ipk: ", 15, true),
         Line("-Ipk: ", 16, true)});
  RibbonCursorY += 90;

  Heading(image, x, width, "RAW ADC 23-bit (10Hz)", kGreen);
  AdcBox(x, width, "Voltage ADC (raw)", kDarkGreen, kGreen, PWX_VoltageAdc);
  AdcBox(x, width, "Current ADC (raw)", kBlue, kBlue, PWX_CurrentAdcAverage);

  Heading(image, x, width, "PGA GAIN (click to cycle)", kOrange);
  GainBox(x, width, "V Gain: " + std::to_string(PWX_VoltageGainCode) + "x", kGreen, kDarkGreen,
          kHitPwxVoltGain);
  RibbonCursorY += 42;
  GainBox(x, width, "I Gain: " + std::to_string(PWX_CurrentGain) + "x", kBlue, kBlue,
          kHitPwxCurrentGain);

  IsDrawingStarted = 0;
  if (opened) plat::StopDrawing();
  RibbonCursorY += 44;

  Selector(image, x, width, kHitPwxTimebase, "Timebase", PWX_TimebaseText, colours.accentGreen);
  RibbonCursorY += 76;
  Selector(image, x, width, kHitPwxAcquisition, "Acquisition", PWX_AcquisitionLabel, kSkyBlue);
  return 0;
}
