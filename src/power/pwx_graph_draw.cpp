// The PWX70's part of the main graph.
#include "power/pwx_graph_draw.h"

#include <cmath>
#include <string>

#include "core/core_state.h"
#include "graph/draw_pass.h"
#include "graph/graph_state.h"
#include "graph/grid.h"
#include "power/pwx_state.h"
#include "platform/draw.h"

namespace {

constexpr int64_t kLegendFont = 18;            // Calibri 11 pt bold
constexpr int64_t kVoltageColour = 0x0000FF;   // RGB(255, 0, 0)
constexpr int64_t kCurrentColour = 0xFF6400;   // RGB(0, 100, 255)
constexpr const char* kVoltageLegend = "V1 (Voltage)";
constexpr const char* kCurrentLegend = "C1 (Current)";
constexpr int64_t kTickLength = 5;
constexpr int64_t kLabelGap = 7;               // tick labels start this far right of the plot
constexpr int64_t kTitleEdgeGap = 10;          // the current title's gap to the margin's edge

int Px(int64_t v) { return static_cast<int>(v); }
int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string Title() { return "PWX70 WAVEFORM"; }

AxisTitle XTitle() { return {"T", "", " (" + GraphXUnit + ") TIME"}; }

AxisTitle YTitle() { return {"V", "", " (" + GraphYUnitLabel + ") VOLTAGE"}; }

// The legend: one row whatever the key setting, also with both traces off.
int64_t Legend(int64_t output, int64_t x, int64_t y, int64_t /*width*/, bool draw) {
  if (!draw || !plat::StartDrawing(plat::ImageTarget(output))) return 1;
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::SetDrawingFont(kLegendFont);
  int64_t left = x;
  if (PWX_VoltageTraceOn == 1) {
    plat::DrawText(Px(left), Px(y), kVoltageLegend, kVoltageColour);
    left += plat::TextWidth(std::string(kVoltageLegend) + "  ");
  }
  if (PWX_ShowCurrentTrace == 1) {
    plat::DrawText(Px(left), Px(y), kCurrentLegend, kCurrentColour);
  }
  plat::StopDrawing();
  return 1;
}

// The current axis right of the plot: ticks and the labels of AxisTitleTexts, then its
// title turned upwards near the margin's outer edge.
void CurrentAxis(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) {
  const int64_t divisions = GraphYDivisions;
  const int64_t axisX = x + width;
  if (divisions >= 1 && divisions < kAxisTextSlots &&
      plat::StartDrawing(plat::ImageTarget(output))) {
    plat::SetDrawingFont(kGridFont);
    const double step = static_cast<double>(height) / static_cast<double>(divisions);
    double yy = static_cast<double>(y + height);
    for (int64_t i = 0; i <= divisions; ++i) {
      plat::Line(Px(axisX), Px(yy), Px(axisX + kTickLength), Px(yy), colours.graphMajor);
      const std::string& label = AxisTitleTexts[i];
      const double top = yy - plat::TextHeight(label) / 2.0;
      plat::DrawText(Px(axisX + kLabelGap), Px(top), label, colours.graphText,
                     colours.graphBackground);
      yy -= step;
    }
    plat::StopDrawing();
  }
  // The title's turned text is one line high; its far side keeps 10 pixels from the
  // margin's outer edge.
  int64_t lineHeight = 0;
  if (ALL_StartMeasuringOn(output)) {
    lineHeight = plat::TextHeight("I");
    plat::StopDrawing();
  }
  const int64_t titleLeft = axisX + kPwxGraphRightMargin - kTitleEdgeGap - lineHeight;
  ALL_DrawYAxisTitle(output, axisX, y, width, height, "I", "",
                     " (" + GraphY2UnitLabel + ") CURRENT", colours.graphText,
                     axisX - titleLeft);
}

}  // namespace

const GraphDrawing kPwx70GraphDrawing = {
    .rightMargin = kPwxGraphRightMargin,
    .title = Title,
    .xTitle = XTitle,
    .keyRows = Legend,
    .yTitle = YTitle,
    .rightAxis = CurrentAxis,
};
