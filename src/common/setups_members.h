// The members of a setup file: which object each belongs to, its JSON type and the
// global it carries. Used by the setup writer and loader (common/setups.cpp).
#pragma once
#include <cstdint>
#include <span>
#include <string>

// How a member is written and read.
enum class SetupKind {
  Integer,        // JSON integer <-> int64_t global
  Real,           // JSON number (16 significant digits) <-> double global
  Text,           // JSON string <-> std::string global
  Shown,          // JSON integer <-> RibbonShown[shownId]
  IntegerOfReal,  // JSON integer <-> double global (written rounded to the nearest)
};

struct SetupMember {
  const char* object;     // "smorgasbord", "collectorSupply", ...
  const char* name;       // member name, matched exactly
  SetupKind kind;
  int64_t* integer = nullptr;      // Integer
  double* real = nullptr;          // Real, IntegerOfReal
  std::string* text = nullptr;     // Text
  int64_t shownId = 0;             // Shown: customisation id of the ribbon item
  bool loadOnly = false;           // an older name that is read but never written
};

// The nine objects of a setup file in the order they are written and read.
std::span<const char* const> ALL_SetupObjects();

// Every member of every object: objects in the order above, members in file order.
std::span<const SetupMember> ALL_SetupMembers();
