// Test-plan list and bad list of the signature analysers.
#include "signature/sgx_lists.h"

#include <algorithm>

#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/widgets.h"
#include "platform/draw.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_hit_ids.h"
#include "signature/sgx_scope.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// Draws the right column of the "Advanced" mode from the plan table: bad list, UP button, plan
// list, DOWN button, from top to bottom. Both lists read their cells through SGX_PlanCell, start
// at row 2, where the records begin, and share the title, the row height and the fit test. The bad
// list filters the records and does not scroll; the plan list shows a window that starts at
// SGX_ListTopRecord and registers a hit area for its rows. Each list opens and closes its own
// drawing pass, so the column function calls them one after the other and never inside a pass.
constexpr int64_t kMinimumSize = 20;
constexpr int64_t kTitleHeight = 14;
constexpr int64_t kRowHeight = 16;
constexpr int64_t kBadListHeight = 100;
constexpr int64_t kButtonHeight = 24;
constexpr int64_t kListFont = 19;
constexpr size_t kLabelCharacters = 35;
// Columns of the plan table, as passed to SGX_PlanCell.
constexpr int64_t kColumnName = 8;
constexpr int64_t kColumnStatus = 9;
constexpr int64_t kColumnComponent = 10;
constexpr int64_t kColumnPin = 11;
constexpr int64_t kColumnUserText = 12;
constexpr int64_t kColumnGolden = 30;

// The lowest byte of a colour is red and the third is blue, so these values read in the reverse
// order of the usual RRGGBB.
constexpr int64_t kBadEven = 0x00003C;      // RGB(60, 0, 0)
constexpr int64_t kBadOdd = 0x000028;       // RGB(40, 0, 0)
constexpr int64_t kRed = 0x0000C8;          // RGB(200, 0, 0)
constexpr int64_t kGreen = 0x00C800;        // RGB(0, 200, 0)
constexpr int64_t kOlive = 0x008080;        // RGB(128, 128, 0)
constexpr int64_t kGrey = 0x808080;         // RGB(128, 128, 128)
constexpr int64_t kDarkGrey = 0x505050;     // RGB(80, 80, 80)
constexpr int64_t kQuietGrey = 0x646464;    // RGB(100, 100, 100)

// Rows that fit under the title; at least 1.
int64_t VisibleRows(int64_t height) { return std::max<int64_t>(1, (height - kTitleHeight) / kRowHeight); }

// Row k fits while its bottom edge stays inside the rectangle.
bool RowFits(int64_t y, int64_t height, int64_t k) {
  // VisibleRows never returns less than 1, so this test decides in a rectangle too low for a row.
  // With a height of 100, row 4 ends at 14 + 16 * 5 = 94 and fits; with a height of 20, row 0
  // would end at 30 and does not.
  return y + kTitleHeight + kRowHeight * (k + 1) <= y + height;
}

// Needs an open drawing pass. The transparent text mode lets the title bar show behind the
// letters, and the default mode is restored because the rows that follow pass their own background
// colour.
void Title(int64_t x, int64_t y, int64_t w, const char* text, int64_t ink) {
  plat::Box(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), kTitleHeight,
            colours.controlBackground);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(static_cast<int>(x + 4), static_cast<int>(y), text, ink);
  plat::SetDrawingMode(plat::kDrawDefault);
}

// Colour of the square in front of a plan row. The golden column is tested first, so a record
// without "Yes" there is dark grey whatever its status says.
int64_t StatusMark(int64_t row) {
  if (SGX_PlanCell(row, kColumnGolden) != "Yes") return kDarkGrey;
  const std::string& status = SGX_PlanCell(row, kColumnStatus);
  if (status == "Good") return kGreen;
  if (status == "Bad") return kRed;
  if (status == "NoTest") return kGrey;
  return kOlive;   // "Untested" and anything else
}

}  // namespace

// Commas are restored before counting, so the limit applies to the text as shown.
std::string SGX_ListLabel(const std::string& name) {
  const std::string label = SGX_UnescapeComma(name);
  size_t characters = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    const auto byte = static_cast<unsigned char>(label[i]);
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character. The cut
    // falls just before the start of character 36, so no character is split and a label of exactly
    // 35 comes back whole.
    if ((byte & 0xC0) != 0x80) {
      if (characters == kLabelCharacters) return label.substr(0, i);
      ++characters;
    }
  }
  return label;
}

int64_t SGX_DrawBadList(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  if (width < kMinimumSize || height < kMinimumSize) return 1;
  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  plat::SetDrawingFont(kListFont);
  Title(x, y, width, "BAD LIST", colours.accentRed);
  const int64_t n = VisibleRows(height);
  const int64_t lastRow = SGX_PlanLastRow();
  int64_t k = 0;
  // k counts the rows drawn and r the records scanned, so the bad rows stay adjacent and their
  // stripes alternate however far apart the records lie. At a height of 100 the first five bad
  // records are shown.
  for (int64_t r = 2; r <= lastRow && k < n; ++r) {
    if (SGX_PlanCell(r, kColumnStatus) != "Bad") continue;
    if (!RowFits(y, height, k)) break;
    const int ry = static_cast<int>(y + kTitleHeight + kRowHeight * k);
    const int64_t fill = k % 2 == 0 ? kBadEven : kBadOdd;
    plat::Box(static_cast<int>(x), ry, static_cast<int>(width), kRowHeight, fill);
    plat::Box(static_cast<int>(x + 2), ry + 2, 12, 12, kRed);
    // Component "U4", pin "7" and user text "VCC" give "U4 P7  VCC"; without user text the line
    // ends after the pin.
    std::string text = SGX_PlanCell(r, kColumnComponent) + " P" + SGX_PlanCell(r, kColumnPin);
    const std::string& user = SGX_PlanCell(r, kColumnUserText);
    if (!user.empty()) text += "  " + user;
    plat::DrawText(static_cast<int>(x + 18), ry + 1, text, colours.accentWhite, fill);
    ++k;
  }
  if (k == 0) {
    plat::DrawText(static_cast<int>(x + 4), static_cast<int>(y + 16), "No bad items", kQuietGrey,
                   colours.controlBackground);
  }
  plat::StopDrawing();
  return 0;
}

int64_t SGX_DrawTestPlanList(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  if (width < kMinimumSize || height < kMinimumSize) return 1;
  const int64_t lastRow = SGX_PlanLastRow();
  // The upper limit is applied last and wins: without records lastRow is below 2, the top follows
  // it, and the row test in the loop ends the list at once. The corrected position is kept even
  // when the drawing pass cannot start.
  SGX_ListTopRecord = std::min(std::max<int64_t>(SGX_ListTopRecord, 2), lastRow);
  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  plat::SetDrawingFont(kListFont);
  Title(x, y, width, "TEST PLAN", colours.accentOrange);
  const int64_t n = VisibleRows(height);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t r = SGX_ListTopRecord + i;
    // Records only: without a plan (no row 2) the list stays empty.
    if (r < 2 || r > lastRow || !RowFits(y, height, i)) break;
    const int ry = static_cast<int>(y + kTitleHeight + kRowHeight * i);
    const bool current = r == SGX_RecordIndex;
    // The current record's fill replaces the stripe. Stripes follow the position in the window,
    // not the record, so scrolling by one row swaps a record's shade.
    const int64_t fill = current ? colours.controlPaperActive
                                 : (i % 2 == 1 ? colours.controlBackground : colours.controlPaper);
    plat::Box(static_cast<int>(x), ry, static_cast<int>(width), kRowHeight, fill);
    plat::Box(static_cast<int>(x + 2), ry + 2, 12, 12, StatusMark(r));
    const std::string text = std::to_string(r) + ": " + SGX_ListLabel(SGX_PlanCell(r, kColumnName));
    plat::DrawText(static_cast<int>(x + 18), ry + 2, text,
                   current ? colours.accentWhite : colours.controlText, fill);
    // The ids reserved for list rows end at kSgxListRows; rows beyond it in a tall window are
    // drawn but get no hit area. An id gives the window row i, and the record is SGX_ListTopRecord
    // + i.
    if (i < kSgxListRows) {
      ALL_SetHitArea(kHitSgxListFirstRow + i, x, ry, x + width, ry + kRowHeight);
    }
  }
  plat::StopDrawing();
  return 0;
}

int64_t SGX_DrawTestPanels(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  if (SGX_Mode != "Advanced") return 0;
  RibbonCursorX = x;
  RibbonCursorY = y;
  RibbonRowHeight = 0;
  SGX_DrawBadList(image, x, y, width, kBadListHeight);
  ALL_DrawTextButton(image, x, y + kBadListHeight, width, kButtonHeight, kHitSgxListUp, "UP",
                     colours.controlText, colours.controlPaper, colours.controlText);
  // The plan list takes what the bad list and the two buttons leave: for a height of 600 it runs
  // from 124 to 576, 452 high, and DOWN fills the last 24. When the column is lower than 168 the
  // rest is under the list's minimum of 20, and the list draws nothing.
  SGX_DrawTestPlanList(image, x, y + kBadListHeight + kButtonHeight, width,
                       height - kBadListHeight - 2 * kButtonHeight);
  ALL_DrawTextButton(image, x, y + height - kButtonHeight, width, kButtonHeight, kHitSgxListDown, "DOWN",
                     colours.controlText, colours.controlPaper, colours.controlText);
  // Leaves the ribbon cursor at the bottom edge of the column, whatever the lists drew.
  RibbonCursorY = y + height;
  return 0;
}
