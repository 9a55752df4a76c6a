#pragma once

// The number rules are defined in x87 80-bit extended precision: every
// operation on a real is done in `long double` and rounded at a 64-bit
// significand. Building on a target where that does not hold would silently
// change the listing's digits and the stored singles, so refuse to.
#include <cfloat>

static_assert(LDBL_MANT_DIG == 64, "long double must be x87 80-bit extended precision");
static_assert(LDBL_MAX_EXP == 16384, "long double must be x87 80-bit extended precision");

// Contracting a*b+c into one fused operation, or fast-math reordering, would
// skip or move a rounding step: the build compiles with -ffp-contract=off and
// never with -ffast-math.
#ifdef __FAST_MATH__
#error "the number rules cannot be built with -ffast-math"
#endif
