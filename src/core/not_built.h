// The log line of a placeholder: a procedure that later work builds, called before it
// is built, says so once.
#pragma once
#include <string_view>

// Logs "not built: " + name the first time it is called with that name; later calls
// with the name do nothing. Any thread.
void ALL_LogNotBuilt(std::string_view name);

// ALL_LogNotBuilt(name), then failure: the whole body of a placeholder,
// `return ALL_NotBuilt(__func__, 0);`.
template <typename T>
T ALL_NotBuilt(std::string_view name, T failure) {
  ALL_LogNotBuilt(name);
  return failure;
}
