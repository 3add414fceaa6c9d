// Storage and initial values of the picoammeters' shared state.
#include "picoammeter/pkm_state.h"

namespace {

constexpr int64_t kRange2mA = 7;   // range index of the 2 mA input range

}  // namespace

std::string pkmGraphTitle;
double pkmSampleRate;
std::string PKM_Ch1SourcePolarity;
std::string PKM_Ch2SourcePolarity;
std::string PKM_SourceOnOffCh1;
std::string PKM_Ch2SourceOnOff;
std::string PKM_SourceOutputState;
int64_t PKM_Ch1RangeIndex;
int64_t PKM_Ch2RangeIndex;
int64_t modeChanOne;
int64_t modeChanTwo;
int64_t timebaseIndex;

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

int64_t yScaleIndex;
int64_t yAxisMode;
