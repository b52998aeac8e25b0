// Reading the program's blocks as a user reads them and checking them: the
// prototype block's layout, ratio and insertion loss, and a ladder variant's
// heading and element listing, whose ladder (built from the letters and the
// values at the precision shown) must have the intended response at the
// frequency asked for. Only the listing is trusted, never the program's
// own numbers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ladder_network.h"

namespace listing {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

inline double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

struct ResistorPair {
    double rs = 0, rl = 0;
};

struct PrototypeCheck {
    std::string problem;      // empty when the block is right
    std::string block;        // the block as printed: without the not-realizable lines
    bool replaced = false;    // RL was replaced by the nearest realizable value
    std::string replacedText; // its plain number form as shown
    double replacedRl = 0;
};

// The prototype block on the screen, up to the empty line before its print offer.
inline PrototypeCheck checkPrototypeBlock(const std::string& text, bool doubly, int order, float rs, float rl,
                                          float am, bool butterworth) {
    PrototypeCheck result;
    std::vector<std::string> all = lines(text);
    size_t at = 0;
    auto problem = [&](const std::string& what) {
        result.problem = what;
        return result;
    };

    // An even-order Chebyshev design between resistors too close together.
    static const std::regex notRealizable("Filter not realizable with RL=([ -]\\S+) ");
    static const std::regex replacement("(Maximum|Minimum) value of RL=([ -]\\S+) ");
    std::smatch m;
    if (!all.empty() && std::regex_match(all[0], m, notRealizable)) {
        if (!doubly || butterworth || order % 2 != 0) return problem("not-realizable lines for a design that is always realizable");
        if (std::fabs(number(m[1]) - rl) > 1e-6 * std::fabs(rl)) return problem("not-realizable line names another RL");
        if (all.size() < 2 || !std::regex_match(all[1], m, replacement)) return problem("no replacement value of RL");
        result.replaced = true;
        result.replacedText = m[2];
        result.replacedRl = number(m[2]);
        // RL below RS can go up to a maximum, RL at or above RS down to a minimum.
        if ((m[1] == "Maximum") != (rl < rs)) return problem("Maximum and Minimum swapped");
        if ((rl < rs) != (result.replacedRl < rl)) return problem("replacement RL on the wrong side");
        at = 2;
    }
    for (size_t i = at; i < all.size(); ++i) result.block += all[i] + "\n";

    if (doubly) {
        static const std::regex ratioLine("RS=1   RL=(%?[ 0-9]+\\.[0-9]{4})( or (0\\.[0-9]{5}))?");
        if (at >= all.size() || !std::regex_match(all[at], m, ratioLine)) return problem("ratio line");
        const double r = result.replaced ? result.replacedRl / rs : static_cast<double>(rl) / rs;
        const double ratio = r < 1 ? 1 / r : r;
        const double shown = number(m[1].str().substr(m[1].str()[0] == '%' ? 1 : 0));
        if (std::fabs(shown - ratio) > 0.5e-4 + 1e-5 * ratio) return problem("ratio is not RL/RS or RS/RL");
        if (m[2].matched != (ratio > 1 + 1e-6) && std::fabs(ratio - 1) > 1e-5) return problem("inverse ratio shown or missing");
        if (m[2].matched && std::fabs(number(m[3]) - 1 / ratio) > 0.5e-5 + 1e-6) return problem("inverse ratio");
        ++at;
        static const std::regex lossLine("Insertion loss=([ 0-9]{2}\\.[0-9]{2}) dB");
        if (at >= all.size() || !std::regex_match(all[at], m, lossLine)) return problem("insertion loss line");
        const double original = static_cast<double>(rl) / rs;
        const double loss = result.replaced ? am : 10 * std::log10((1 + original) * (1 + original) / (4 * original));
        if (std::fabs(number(m[1]) - loss) > 0.005 + 1e-4) return problem("insertion loss");
        ++at;
    } else {
        if (at >= all.size() || all[at] != "RS=1   RL zero or infinite") return problem("singly terminated ratio line");
        ++at;
    }
    if (at >= all.size() || all[at] != "Prototype element values:") return problem("prototype heading");
    ++at;
    // Five values a line in 12-character cells ("##.####" and five blanks).
    int values = 0;
    static const std::regex cell("( [0-9]\\.[0-9]{4}|[0-9]{2}\\.[0-9]{4}|%[0-9]+\\.[0-9]{4}) {5}");
    while (values < order) {
        if (at >= all.size()) return problem("fewer prototype values than the order");
        std::string line = all[at++];
        auto begin = std::sregex_iterator(line.begin(), line.end(), cell);
        size_t covered = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            if (static_cast<size_t>(it->position()) != covered) return problem("prototype value cells");
            // (A tiny value shows as 0.0000; the cells have no room for a sign.)
            covered += it->length();
            ++values;
        }
        if (covered != line.size()) return problem("prototype value line");
        if (values < order && values % 5 != 0) return problem("a values line ended early");
    }
    if (values != order) return problem("more prototype values than the order");
    // N a multiple of 5 leaves one empty line after the values.
    if (order % 5 == 0) {
        if (at >= all.size() || !all[at].empty()) return problem("no empty line after a full values line");
        ++at;
    }
    if (at != all.size()) return problem("text after the prototype values");
    return result;
}

struct VariantDesign {
    bool doubly = true;
    bool lowPass = true;
    int order = 1;
    int variant = 1;
    bool butterworth = false;
    bool threeDb = false;
    float am = 0;
    float fc = 0;
    std::string rsPlain;      // plain form of RS (doubly) or of the one resistor (singly)
    std::string rlPlain;      // doubly: plain form of the RL answer
    double rlReplaced = 0;    // doubly: the realizable RL that replaced it, or 0
    std::string rlReplacedText;
    int side = 1;             // singly: 1 resistor at the source, 2 at the load
    float resistor = 0;       // singly
    float rs = 0;             // doubly
};

inline std::string field7(const std::string& text) {
    std::string out = text.substr(0, 7);
    out.resize(7, ' ');
    return out;
}

// The largest relative deviation from the ideal response shape, over
// frequencies through the pass band and well into the stop band.
inline double responseDeviation(const chain::Network& net, const VariantDesign& design) {
    const long double wc = 2 * 3.14159265358979323846L * design.fc;
    const long double eps2 = std::pow(10.0L, design.am / 10.0L) - 1;
    const long double eps = std::sqrt(eps2);
    long double scale = 1; // Chebyshev variable per unit of the normalised frequency
    if (design.threeDb) {
        const long double term = design.order % 2 ? 2 : 2 * (1 + eps2);
        scale = std::cosh(std::acosh(std::sqrt(term - 1) / eps) / design.order);
    }
    const long double points[] = {0.02L, 0.1L, 0.3L, 0.5L, 0.7L, 0.85L, 0.95L, 0.99L, 1.0L,
                                  1.01L, 1.05L, 1.2L, 1.5L, 2.0L, 3.0L};
    long double low = 0, high = 0;
    bool first = true;
    for (long double nu : points) {
        const long double omega = design.lowPass ? nu * wc : wc / nu;
        const long double h = std::abs(chain::transfer(net, omega));
        const long double ideal = design.butterworth ? chain::butterworthGain(nu, design.order)
                                                   : chain::chebyshevGain(nu * scale, design.order, eps);
        const long double k = h * h / ideal;
        if (first || k < low) low = k;
        if (first || k > high) high = k;
        first = false;
    }
    return static_cast<double>(high / low - 1);
}

// A variant block: heading line and element listing, as on the screen.
// Returns what is wrong, or an empty text; `deviation` gets the response's
// largest relative deviation from the ideal shape.
inline std::string checkVariantBlock(const std::string& text, const VariantDesign& design, double* deviation = nullptr) {
    std::vector<std::string> all = lines(text);
    if (all.empty()) return "empty block";
    const std::string& heading = all[0];
    chain::Network net;
    if (design.doubly) {
        std::string expected = "RS=" + design.rsPlain + " ";
        if (expected.size() < 20) expected.resize(20, ' ');
        const std::string rl = design.rlReplaced > 0 ? design.rlReplacedText : design.rlPlain;
        expected += "RL=" + rl + " ";
        if (heading != expected) return "heading \"" + heading + "\", expected \"" + expected + "\"";
        net.source = number(design.rsPlain);
        net.load = number(rl);
    } else {
        const int index = 2 * (design.side - 1) + design.variant;
        const std::string r = field7(design.rsPlain);
        const std::string headings[] = {"", "RS=" + r + "          RL infinite", "RS=" + r + "          RL=0",
                                        "RS infinite         RL=" + r, "RS=0                RL=" + r};
        if (heading != headings[index]) return "heading \"" + heading + "\", expected \"" + headings[index] + "\"";
        const long double R = design.resistor;
        const long double ends[][2] = {{0, 0}, {R, chain::kInfinite}, {R, 0}, {chain::kInfinite, R}, {0, R}};
        net.source = ends[index][0];
        net.load = ends[index][1];
    }

    // Three entries a line at columns 1, 21 and 41: letter, position, "=", value.
    static const std::regex entry("([LC])([ 0-9]{2})=( [0-9]\\.[0-9]{4}E[+-][0-9]{2})");
    int k = 0;
    char previous = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        const std::string& line = all[i];
        int onLine = 0;
        for (size_t at = 0; at < line.size(); at += 20, ++onLine) {
            std::smatch m;
            const std::string piece = line.substr(at, 15);
            if (onLine >= 3 || !std::regex_match(piece, m, entry)) return "listing entry \"" + piece + "\"";
            if (at + 15 < line.size() && line.substr(at + 15, 5) != "     ") return "listing columns";
            ++k;
            if (std::atoi(m[2].str().c_str()) != k) return "listing positions out of order";
            const char letter = m[1].str()[0];
            if (letter == previous) return "letters do not alternate";
            previous = letter;
            const double value = number(m[3]);
            if (!(value > 0)) return "element value not positive";
            const bool inductor = letter == 'L';
            // Low-pass: inductors in series, capacitors in shunt; high-pass the other way.
            net.elements.push_back({inductor == design.lowPass, inductor, value});
        }
        if (i + 1 < all.size() && onLine != 3) return "a listing line with fewer than three entries before the last";
    }
    if (k != design.order) return "listing has " + std::to_string(k) + " elements for order " + std::to_string(design.order);

    const double d = responseDeviation(net, design);
    if (deviation) *deviation = d;
    // Values at five significant digits: the shape holds to well within 1 %.
    if (!(d < 0.01)) return "response deviates from the ideal by " + std::to_string(d * 100) + " %";
    return {};
}

} // namespace listing
