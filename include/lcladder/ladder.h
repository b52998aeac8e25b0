// lcladder's ladder model: a design's summary, prototype and variants, each
// variant a ladder of arms between its two ends.
#pragma once

#include "ladder/design.h"
#include "ladder/ladder.h"
