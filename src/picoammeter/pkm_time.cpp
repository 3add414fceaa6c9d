// Time texts of the picoammeters' files and strip chart.
#include "picoammeter/pkm_time.h"

#include <cmath>
#include <cstdio>

#include "platform/clock.h"

// Formats millisecond stamps and durations as text. Stamps hold local time counted as if it were
// UTC; PKM_StampSeconds floors them to whole seconds (-1 ms gives -1, not 0), PKM_StampUtcSeconds
// removes the zone offset, and PkmUtcTimeCells builds on both, reusing its date text while
// consecutive stamps share a second.
int64_t PKM_StampSeconds(int64_t stampMs) {
  int64_t seconds = stampMs / 1000;
  if (stampMs % 1000 < 0) --seconds;
  return seconds;
}

int64_t PKM_StampUtcSeconds(int64_t stampMs) {
  const int64_t local = PKM_StampSeconds(stampMs);
  return local - plat::UtcOffsetAtLocalSeconds(local);
}

std::string PKM_UtcTimeCell(int64_t stampMs) {
  std::string cell;
  PkmUtcTimeCells().Append(cell, stampMs);
  return cell;
}

void PkmUtcTimeCells::Append(std::string& out, int64_t stampMs) {
  const int64_t second = PKM_StampSeconds(stampMs);
  // any_ tells whether a text is held at all, since second_ alone cannot tell an unused object
  // from a matching second.
  if (!any_ || second != second_) {
    // The time-zone rules are asked once per second of stamps.
    dateTime_ = plat::FormatDate("%yyyy-%mm-%ddT%hh:%ii:%ss", plat::CivilFromSeconds(PKM_StampUtcSeconds(stampMs)));
    second_ = second;
    any_ = true;
  }
  // Because the second was floored, a stamp of -1 ms gives -1 + 1000 = 999 here, which keeps the
  // three digits valid.
  const auto ms = static_cast<int>(stampMs - second * 1000);   // 0 .. 999
  const char tail[] = {'.', static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                       static_cast<char>('0' + ms % 10), 'Z'};
  out += dateTime_;
  out.append(tail, sizeof tail);
}

std::string PKM_TimeOfDay(int64_t seconds) {
  return plat::FormatDate("%hh:%ii:%ss", plat::CivilFromSeconds(seconds));
}

std::string PKM_ElapsedLabel(double seconds) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9e15) seconds = 0.0;
  const auto whole = static_cast<int64_t>(std::trunc(seconds));
  // Minutes run on past 59 with no hours field: 3725.5 s gives 62:05.500.
  const int64_t minutes = whole / 60;
  const int64_t secs = whole - minutes * 60;
  const auto ms = static_cast<int64_t>(std::trunc((seconds - std::trunc(seconds)) * 1000.0));
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(minutes),
                static_cast<long long>(secs), static_cast<long long>(ms));
  return text;
}

std::string PKM_DurationText(int64_t ms) {
  if (ms < 0) ms = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>((ms / 60000) % 60), static_cast<long long>((ms / 1000) % 60),
                static_cast<long long>(ms % 1000));
  return text;
}
