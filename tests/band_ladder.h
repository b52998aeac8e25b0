// Test helper: a Butterworth band ladder of order 8 (16 parts) from the
// normalised ladder g_k = 2 sin((2k - 1) pi / 16), transformed to 10 MHz,
// 2 MHz wide, between 50 ohm ends.
#pragma once

#include <cmath>

#include "ladder/frequency_transform.h"

inline ladder::Ladder butterworthBandOrder8(ladder::FilterKind filter) {
    ladder::Ladder normalised;
    normalised.precision = ladder::Precision::Double;
    normalised.source = ladder::End::resistor(1);
    normalised.load = ladder::End::resistor(1);
    for (int k = 1; k <= 8; ++k) {
        const bool series = k % 2 == 1;
        normalised.arms.push_back(
            {"", series ? ladder::Placement::Series : ladder::Placement::Shunt,
             ladder::Network::part(series ? ladder::PartKind::Inductor : ladder::PartKind::Capacitor,
                                   2 * std::sin((2 * k - 1) * M_PI / 16))});
    }
    ladder::FrequencyPlan plan;
    plan.filter = filter;
    plan.centreHz = 10e6;
    plan.widthHz = 2e6;
    return ladder::transformNormalised(normalised, plan, 50);
}
