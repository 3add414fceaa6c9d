// The analog signature analysers' operation table, shared by all five models.
#pragma once
#include "core/family_ops.h"

extern const FamilyOps kSgxFamilyOps;
