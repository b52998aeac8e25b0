// The layout of the two ladder variants of a scaled design.
#include "ladder/variant_layout.h"

int16_t listingTableColumn(const DesignRecord& r, int16_t variant) {
    if (r.termination != Singly)
        return static_cast<int16_t>(8 * (r.Type - 1) + 4 * (r.resistorOrder - 1) + 2 * r.orderParity + variant);
    return static_cast<int16_t>(8 * (r.Type - 1) + 4 * r.orderParity + singlyHeadingIndex(r, variant));
}

int16_t singlyHeadingIndex(const DesignRecord& r, int16_t variant) {
    return static_cast<int16_t>(2 * (r.caseCode - 1) + variant);
}

int16_t elementKindAt(const DesignRecord& r, int16_t tableColumn, int k) {
    // Anything but a singly terminated design is listed as doubly terminated.
    const int16_t first = r.firstElementTable[r.termination == Singly ? Singly : Doubly][tableColumn];
    return (k % 2 == 1) ? first : static_cast<int16_t>(3 - first);
}

void selectVariant(DesignRecord& r, int16_t variant) {
    r.loopI = variant;
    if (r.termination == Singly) r.headingIndex = singlyHeadingIndex(r, variant);
    r.tableColumn = listingTableColumn(r, variant);
}
