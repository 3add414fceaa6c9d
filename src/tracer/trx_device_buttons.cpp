// The curve tracer's sixteen device-type buttons. Each is one row of a table run by
// one procedure under the ribbon-button protocol: a 48 x 72 flow item with a picture
// tinted from "graphics/1x/dut_" + image key + ".png" and the caption under it. The
// polarities, output and graph-type block of each come from the device-type table.
#include "tracer/trx_device_buttons.h"

#include <iterator>
#include <string>
#include <string_view>

#include "core/core_state.h"
#include "core/images.h"
#include "graph/hit_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_devices.h"
#include "tracer/trx_hit_ids.h"
#include "tracer/trx_state.h"

namespace {

// Runs all the device-type buttons through one procedure, with a constant table holding what
// differs between them. Each exported function passes its fixed row to Run, which places the
// button and then builds pictures, draws, selects or serves the panels according to the mode. A
// selection looks the row's key up in the device-type table and writes the test set-up globals.
// The panel picture is in turn chosen by comparing the current device type with the row's key, so
// a click shows up at the next panel drawing. Pictures must have been built before they are drawn.
constexpr int64_t kButtonWidth = 48;
constexpr int64_t kButtonHeight = 72;
constexpr int64_t kTintTolerance = 50;

// Collector pulse length that a click sets; kKeepPulse leaves it as it is.
constexpr double kKeepPulse = -1.0;
constexpr double kShortPulse = 0.0003;

// One button's fixed data. The key links it to the device-type table, which supplies caption,
// polarities and graph types, so those are not repeated here.
struct DeviceButton {
  const char* key;          // TRX_DeviceType of the button (kTrxDeviceTypes)
  const char* imageKey;     // picture "graphics/1x/dut_" + imageKey + ".png"
  ButtonHitIds ids;         // control panel, tools panel (also the RibbonShown entry), dot
  int64_t ribbonImages[2];  // normal, selected
  int64_t panelImages[2];   // plain (the chosen type), dimmed
  double pulseLength;       // collectorSupplyPulseLength set by a click
};

// The position of a row is fixed in two ways: it equals the number given to TRX_DeviceTypeHitIds,
// and the exported functions pick rows by index. Rows must not be reordered without changing both.
// The four triac rows share a picture file but have their own image numbers. The 0.0 of the last
// row is a real pulse length that a click writes; only kKeepPulse means no change.
constexpr DeviceButton kButtons[] = {
    {"NPN", "NPN", TRX_DeviceTypeHitIds(0), {2166, 2167}, {2294, 2295}, kKeepPulse},
    {"PNP", "PNP", TRX_DeviceTypeHitIds(1), {2176, 2177}, {2296, 2297}, kKeepPulse},
    {"NENH", "NENH", TRX_DeviceTypeHitIds(2), {2168, 2169}, {2298, 2299}, kKeepPulse},
    {"PENH", "PENH", TRX_DeviceTypeHitIds(3), {2178, 2179}, {2300, 2301}, kKeepPulse},
    {"NDEPL", "NDEPL", TRX_DeviceTypeHitIds(4), {2170, 2171}, {2302, 2303}, kKeepPulse},
    {"PDEPL", "PDEPL", TRX_DeviceTypeHitIds(5), {2180, 2181}, {2304, 2305}, kKeepPulse},
    {"NJFET", "NJFET", TRX_DeviceTypeHitIds(6), {2172, 2173}, {2306, 2307}, kKeepPulse},
    {"PJFET", "PJFET", TRX_DeviceTypeHitIds(7), {2182, 2183}, {2308, 2309}, kKeepPulse},
    {"DIODE", "DIODE", TRX_DeviceTypeHitIds(8), {2184, 2185}, {2310, 2311}, kShortPulse},
    {"ZENER", "ZENER", TRX_DeviceTypeHitIds(9), {2186, 2187}, {2312, 2313}, kShortPulse},
    {"SCR", "SCR", TRX_DeviceTypeHitIds(10), {2188, 2189}, {2314, 2315}, kShortPulse},
    {"TRIACQ1", "TRIAC", TRX_DeviceTypeHitIds(11), {2190, 2191}, {2316, 2317}, kShortPulse},
    {"TRIACQ2", "TRIAC", TRX_DeviceTypeHitIds(12), {2192, 2193}, {2318, 2319}, kShortPulse},
    {"TRIACQ3", "TRIAC", TRX_DeviceTypeHitIds(13), {2194, 2195}, {2320, 2321}, kShortPulse},
    {"TRIACQ4", "TRIAC", TRX_DeviceTypeHitIds(14), {2196, 2197}, {2322, 2323}, kShortPulse},
    {"OPTO", "OPTOCOUPLER", TRX_DeviceTypeHitIds(15), {2198, 2199}, {2324, 2325}, 0.0},
};
// Guards the number of rows only; their order is up to whoever edits the table.
static_assert(std::size(kButtons) == kTrxDeviceTypeButtons, "one button per device type");

// What a click writes: the device type, its polarities and output, its graph-type
// block, the pulse length and, for the optocoupler, its safe collector limits.
void Select(const DeviceButton& button) {
  const TrxDeviceTypeInfo* type = TRX_FindDeviceType(button.key);
  // A key missing from the device-type table leaves the whole set-up as it was, instead of
  // changing half of it.
  if (type == nullptr) return;
  TRX_DeviceType = type->key;
  collectorSupplyPolarity = type->collector;
  stepGeneratorPolarity = type->step;
  offsetPolarity = type->offset;
  outputMode = type->output;
  // A graph type that already fits the new device is kept. Going from NPN to PNP with 150 keeps
  // 150, as both own 100 to 199; going on to NENH, which owns 300 to 399, sets 300.
  if (testConfigTemplate < type->firstGraphType || testConfigTemplate > type->lastGraphType) {
    testConfigTemplate = type->firstGraphType;
  }
  // The exact comparison of doubles works because the table holds the very same constant, with no
  // arithmetic in between.
  if (button.pulseLength != kKeepPulse) collectorSupplyPulseLength = button.pulseLength;
  // The view makes this a comparison of characters; comparing the bare pointers would compare
  // addresses. Other device types leave the limits below alone, so selecting one later does not
  // bring earlier limits back.
  if (std::string_view(button.key) == "OPTO") {
    maxVoltageID = 4;       // 30 V
    maxPowerLimitID = 6;    // 1 W
    TRX_PowerLimitUserFlag = 0;
    TRX_MaxVoltageDirect = 0;
  }
}

// Loads the same file into four image slots that differ only in paper and ink. The colours used
// are those in force when the build mode runs.
void BuildImages(const DeviceButton& button) {
  const std::string file = std::string("graphics/1x/dut_") + button.imageKey + ".png";
  ALL_LoadTintedImage(button.ribbonImages[0], file, colours.controlPaper, colours.controlText,
                      kTintTolerance);
  ALL_LoadTintedImage(button.ribbonImages[1], file, colours.controlPaperActive,
                      colours.controlText, kTintTolerance);
  ALL_LoadTintedImage(button.panelImages[0], file, colours.controlPaper, colours.controlText,
                      kTintTolerance);
  // The dimmed ink marks a type that is not the chosen one; the paper is the same as for the plain
  // picture.
  ALL_LoadTintedImage(button.panelImages[1], file, colours.controlPaper, colours.controlTextDim,
                      kTintTolerance);
}

int64_t Run(const DeviceButton& button, int64_t output, int64_t mode, int64_t areaX,
            int64_t areaY, int64_t areaWidth, int64_t areaHeight) {
  const TrxDeviceTypeInfo* type = TRX_FindDeviceType(button.key);
  // Falls back to the key, so a button without a device-type entry can still be drawn with a
  // label.
  const char* caption = type != nullptr ? type->caption : button.key;
  // Made before the switch because both the ribbon and the panel modes take their position from
  // it.
  const RibbonButtonFrame frame(areaX, areaY, areaWidth, areaHeight, kButtonWidth,
                                kButtonHeight);
  const int64_t x = frame.at.x, y = frame.at.y;
  switch (mode) {
    case kModeBuild:
      BuildImages(button);
      break;
    // Both modes draw the same button; mode 3 takes the selected picture and mode 2 the normal
    // one.
    case 2:
    case 3:
      ALL_DrawRibbonButton(output, x, y, areaWidth, areaHeight, button.ids.ribbon,
                           button.ribbonImages[mode == 3 ? 1 : 0], caption, 0,
                           colours.controlText, colours.controlPaper, colours.controlBackground);
      break;
    case kModeAct:
      Select(button);
      break;
    case kModePanel:
    case kModeToggleShown: {
      // Worked out at each call from the global, so no button stores whether it is chosen and two
      // different keys cannot both show as chosen.
      const bool chosen = TRX_DeviceType == button.key;
      ALL_RunPanelModes(mode, output, frame.at, areaWidth, areaHeight, button.ids.panel,
                        button.panelImages[chosen ? 0 : 1], caption, colours.controlText);
      break;
    }
    // An unknown mode does nothing and still returns 0, so the result does not tell a caller
    // whether the mode was handled.
    default:
      break;
  }
  return 0;
}

}  // namespace

// The button protocol passes no row or key, so each button needs a function of its own that names
// its row. The index must stay in step with kButtons.
int64_t TRX_RibbonNpnButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[0], o, m, x, y, w, h);
}
int64_t TRX_RibbonPnpButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[1], o, m, x, y, w, h);
}
// From here to the P-JFET button the device types step a voltage instead of a current.
int64_t TRX_RibbonNenhButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[2], o, m, x, y, w, h);
}
int64_t TRX_RibbonPenhButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[3], o, m, x, y, w, h);
}
int64_t TRX_RibbonNdeplButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[4], o, m, x, y, w, h);
}
int64_t TRX_RibbonPdeplButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[5], o, m, x, y, w, h);
}
int64_t TRX_RibbonNjfetButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[6], o, m, x, y, w, h);
}
int64_t TRX_RibbonPjfetButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[7], o, m, x, y, w, h);
}
// First of the rows whose click also sets a pulse length; the transistor buttons before it keep
// the current one.
int64_t TRX_RibbonDiodeButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[8], o, m, x, y, w, h);
}
int64_t TRX_RibbonZenerButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[9], o, m, x, y, w, h);
}
int64_t TRX_RibbonScrButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[10], o, m, x, y, w, h);
}
// The four quadrants are separate device types with their own polarities and graph type, although
// their buttons show the same picture.
int64_t TRX_RibbonTriacQ1Button(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[11], o, m, x, y, w, h);
}
int64_t TRX_RibbonTriacQ2Button(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[12], o, m, x, y, w, h);
}
int64_t TRX_RibbonTriacQ3Button(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[13], o, m, x, y, w, h);
}
int64_t TRX_RibbonTriacQ4Button(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[14], o, m, x, y, w, h);
}
// The only button whose click also sets the collector voltage and power limits.
int64_t TRX_RibbonOptoButton(int64_t o, int64_t m, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Run(kButtons[15], o, m, x, y, w, h);
}
