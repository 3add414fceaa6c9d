// The empty family table and the completeness check of a family's table.
#include "core/family_ops.h"

const FamilyOps& ALL_NoFamilyOps() {
  static const FamilyOps kNone{};
  return kNone;
}

std::string_view ALL_MissingFamilyHook(const FamilyOps& ops) {
  if (ops.startup == nullptr) return "startup";
  if (ops.periodic == nullptr) return "periodic";
  return {};
}
