// The main graph of the display: title strip, plot with paper, watermark, grids,
// tick labels and axis titles, the key or status rows, traces, cursors and the
// settings overlay, laid out inside GraphLayout. What differs by model is the
// GraphDrawing that the active model's row names (ModelRow::drawGraph); the families
// define theirs. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graph/cursors.h"
#include "graph/hit_ids.h"

// Hit id base of the graph title strip (its label answers to base + 8).
constexpr int64_t kGraphTitleBaseId = kHitGraphTitle - 8;

// Band sizes around the plot, pixels.
constexpr int64_t kGraphLeftMargin = 48;
constexpr int64_t kGraphRightMargin = 48;
constexpr int64_t kGraphTopBand = 16 + 2 + 16 + 16;   // title, gap, two cursor rows
constexpr int64_t kGraphRowHeight = 16;               // a key or status row
constexpr int64_t kYTitleOffset = 45;                  // the Y title's anchor left of the plot

// The three parts of an axis title.
struct AxisTitle {
  std::string symbol;
  std::string subscript;
  std::string caption;
};

// One line of the settings overlay.
struct OverlayLine {
  std::string caption;
  std::string value;
};

// The part of the main graph that a model's family supplies. Every hook runs on the
// main thread inside the composition; a null hook draws nothing there.
struct GraphDrawing {
  // Width of the plot's right margin, pixels.
  int64_t rightMargin = kGraphRightMargin;
  // The title strip's value text.
  std::string (*title)() = nullptr;
  // The X-axis title (may first rebuild GraphXUnit).
  AxisTitle (*xTitle)() = nullptr;
  // The rows under the X title: rows of 16 pixels from (x, y) over width, drawn into
  // output only when draw is true. Returns the number of rows (also when not drawing).
  int64_t (*keyRows)(int64_t output, int64_t x, int64_t y, int64_t width, bool draw) = nullptr;
  // The Y-axis title (may first rebuild GraphYUnitLabel).
  AxisTitle (*yTitle)() = nullptr;
  // Extra axis right of the plot (x, y, width, height), after the Y title.
  void (*rightAxis)(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) = nullptr;
  // Marks over the traces, under the cursors, in the plot (x, y, width, height).
  void (*overTraces)(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) = nullptr;
  // The settings overlay's lines (captions and values); none: no overlay.
  std::vector<OverlayLine> (*overlayLines)() = nullptr;
  // The axes that name the slope readout.
  SlopeAxes (*slopeAxes)() = nullptr;
};

// The active model's graph part (its row's drawGraph); nullptr when it has none.
const GraphDrawing* ALL_ActiveGraphDrawing();

// Draws the active model's graph into output inside GraphLayout, using the plot
// rectangle GraphPlotRect found by the previous call, and stores the new one for the
// next call (so a layout change shows one redraw later). Copies it into the Plot..
// globals first and into GraphArea.. before the traces. An empty previous rectangle
// draws nothing but still yields the next one. A model without a graph part draws
// nothing. Returns 0.
int64_t ALL_DrawGraph(int64_t output);
