// Test helper: random designs for the schematic tests, every filter family,
// every response, doubly and singly terminated at either end, some on
// standard values; made with the design command's own path.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/design_command.h"

namespace schematic_cases {

struct Case {
    std::string name;
    DesignOptions options;
};

// Random designs: every filter family, every response, doubly and singly
// terminated at either end, and some on standard values.
inline std::vector<Case> randomCases() {
    std::mt19937 random(20261226);
    const char* filters[] = {"lowpass", "highpass", "bandpass", "bandstop"};
    const char* responses[] = {"butterworth", "chebyshev", "bessel", "elliptic"};
    const char* ends[] = {"doubly", "source", "load"};
    std::vector<Case> cases;
    for (const char* filter : filters)
        for (const char* response : responses)
            for (const char* end : ends) {
                DesignOptions o;
                o.filter = filter;
                o.response = response;
                const bool elliptic = std::string(response) == "elliptic";
                o.order = std::to_string(std::uniform_int_distribution<int>(elliptic ? 2 : 1, 9)(random));
                if (elliptic || std::string(response) == "chebyshev") o.ripple = "0.5";
                if (elliptic) o.attenuation = "40";
                const double f = std::pow(10.0, std::uniform_real_distribution<double>(3, 8)(random));
                if (o.filter == "bandpass" || o.filter == "bandstop") {
                    o.f1 = std::to_string(f);
                    o.f2 = std::to_string(f * std::uniform_real_distribution<double>(1.2, 3)(random));
                } else {
                    o.fc = std::to_string(f);
                }
                const std::string rs = std::to_string(std::uniform_int_distribution<int>(10, 600)(random));
                if (std::string(end) != "load") o.rs = rs;
                if (std::string(end) != "source") o.rl = std::string(end) == "doubly" ? "50" : rs;
                if (cases.size() % 5 == 0) o.parts.series = "E24";
                cases.push_back({std::string(filter) + "_" + response + "_" + end + "_n" + *o.order, o});
            }
    return cases;
}

inline ladder::Design designOf(const DesignOptions& o) {
    DesignOutcome outcome = designFromOptions(o, ladder::Listing::LeftOut);
    EXPECT_TRUE(outcome.design) << outcome.error;
    return outcome.design ? *outcome.design : ladder::Design{};
}

} // namespace schematic_cases
