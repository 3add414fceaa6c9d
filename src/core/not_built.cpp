// The once-per-name log line of the placeholders.
#include "core/not_built.h"

#include <mutex>
#include <set>
#include <string>

#include "core/log.h"

namespace {

// The names already logged; NotBuiltMutex guards them (any thread).
std::mutex gNotBuiltMutex;
std::set<std::string, std::less<>> gLoggedNames;

}  // namespace

void ALL_LogNotBuilt(std::string_view name) {
  {
    std::lock_guard<std::mutex> hold(gNotBuiltMutex);
    if (!gLoggedNames.emplace(name).second) return;
  }
  ALL_WriteLog(std::string("not built: ") + std::string(name));
}
