// The ladder variants of a scaled design record, as physical ladders: the
// listing's elements with their kinds and placements, and the ends its
// heading names.
#pragma once

#include <cstdint>

#include "record/design_record.h"
#include "ladder/ladder.h"

// Variant 1 or 2 of a record scaled for its Fc.
ladder::Ladder variantLadder(const DesignRecord& record, int16_t variant);
