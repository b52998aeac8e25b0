// What the command-line and batch fuzz targets leave out: options whose work
// is large by design and valid (many Monte Carlo trials, long sweeps, the
// 50-digit synthesis of high Bessel and elliptic orders and the elliptic
// order search, re-tuning many parts, many threads). The tests cover them; here
// they would take nearly all the time and leave the error paths of every
// other option unvisited. Their refusals (a malformed or out-of-range
// value) still run: only values that would be accepted count as heavy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/engineering_number.h"

namespace fuzzing {

// The last value given to one of names, as "--name value", "--name=value"
// or, for a short name, "-nvalue".
inline std::optional<std::string> lastValue(const std::vector<std::string>& words,
                                            std::initializer_list<std::string_view> names) {
    std::optional<std::string> value;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        for (std::string_view name : names) {
            if (w == name && i + 1 < words.size()) value = words[i + 1];
            else if (w.size() > name.size() && w.compare(0, name.size(), name) == 0 &&
                     (w[name.size()] == '=' || name.size() == 2))
                value = w.substr(name.size() + (w[name.size()] == '=' ? 1 : 0));
        }
    }
    return value;
}

inline bool present(const std::vector<std::string>& words, std::string_view prefix) {
    for (const std::string& w : words)
        if (w.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

inline double numberOr(const std::optional<std::string>& text, double otherwise) {
    if (!text) return otherwise;
    const auto value = parseEngineeringReal(*text, {});
    return value ? *value : otherwise;
}

inline bool asksForHeavyWork(const std::vector<std::string>& words) {
    const auto order = lastValue(words, {"-n", "--order"});
    const bool automatic = order && order->find("auto") != std::string::npos;
    const double n = automatic ? 12 : numberOr(order, 0);
    const auto response = lastValue(words, {"--response"});
    // Inverse Chebyshev ladders have resonator arms and an order search as
    // elliptic ones do.
    const bool elliptic = response && (response->find("elliptic") != std::string::npos ||
                                       response->find("inverse") != std::string::npos);
    const bool bessel = response && response->find("bessel") != std::string::npos;
    // An elliptic ladder of order 5 takes some milliseconds, the search of
    // its order many times that; Bessel ones are a few times cheaper.
    if ((elliptic && n > 4) || (bessel && n > 8)) return true;
    if (present(words, "--retune") && n > 6) return true;
    // Refining a coupled-resonator ladder optimises its response: seconds.
    if (present(words, "--refine")) return true;
    if (present(words, "--tolerance") && numberOr(lastValue(words, {"--trials"}), 1000) > 64) return true;
    if (numberOr(lastValue(words, {"--points"}), 0) > 2000) return true;
    if (numberOr(lastValue(words, {"--threads"}), 0) > 4) return true;
    return false;
}

} // namespace fuzzing
