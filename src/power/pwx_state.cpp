// Storage and initial values of the power analysers' shared state.
#include "power/pwx_state.h"

#include <algorithm>

#include "power/pwx_link.h"

namespace {

constexpr double kDefaultVoltageRangeV = 300.0;   // volts
constexpr double kDefaultCurrentRangeA = 10.0;    // amperes

}  // namespace

int64_t PWX_ReadoutBox[kReadoutSlots][kReadoutBoxFields];
std::string PWX_ReadoutValue[kReadoutSlots];
std::string PWX_ReadoutSymbol[kReadoutSlots];
std::string PWX_ReadoutDescription[kReadoutSlots];
std::string PWX_ReadoutUnit[kReadoutSlots];

double PWX_VoltageRange;
double PWX_CurrentRange;
int64_t PWX_ViewFlag1;
int64_t PWX_LayoutFlag1;
int64_t PWX_ViewMode;
int64_t PWX_BigNumberFirst;
int64_t PWX_BigNumberLast;
int64_t PWX_LayoutTextHeight;
int64_t PWX_LayoutValueA;
int64_t PWX_LayoutValueB;
int64_t PWX_BigTextHeight;
int64_t PWX_BigNumberGap;
int64_t PWX_VoltageTraceOn;
int64_t PWX_ShowCurrentTrace;
int64_t PWX_TimingStatsFlag;
int64_t PWX_CloseWindowRequest;

void PWX_ResetState() {
  PWX_CommsState = "Off";
  decimationAlgo = 0;
  for (auto& box : PWX_ReadoutBox) std::ranges::fill(box, 0);
  for (std::string& text : PWX_ReadoutValue) text.clear();
  for (std::string& text : PWX_ReadoutSymbol) text.clear();
  for (std::string& text : PWX_ReadoutDescription) text.clear();
  for (std::string& text : PWX_ReadoutUnit) text.clear();

  PWX_VoltageRange = kDefaultVoltageRangeV;
  PWX_CurrentRange = kDefaultCurrentRangeA;
  PWX_ViewFlag1 = 1;
  PWX_LayoutFlag1 = 1;
  PWX_ViewMode = 2;
  PWX_BigNumberFirst = 1;
  PWX_BigNumberLast = 16;
  PWX_LayoutTextHeight = 1;
  PWX_LayoutValueA = 1;
  PWX_LayoutValueB = 1;
  PWX_BigTextHeight = 1;
  PWX_BigNumberGap = 1;
  PWX_VoltageTraceOn = 1;
  PWX_ShowCurrentTrace = 1;
  PWX_TimingStatsFlag = 0;
  PWX_CloseWindowRequest = 0;
}

int64_t decimationAlgo;
