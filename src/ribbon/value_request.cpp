// The number requester.
#include "ribbon/value_request.h"

#include <cmath>
#include <string>

#include "common/number_text.h"
#include "core/log.h"
#include "platform/ui.h"

int64_t ALL_RequestReal(std::string_view caller, std::string_view title, std::string_view prompt,
                        double current, double* answer) {
  const std::string typed = plat::InputBox(title, prompt, ALL_FormatCellReal(current));
  if (typed.empty()) return 0;
  const double value = ALL_LeadingReal(typed);
  if (!std::isfinite(value)) {
    // A value that is not a number would poison every position and limit derived from
    // it; the old value stays.
    ALL_WriteLog(std::string(caller) + ": \"" + typed + "\" is not a finite number; " +
                 std::string(title) + " left as it was");
    return 0;
  }
  *answer = value;
  return 1;
}
