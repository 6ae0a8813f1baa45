#pragma once
// Every float expression must be evaluated in its own type, never in a wider
// one, or client and server can round differently.
#include <cfloat>
static_assert(FLT_EVAL_METHOD == 0, "floats must be evaluated in their own precision");
