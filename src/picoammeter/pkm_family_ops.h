// The source picoammeters' operation table. The PKM600 and PKM620 differ in their
// rows' facts only: channel table, port setting, display and graph.
#pragma once
#include "core/family_ops.h"

extern const FamilyOps kPkmFamilyOps;
