// Time texts of the picoammeters' files and strip chart. A sample's stamp is the local
// wall-clock time counted as if it were UTC (ms since 1970); the texts that say UTC
// convert it to true UTC with the time-zone rules in force at that moment.
#pragma once
#include <cstdint>
#include <string>

// Whole seconds of a stamp (rounded down, also before 1970). Pure.
int64_t PKM_StampSeconds(int64_t stampMs);

// True UTC seconds of a stamp: its local seconds less the UTC offset of that local
// time. Any thread (reads the system's time-zone rules).
int64_t PKM_StampUtcSeconds(int64_t stampMs);

// "%yyyy-%mm-%ddT%hh:%ii:%ss" + "." + milliseconds (3 digits) + "Z" of a stamp in true
// UTC, e.g. "2025-03-04T05:06:07.045Z". Any thread.
std::string PKM_UtcTimeCell(int64_t stampMs);

// The same cells for many stamps in turn (a file's rows): the date and time of each
// second are worked out once while the stamps stay in it. One thread per object.
class PkmUtcTimeCells {
 public:
  void Append(std::string& out, int64_t stampMs);

 private:
  bool any_ = false;
  int64_t second_ = 0;     // local seconds of the text below
  std::string dateTime_;   // "%yyyy-%mm-%ddT%hh:%ii:%ss" in true UTC
};

// "%hh:%ii:%ss" of a count of seconds since 1970 taken as it stands. Pure.
std::string PKM_TimeOfDay(int64_t seconds);

// Elapsed time t in seconds as minutes ":" seconds "." milliseconds, "20:34.500";
// minutes padded to two digits and wider from 100 on; an infinite or undefined t
// reads as 0. Pure.
std::string PKM_ElapsedLabel(double seconds);

// A duration in ms as hours ":" minutes ":" seconds "." milliseconds,
// "01:02:03.004"; hours padded to two digits and wider from 100 on; negative
// durations read as 0. Pure.
std::string PKM_DurationText(int64_t ms);
