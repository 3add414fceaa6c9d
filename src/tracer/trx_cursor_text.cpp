// Texts of the curve tracer's cursor tables and of the graph key's step labels.
#include "tracer/trx_cursor_text.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "common/ui_text.h"
#include "common/units.h"
#include "core/text.h"
#include "graph/graph_state.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

constexpr int64_t kGraphTableColumns = 15;   // header cells 0..14 of the wide table

// A result: 1 decimal, trailing zeros removed.
std::string Result(double value, std::string_view quantity) {
  return ALL_FormatValueWithUnit(value, quantity, 1, 1);
}

// The step generator's value of a row: 3 decimals kept; empty without a family.
std::string StepValueText(int64_t step) {
  const std::string_view family = TRX_QuantityFamily(TRX_StepSource);
  if (family.empty()) return "";
  return ALL_FormatValueWithUnit(TraceStepValue[step], family, 3, 0);
}

bool BipolarTemplate() { return testConfigTemplate >= 100 && testConfigTemplate <= 199; }
bool FetTemplate() { return testConfigTemplate >= 300 && testConfigTemplate <= 399; }
bool EarlyShown() { return TRX_EarlyOn == 1 && testConfigTemplate == 100; }

double CursorSpanX() { return CursorXB.Value - CursorXA.Value; }

// hFE at XA, at XB and their mean: the Y values themselves on an hFE axis, else the
// Y values over the step's base current (0 without one).
void HfeTexts(int64_t step, double a, double b, std::string out[3]) {
  double ha = 0.0, hb = 0.0, mean = 0.0;
  if (ALL_LowerCase(TRX_GraphConfig.yQuantity) == "hfe") {
    ha = a;
    hb = b;
    mean = (ha + hb) / 2.0;
  } else if (TraceStepValue[step] != 0.0) {
    ha = a / TraceStepValue[step];
    hb = b / TraceStepValue[step];
    mean = (ha + hb) / 2.0;
  }
  out[0] = Result(ha, "hfe");
  out[1] = Result(hb, "hfe");
  out[2] = Result(mean, "hfe");
}

// Transconductance between the X cursors; 0 when they coincide.
std::string GmText(double a, double b) {
  const double dx = CursorSpanX();
  return Result(dx == 0.0 ? 0.0 : (b - a) / dx, "siemens");
}

// Early voltage, output resistance and output conductance from the line through the
// two crossings; all 0 when the line is level or the cursors coincide.
void EarlyTexts(double a, double b, std::string out[3]) {
  const double dx = CursorSpanX();
  const double dy = b - a;
  double va = 0.0, ro = 0.0, go = 0.0;
  if (dx != 0.0 && dy != 0.0) {
    go = dy / dx;
    ro = dx / dy;
    va = std::fabs(a / go - CursorXA.Value);
  }
  out[0] = Result(va, "volts");
  out[1] = Result(ro, "ohms");
  out[2] = Result(go, "siemens");
}

void ClearTable() {
  for (auto& row : TRX_CursorTable) {
    for (std::string& cell : row) cell.clear();
  }
  for (int64_t r = 0; r < kTrxCursorTableRows; ++r) TRX_CursorTableStep[r] = r;
}

// Rows of the right panel's tables; x: the X-cursor table (results in the Y quantity,
// with hFE, gm and Early), else the Y-cursor table.
void FormatPanelRows(bool x) {
  ClearTable();
  TRX_CursorTableLastRow = TRX_LastCursorRow();
  const std::string_view family =
      TRX_QuantityFamily(x ? TRX_GraphConfig.yQuantity : TRX_GraphConfig.xQuantity);
  for (int64_t r = 0; r <= TRX_CursorTableLastRow; ++r) {
    const double a = x ? TRX_StepValueAtXA[r] : TRX_StepValueAtYA[r];
    const double b = x ? TRX_StepValueAtXB[r] : TRX_StepValueAtYB[r];
    std::string* row = TRX_CursorTable[r];
    if (!family.empty()) {
      row[0] = " " + std::to_string(r);
      row[2] = Result(a, family);
      row[3] = Result(b, family);
      row[4] = Result(b - a, family);
    }
    if (x && TRX_HfeGmOn == 1) {
      if (BipolarTemplate()) {
        HfeTexts(r, a, b, row + 2);
      } else if (FetTemplate()) {
        row[4] = GmText(a, b);
      }
    }
    if (x && EarlyShown()) EarlyTexts(a, b, row + 2);
    row[1] = StepValueText(r);
  }
}

// "@XA:" and a line feed and the cursor's value, 3 decimals kept.
std::string PositionHeader(std::string_view label, double value, std::string_view unit) {
  return std::string(label) + "\n " + ALL_FormatValueWithUnit(value, unit, 3, 0);
}

}  // namespace

int64_t TRX_LastCursorRow() {
  for (int64_t s = 0; s < kTrxSteps; ++s) {
    if (TRX_RunCount[s] == 0) return s > 0 ? s - 1 : 0;
  }
  return kTrxSteps - 1;
}

int64_t TRX_FormatCursorXRows() {
  TableCellText[0] = UiText.Step;
  TableCellText[1] = UiText.BaseGate;
  TableCellText[2] = "@XA";
  TableCellText[3] = "@XB";
  TableCellText[4] = "XB - XA";
  if (TRX_HfeGmOn == 1) {
    if (BipolarTemplate()) {
      TableCellText[2] = "hFE@XA";
      TableCellText[3] = "hFE@XB";
      TableCellText[4] = "hFE Avg";
    } else if (FetTemplate()) {
      TableCellText[4] = "gm";
    }
  }
  if (EarlyShown()) {
    TableCellText[2] = "VA";
    TableCellText[3] = "rO";
    TableCellText[4] = "gO";
  }
  FormatPanelRows(true);
  return 0;
}

int64_t TRX_FormatCursorYRows() {
  TableCellText[0] = UiText.Step;
  TableCellText[1] = UiText.BaseGate;
  TableCellText[2] = "@YA";
  TableCellText[3] = "@YB";
  TableCellText[4] = "YB - YA";
  FormatPanelRows(false);
  return 0;
}

int64_t TRX_FormatCursorGraphText() {
  ClearTable();
  const std::string_view xFamily = TRX_QuantityFamily(TRX_GraphConfig.xQuantity);
  const std::string_view yFamily = TRX_QuantityFamily(TRX_GraphConfig.yQuantity);
  // The header's units: a quantity of no family prints as volts (X) or amps (Y).
  const std::string_view xUnit = xFamily.empty() ? "volts" : xFamily;
  const std::string_view yUnit = yFamily.empty() ? "amps" : yFamily;

  TableCellText[0] = UiText.Step;
  TableCellText[1] = UiText.BaseGate;
  TableCellText[2] = PositionHeader("@XA:", CursorXA.Value, xUnit);
  TableCellText[3] = PositionHeader("@XB:", CursorXB.Value, xUnit);
  TableCellText[4] = PositionHeader("@XB-XA:", CursorXB.Value - CursorXA.Value, xUnit);
  TableCellText[5] = PositionHeader("@YA:", CursorYA.Value, yUnit);
  TableCellText[6] = PositionHeader("@YB:", CursorYB.Value, yUnit);
  TableCellText[7] = PositionHeader("@YB-YA:", CursorYB.Value - CursorYA.Value, yUnit);
  int64_t next = 8;
  const bool hfe = TRX_HfeGmOn == 1 && BipolarTemplate();
  const bool gm = TRX_HfeGmOn == 1 && !hfe && FetTemplate();
  const bool early = EarlyShown();
  if (hfe) {
    TableCellText[next++] = "hFE@A";
    TableCellText[next++] = "hFE@B";
    TableCellText[next++] = "hFE Av";
  } else if (gm) {
    TableCellText[next++] = "gm";
  }
  if (early) {
    TableCellText[next++] = "VA";
    TableCellText[next++] = "rO";
    TableCellText[next++] = "gO";
  }
  for (int64_t i = next; i < kGraphTableColumns; ++i) TableCellText[i].clear();

  TRX_CursorTableLastRow = TRX_LastCursorRow();
  for (int64_t r = 0; r <= TRX_CursorTableLastRow; ++r) {
    std::string* row = TRX_CursorTable[r];
    row[0] = " " + std::to_string(r);
    row[1] = StepValueText(r);
    const double a = TRX_StepValueAtXA[r], b = TRX_StepValueAtXB[r];
    const double c = TRX_StepValueAtYA[r], d = TRX_StepValueAtYB[r];
    if (!yFamily.empty()) {
      row[2] = Result(a, yFamily);
      row[3] = Result(b, yFamily);
      row[4] = Result(b - a, yFamily);
    }
    if (!xFamily.empty()) {
      row[5] = Result(c, xFamily);
      row[6] = Result(d, xFamily);
      row[7] = Result(d - c, xFamily);
    }
    int64_t column = 8;
    if (hfe) {
      HfeTexts(r, a, b, row + column);
      column += 3;
    } else if (gm) {
      row[column++] = GmText(a, b);
    }
    if (early) EarlyTexts(a, b, row + column);
  }

  if (KeyOrder == 1 && TRX_CursorTableLastRow > 0) {
    for (int64_t lo = 0, hi = TRX_CursorTableLastRow; lo < hi; ++lo, --hi) {
      std::swap(TRX_CursorTable[lo], TRX_CursorTable[hi]);
      std::swap(TRX_CursorTableStep[lo], TRX_CursorTableStep[hi]);
    }
  }
  return 0;
}

int64_t TRX_BuildStepLegendLabels() {
  KeyEntryCount = 0;
  for (int64_t s = 0; s < kTrxSteps; ++s) TraceName[s].clear();
  if (TRX_RunCount[0] == 0) return 0;
  const int64_t last = TRX_LastCursorRow();
  for (int64_t s = 0; s <= last; ++s) {
    TraceName[s] = StepValueText(s);
    if (!TraceName[s].empty()) ++KeyEntryCount;
  }
  return 0;
}
