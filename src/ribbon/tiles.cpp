// The session-file and cursor read-out tiles.
#include "ribbon/tiles.h"

#include <cmath>
#include <string>

#include "common/common_state.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "graph/cursors.h"
#include "graph/graph_state.h"
#include "graph/widgets.h"
#include "platform/numtext.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

// Draws two ribbon tiles from shared state. The session tile reserves a flow item, fills its
// HitAreaText entries and then draws a selector at the ribbon cursor. The cursor table works
// through a Rows object, which sets up the shared table columns and then, for each row, fills the
// shared cell texts, draws them and moves RibbonCursorY down. Rows therefore stack in the order of
// the Add calls, and a cursor that is off leaves no gap.
constexpr int64_t kTileHeight = 72;
constexpr int64_t kRowWidth = 288;
constexpr int64_t kRowHeight = 16;
constexpr int64_t kLabelWidth = 120;
constexpr int64_t kValueWidth = 205;

// The file name and extension of a path, without its folder.
std::string FilePart(const std::string& path) {
  // Either kind of slash ends the folder part, so "runs/a\b.csv" gives "b.csv"; a path that ends
  // in a slash gives an empty text.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SessionValueText() {
  if (SessionLoadedFlag == 0) return ".." + UiText.LiveData + "..";
  // The index must lie below both the count and the array's size, so a count larger than the array
  // cannot lead to a read past its end.
  if (SessionFileIndex >= 0 && SessionFileIndex < SessionFileCount &&
      SessionFileIndex < kSessionFileSlots) {
    return FilePart(SessionFileList[SessionFileIndex]);
  }
  return UiText.FileName;
}

// A prefix multiplier that cannot divide counts as 1 (no prefix).
double Divisor(double multiplier) {
  return multiplier != 0.0 && std::isfinite(multiplier) ? multiplier : 1.0;
}

std::string Value(double v, const std::string& unit) { return plat::FormatFixed(v, 3) + " " + unit; }

// Draws the rows one under the other, alternating their paper.
class Rows {
 public:
  // Column widths and alignments are shared globals, not members, so they hold only until other
  // code sets them: create the object just before adding its rows.
  Rows(int64_t image, int64_t x) : image_(image), x_(x) {
    TableColumnWidth[0] = kLabelWidth;
    TableColumnWidth[1] = kValueWidth;
    TableColumnWidth[2] = 0;
    TableColumnAlign[0] = "Right";
    TableColumnAlign[1] = "Left";
  }

  void Add(const std::string& label, const std::string& value) {
    even_ = !even_;
    const int64_t paper = even_ ? colours.tablePaperEven : colours.tablePaperOdd;
    TableCellText[0] = label;
    TableCellText[1] = value;
    ALL_DrawTableRow(image_, x_, RibbonCursorY, kRowWidth, kRowHeight, colours.tableText, paper);
    RibbonCursorY += kRowHeight;
  }

 private:
  int64_t image_;
  int64_t x_;
  bool even_ = false;   // the paper starts odd and is switched before each row
};

}  // namespace

int64_t ALL_DrawRibbonTileSessionFile(int64_t image, int64_t mode, int64_t x, int64_t y,
                                      int64_t width, int64_t height) {
  if (mode != 2 && mode != 3) return 0;
  ALL_RibbonFlowLayout(x, y, width, height, width, kTileHeight);
  const int64_t b = kSessionTileBaseId;
  HitAreaText[b + 3] = SessionValueText();
  HitAreaText[b + 4] = UiText.FileName;
  HitAreaText[b + 5] = " ";
  HitAreaText[b + 6] = "#" + UiText.GotoFirst;
  HitAreaText[b + 7] = "#" + UiText.GotoLast;
  ALL_DrawSpinSelector(image, RibbonCursorX, RibbonCursorY, width, kTileHeight, b, "<>",
                       colours.controlText, colours.controlPaperActive, colours.controlPaper,
                       kFileTileFrame);
  ALL_EndRibbonItem();
  return 0;
}

int64_t ALL_DrawCursorReadoutTile(int64_t image, int64_t /*mode*/, int64_t /*x*/, int64_t /*y*/,
                                  int64_t /*width*/, int64_t /*height*/) {
  RibbonCursorX = RightRibbonLayout.X;
  Rows rows(image, RibbonCursorX);
  const double xDiv = Divisor(GraphXPrefixMultiplier);
  const double yDiv = Divisor(GraphYPrefixMultiplier);
  const bool xa = CursorXA.Enabled == 1, xb = CursorXB.Enabled == 1;
  const bool ya = CursorYA.Enabled == 1, yb = CursorYB.Enabled == 1;
  // The offset is added before the division, so it is in the same unprefixed unit as the cursor
  // value: 0.002 with offset 0.001 and multiplier 0.001 reads 3.000.
  if (xa) rows.Add("XA : ", Value((CursorXA.Value + GraphXOffset) / xDiv, GraphXUnit));
  if (xb) rows.Add("XB : ", Value((CursorXB.Value + GraphXOffset) / xDiv, GraphXUnit));
  if (xa && xb) {
    // The X offset is left out because it would cancel in the subtraction.
    rows.Add("Difference (XB-XA) : ", Value((CursorXB.Value - CursorXA.Value) / xDiv, GraphXUnit));
  }
  if (ya) rows.Add("YA : ", Value(CursorYA.Value / yDiv, GraphYUnitLabel));
  if (yb) rows.Add("YB : ", Value(CursorYB.Value / yDiv, GraphYUnitLabel));
  if (ya && yb) {
    rows.Add("Difference (YB-YA) : ",
             Value((CursorYB.Value - CursorYA.Value) / yDiv, GraphYUnitLabel));
  }
  // The slope row depends on this flag alone, not on the four Enabled flags, and gets the raw
  // differences without the prefix division.
  if (CursorSlopeActive == 1) {
    ALL_DrawSlopeMeasurement(CursorXB.Value - CursorXA.Value, CursorYB.Value - CursorYA.Value);
    rows.Add(SlopeText, SlopeValueText);
  }
  return 0;
}
