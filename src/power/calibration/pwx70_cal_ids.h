// Control numbers of the PWX70 calibration window (window 2362) and the facts of its
// rows. Range index i = 0..5 is gain x1 .. x32 of both channels.
#pragma once
#include <cstdint>

#include "power/calibration/pwx_cal_state.h"

constexpr int64_t kPwx70CalMainWindow = 26;
constexpr int64_t kPwx70CalLoadButton = 2002;
constexpr int64_t kPwx70CalCreateButton = 2003;
constexpr int64_t kPwx70CalStoreButton = 2119;
constexpr int64_t kPwx70CalEraseButton = 2120;

// One channel's controls; the row's number is the first plus the range index.
struct Pwx70CalChannelIds {
  int64_t live;        // the live ADC average
  int64_t plusAdc, minusAdc;
  int64_t plusRef, minusRef;      // the DMM value fields
  int64_t plusCal, minusCal;      // capture buttons
  int64_t setRange;
  int64_t plusRead, minusRead;    // "Read DMM"
};
constexpr Pwx70CalChannelIds kPwx70CalVoltageIds = {2000, 2004, 2010, 2016, 2022, 2028, 2034, 2040, 2093, 2099};
constexpr Pwx70CalChannelIds kPwx70CalCurrentIds = {2001, 2046, 2052, 2058, 2064, 2070, 2076, 2082, 2105, 2111};

// What a channel's rows show and do, by range index.
struct Pwx70CalChannelFacts {
  const char* name;                      // "voltage", "current", for messages
  double range[kPwxCalRanges];           // V or A
  const char* setCaption[kPwxCalRanges];
  const char* point[kPwxCalRanges];      // "300V", "500mA": labels and Cal captions
  const char* plusRef[kPwxCalRanges];    // first texts of the DMM value fields
  const char* meterRange[kPwxCalRanges]; // the multimeter range of "Read DMM"
};
constexpr Pwx70CalChannelFacts kPwx70CalVoltageFacts = {
    "voltage",
    {300, 150, 80, 40, 20, 10},
    {"Range x1", "Range x2", "Range x4", "Range x8", "Range x16", "Range x32"},
    {"300V", "150V", "80V", "40V", "20V", "10V"},
    {"300.000", "150.000", "80.000", "40.000", "20.000", "10.000"},
    {"1000V", "1000V", "100V", "100V", "100V", "100V"},
};
constexpr Pwx70CalChannelFacts kPwx70CalCurrentFacts = {
    "current",
    {10, 5, 2, 1, 0.5, 0.25},
    {"Range x1", "Range x2", "Range x4", "Range x8", "Range x16", "Range x32"},
    {"10A", "5A", "2A", "1A", "500mA", "250mA"},
    {"10.000", "5.000", "2.000", "1.000", "0.500", "0.250"},
    {"10A", "10A", "3A", "3A", "1A", "1A"},
};
