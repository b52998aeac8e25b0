// The response of a ladder: S-parameters, loss, return loss, phase and
// group delay at any frequencies, with lossless or constant-Q parts, and
// the sweeps the design command uses.
#pragma once

#include "analysis/response.h"
#include "analysis/sweep.h"
#include "lcladder/ladder.h"
