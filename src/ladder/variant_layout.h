// Where each ladder variant of a scaled design record puts its elements: the
// column of the first-element table, the singly terminated heading, and the
// kind of every element. The listing and the ladder model both read these,
// so the kinds come from one place.
#pragma once

#include <cstdint>

#include "record/design_record.h"

// The firstElementTable column of variant 1 or 2 of the design.
int16_t listingTableColumn(const DesignRecord& record, int16_t variant);
// The singlyHeading index (1-4) of variant 1 or 2 of a singly terminated design.
int16_t singlyHeadingIndex(const DesignRecord& record, int16_t variant);
// Makes variant 1 or 2 the one the listing shows: loopI, and the table
// column and singly heading of the record.
void selectVariant(DesignRecord& record, int16_t variant);
// The kind (1 inductor, 2 capacitor) of element k (1-based, from the source
// end) of the variant listed with the given table column: the table gives
// the first, and the kinds alternate.
int16_t elementKindAt(const DesignRecord& record, int16_t tableColumn, int k);
