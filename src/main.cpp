// Placeholder until the front ends are built.
#include "dialogue/design_loop.h"
#include "dialogue/design_record.h"

int main() {
    DesignRecord record;
    fillDesignRecord(record);
    return 0;
}
