// Both writers print every number through a fixed C-locale format; the
// engine never gives a NaN or an infinity, and a negative zero is printed
// as zero.
#include "export/response_writer.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <numbers>

#include "export/design_title.h"
#include "export/engineering_text.h"
#include "export/figures_text.h"
#include "export/number_text.h"

namespace exports {

using namespace ladder;

namespace {

std::string printed(const char* format, double value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value + 0.0);
    return withoutNegativeZero(buffer);
}

// The fewest significant digits, from least up, that print every
// frequency of the sweep distinct and rising (read back); 17 digits tell
// any two doubles apart.
int frequencyDigits(const std::vector<double>& frequencies, int least) {
    for (int digits = least; digits < 17; ++digits) {
        double previous = -1;
        bool rising = true;
        for (double f : frequencies) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*g", digits, f);
            const double read = std::strtod(text, nullptr);
            if (!(read > previous)) {
                rising = false;
                break;
            }
            previous = read;
        }
        if (rising) return digits;
    }
    return 17;
}

std::string frequencyText(double f, int digits) {
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dg", digits);
    return printed(format, f);
}

std::string padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// One number of a row, right-aligned in `width` columns, appended in place:
// std::to_chars with a precision prints what printf's %.*e, %.*f and %.*g
// print in the C locale, without a format to parse or a string to build.
// Fixed: a negative value that rounds to zero loses its sign (fixedText).
void appendPadded(std::string& out, double value, std::chars_format format, int precision, size_t width) {
    if (!std::isfinite(value)) value = 0;
    value += 0.0;
    char buffer[512];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    const char* begin = buffer;
    if (format == std::chars_format::fixed && buffer[0] == '-') {
        bool zero = true;
        for (const char* c = buffer + 1; c < r.ptr; ++c) zero = zero && (*c == '0' || *c == '.');
        if (zero) ++begin;
    }
    const size_t size = static_cast<size_t>(r.ptr - begin);
    if (size < width) out.append(width - size, ' ');
    out.append(begin, size);
}

std::string commented(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        out += line.empty() ? "#\n" : "# " + line + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

} // namespace

std::string responseTable(const Design& d, const SweepRequest& r) {
    std::string out = "# lcladder " LCLADDER_VERSION ": " + designTitle(d) + "\n# " + lossesText(r.losses) + "\n";
    std::vector<std::vector<analysis::ResponsePoint>> curves;
    for (const Ladder& l : d.variants) curves.push_back(analysis::ladderResponse(l, r.frequencies, r.losses));

    out += "#" + padded("frequency_hz", 15);
    for (size_t v = 1; v <= curves.size(); ++v) {
        const std::string p = "v" + std::to_string(v) + "_";
        out += padded(p + "loss_db", 12) + padded(p + "return_loss_db", 18) + padded(p + "phase_deg", 14) +
               padded(p + "group_delay_s", 18);
    }
    out += "\n";
    const int digits = frequencyDigits(r.frequencies, 9);
    out.reserve(out.size() + r.frequencies.size() * (17 + 62 * curves.size()));
    for (size_t i = 0; i < r.frequencies.size(); ++i) {
        appendPadded(out, r.frequencies[i], std::chars_format::general, digits, 16);
        for (const auto& curve : curves) {
            const analysis::ResponsePoint& p = curve[i];
            appendPadded(out, p.lossDb, std::chars_format::fixed, 4, 12);
            appendPadded(out, p.returnLossDb, std::chars_format::fixed, 4, 18);
            appendPadded(out, p.phaseDeg, std::chars_format::fixed, 3, 14);
            appendPadded(out, p.groupDelayS, std::chars_format::scientific, 6, 18);
        }
        out += '\n';
    }
    for (size_t v = 0; v < d.variants.size(); ++v) {
        const analysis::KeyFigures k = analysis::keyFigures(d.variants[v], r.figures, r.losses);
        out += "#\n" + commented(figuresText(k, static_cast<int>(v + 1), r.losses, r.figures));
    }
    return out;
}

std::string touchstoneFile(const Design& d, int variant, double z0, const SweepRequest& r) {
    Ladder l = d.variants.at(static_cast<size_t>(variant - 1));
    l.source = End::resistor(z0);
    l.load = End::resistor(z0);
    std::string out = "! lcladder " LCLADDER_VERSION ": " + designTitle(d) + "\n";
    out += "! variant " + std::to_string(variant) + ", the L-C part alone, " + lossesText(r.losses) + "\n";
    out += "# Hz S MA R " + shortestText(z0, Precision::Double) + "\n";
    out += "! freq |S11| ang(S11) |S21| ang(S21) |S12| ang(S12) |S22| ang(S22)\n";
    const int digits = frequencyDigits(r.frequencies, 12);
    for (const analysis::ResponsePoint& p : analysis::ladderResponse(l, r.frequencies, r.losses)) {
        out += frequencyText(p.frequencyHz, digits);
        for (std::complex<double> s : {p.s11, p.s21, p.s12, p.s22})
            out += " " + printed("%.12g", std::abs(s)) + " " + printed("%.12g", std::arg(s) * 180 / std::numbers::pi);
        out += "\n";
    }
    return out;
}

} // namespace exports
