// Test helper: the transfer of a ladder whose arms hold nested series and
// parallel combinations of parts, from chain (ABCD) matrices in long
// double, independently of the program's model and formulas. The ladder is
// read from the json the program writes.
#pragma once

#include <cmath>
#include <complex>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nested {

using Complex = std::complex<long double>;
inline constexpr long double kInfinite = std::numeric_limits<long double>::infinity();

// A part ("L" or "C"), or a combination ("series" or "parallel") of parts.
struct Net {
    std::string form; // "L", "C", "series", "parallel"
    long double value = 0;
    std::vector<Net> parts;
};

struct Arm {
    bool series = true;
    Net net;
};

struct Ladder {
    long double source = 1; // 0 an ideal voltage source, kInfinite an ideal current source
    std::vector<Arm> arms;  // from the source end
    long double load = 1;   // 0 a short, kInfinite an open end
};

inline Complex impedance(const Net& n, long double omega) {
    const Complex jw(0, omega);
    if (n.form == "L") return jw * n.value;
    if (n.form == "C") return Complex(1) / (jw * n.value);
    Complex sum = 0;
    for (const Net& part : n.parts) sum += n.form == "series" ? impedance(part, omega) : Complex(1) / impedance(part, omega);
    return n.form == "series" ? sum : Complex(1) / sum;
}

// The output per unit of input: input is the source EMF (or the source
// current of an ideal current source); output is the load voltage, or the
// load current when the load is a short.
inline Complex transfer(const Ladder& l, long double omega) {
    Complex a = 1, b = 0, c = 0, d = 1;
    for (const Arm& arm : l.arms) {
        const Complex z = impedance(arm.net, omega);
        if (arm.series) {
            b = a * z + b;
            d = c * z + d;
        } else {
            a = a + b / z;
            c = c + d / z;
        }
    }
    Complex v1, i1;
    if (l.load == kInfinite) {
        v1 = a;
        i1 = c;
    } else if (l.load == 0) {
        v1 = b;
        i1 = d;
    } else {
        v1 = a + b / l.load;
        i1 = c + d / l.load;
    }
    return Complex(1) / (l.source == kInfinite ? i1 : v1 + l.source * i1);
}

inline long double transferDb(const Ladder& l, long double frequencyHz) {
    return 20 * std::log10(std::abs(transfer(l, 2 * std::acos(-1.0L) * frequencyHz)));
}

inline Net netOfJson(const nlohmann::json& j) {
    Net n;
    if (j.contains("combination")) {
        n.form = j["combination"].get<std::string>();
        for (const auto& part : j["parts"]) n.parts.push_back(netOfJson(part));
    } else {
        n.form = j["kind"].get<std::string>();
        n.value = j["value"].get<long double>();
    }
    return n;
}

inline long double endOfJson(const nlohmann::json& j) {
    if (j.contains("resistance")) return j["resistance"].get<long double>();
    const std::string ideal = j["ideal"].get<std::string>();
    return ideal == "voltage" || ideal == "short" ? 0 : kInfinite;
}

// One entry of the json's "variants".
inline Ladder ladderOfJson(const nlohmann::json& variant) {
    Ladder l;
    l.source = endOfJson(variant["source"]);
    l.load = endOfJson(variant["load"]);
    for (const auto& element : variant["elements"])
        l.arms.push_back({element["placement"] == "series", netOfJson(element)});
    return l;
}

} // namespace nested
