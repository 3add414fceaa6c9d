// The members of a setup file: which object each belongs to, its JSON type, the
// global it carries, its range rule and what follows its load. The setup writer and
// loader (common/setups.cpp) only carry them: the shared members and each family's
// members are tables of their owners, installed in order by the shell.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

// How a member is written and read.
enum class SetupKind {
  Integer,        // JSON integer <-> int64_t global
  Real,           // JSON number (16 significant digits) <-> double global
  Text,           // JSON string <-> std::string global
  IntegerOfReal,  // JSON integer <-> double global (written rounded to the nearest)
};

// A range rule: after the member's object was read from a file, a value outside
// lo..hi (bounds inclusive; NaN is outside) is replaced by fallback.
struct SetupRange {
  bool active = false;
  double lo = 0.0;
  double hi = 0.0;
  double fallback = 0.0;
};

struct SetupMember {
  const char* object;              // "smorgasbord", "collectorSupply", ...
  const char* name;                // member name, matched exactly
  SetupKind kind;
  int64_t* integer = nullptr;      // Integer
  double* real = nullptr;          // Real, IntegerOfReal
  std::string* text = nullptr;     // Text
  bool loadOnly = false;           // an older name that is read but never written
  SetupRange range{};              // none unless active
  void (*afterLoad)() = nullptr;   // runs right after the member was read from a file
};

// Table builders for the owners of members.
inline SetupMember ALL_SetupInteger(const char* object, const char* name, int64_t* value) {
  return {object, name, SetupKind::Integer, value};
}
inline SetupMember ALL_SetupReal(const char* object, const char* name, double* value) {
  return {object, name, SetupKind::Real, nullptr, value};
}
inline SetupMember ALL_SetupText(const char* object, const char* name, std::string* value) {
  return {object, name, SetupKind::Text, nullptr, nullptr, value};
}
inline SetupMember ALL_SetupIntegerOfReal(const char* object, const char* name, double* value) {
  return {object, name, SetupKind::IntegerOfReal, nullptr, value};
}
inline SetupMember ALL_WithRange(SetupMember member, double lo, double hi, double fallback) {
  member.range = SetupRange{true, lo, hi, fallback};
  return member;
}

// The nine objects of a setup file in the order they are written and read.
std::span<const char* const> ALL_SetupObjects();

// Installs the member tables: the file lists, object by object, the members of the
// first table, then of the second, and so on (the shared members first, then the
// families'). Replaces what was installed before. Main thread, at start-up.
void ALL_InstallSetupMembers(std::initializer_list<std::span<const SetupMember>> tables);

// Every member of every object: objects in the order above, members in file order.
// Empty until ALL_InstallSetupMembers ran.
std::span<const SetupMember> ALL_SetupMembers();
