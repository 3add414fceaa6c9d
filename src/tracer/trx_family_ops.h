// The operation tables of the curve tracer's family and of the models that run on the
// curve tracer's periodic procedure without a user interface of their own.
#pragma once
#include "core/family_ops.h"

// The curve tracer (TRX803): its data, ribbon, redraw chain and run export.
extern const FamilyOps kTrxFamilyOps;

// Models hosted by the curve tracer's periodic procedure (TCX210, PZT300, PKM700,
// PKM810): the shared user interface and the tracer's control values only.
extern const FamilyOps kTrxHostedFamilyOps;
