// The design command's options for buildable filters: standard part
// values, re-tuning, and a Monte Carlo run of part tolerances. Kept as text
// until the request reader reads them; the design service checks them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The parser is CLI11's; only the units that add options include it.
namespace CLI {
class App;
}

struct PartValueOptions {
    std::optional<std::string> series, seriesL, seriesC;
    bool retune = false;
    std::optional<std::string> tolerance, toleranceL, toleranceC;
    std::optional<std::string> trials, seed;
    std::optional<std::string> threads; // from the command line's --threads
    std::optional<std::string> maxRipple, minAttenuation;
    std::optional<std::string> maxLossAtFc, minReturnLoss;

    bool any() const {
        return series || seriesL || seriesC || retune || tolerance || toleranceL || toleranceC || trials || seed ||
               maxRipple || minAttenuation || maxLossAtFc || minReturnLoss;
    }
    bool operator==(const PartValueOptions&) const = default;
};

void addPartValueOptions(CLI::App& design, PartValueOptions& options);
