// Storage and initial values of the picoammeters' shared state.
#include "picoammeter/pkm_state.h"

namespace {

constexpr int64_t kRange2mA = 7;   // range index of the 2 mA input range

}  // namespace

std::string pkmGraphTitle = "Current vs Time";
double pkmSampleRate = 1.0;
std::string PKM_Ch1SourcePolarity = "Positive";
std::string PKM_Ch2SourcePolarity = "Positive";
std::string PKM_SourceOnOffCh1 = "Off";
std::string PKM_Ch2SourceOnOff = "Off";
std::string PKM_SourceOutputState = "On";
int64_t PKM_Ch1RangeIndex = kRange2mA;
int64_t PKM_Ch2RangeIndex = kRange2mA;
int64_t modeChanOne = 1;
int64_t modeChanTwo = 1;
int64_t timebaseIndex = 5;

void PKM_ResetState() {
  yScaleIndex = 0;
  yAxisMode = 0;
  pkmGraphTitle = "Current vs Time";
  pkmSampleRate = 1.0;
  PKM_Ch1SourcePolarity = "Positive";
  PKM_Ch2SourcePolarity = "Positive";
  PKM_SourceOnOffCh1 = "Off";
  PKM_Ch2SourceOnOff = "Off";
  PKM_SourceOutputState = "On";
  PKM_Ch1RangeIndex = kRange2mA;
  PKM_Ch2RangeIndex = kRange2mA;
  modeChanOne = 1;
  modeChanTwo = 1;
  timebaseIndex = 5;
}

int64_t yScaleIndex = 0;
int64_t yAxisMode = 0;
