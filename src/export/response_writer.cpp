// Both writers print every number through a fixed C-locale format; the
// engine never gives a NaN or an infinity, and a negative zero is printed
// as zero.
#include "export/response_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <numbers>

#include "export/design_title.h"
#include "export/engineering_text.h"
#include "export/figures_text.h"
#include "export/number_text.h"
#include "export/table_numbers.h"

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
// any two doubles apart. std::to_chars and std::from_chars print and read
// as %.*g and strtod do.
int frequencyDigits(const std::vector<double>& frequencies, int least, std::string* texts = nullptr,
                    std::vector<size_t>* ends = nullptr) {
    for (int digits = least; digits < 17; ++digits) {
        // Each text read back above the one before (the first above -1).
        // The texts round correctly, so a higher frequency never reads back
        // lower, and at up to 15 digits two different texts read back as
        // two different doubles: only a repeated text, a frequency not
        // above the one before, or more digits need the reading.
        bool rising = true;
        if (texts) texts->clear(), ends->clear();
        char text[2][kTableNumberMax];
        size_t size[2] = {0, 0};
        double previousHz = 0;
        for (size_t i = 0; i < frequencies.size(); ++i) {
            const double f = frequencies[i];
            char* const t = text[i % 2];
            const char* const before = text[(i + 1) % 2];
            size[i % 2] = static_cast<size_t>(writeGeneral(t, f, digits) - t);
            const size_t n = size[i % 2], m = size[(i + 1) % 2];
            const bool plainlyRising =
                i > 0 && digits <= 15 && f > previousHz && !(n == m && std::memcmp(t, before, n) == 0);
            if (!plainlyRising) {
                double read = 0, previous = -1;
                std::from_chars(t, t + n, read);
                if (i > 0) std::from_chars(before, before + m, previous);
                if (!(read > previous)) {
                    rising = false;
                    break;
                }
            }
            previousHz = f;
            if (texts) texts->append(t, n), ends->push_back(texts->size());
        }
        if (rising) return digits;
    }
    if (texts) texts->clear(), ends->clear();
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

// A number as the table prints it: no NaN or infinity (the engine gives
// none), no negative zero.
double finite(double value) { return std::isfinite(value) ? value + 0.0 : 0.0; }

// One number of a row, right-aligned in `width` columns: the text goes
// to the end of the field and the spaces before it.
enum class Form { Fixed, Scientific, General };
char* writePadded(char* out, double value, Form form, int precision, size_t width) {
    if (!std::isfinite(value)) value = 0;
    value += 0.0;
    char text[kTableNumberMax];
    const char* end = form == Form::Fixed        ? writeFixed(text, value, precision)
                      : form == Form::Scientific ? writeScientific(text, value, precision)
                                                 : writeGeneral(text, value, precision);
    const size_t size = static_cast<size_t>(end - text);
    for (size_t i = size; i < width; ++i) *out++ = ' ';
    for (size_t i = 0; i < size; ++i) out[i] = text[i]; // a few bytes: no call
    return out + size;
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
    const size_t variants = d.variants.size();
    out += "#" + padded("frequency_hz", 15);
    for (size_t v = 1; v <= variants; ++v) {
        const std::string p = "v" + std::to_string(v) + "_";
        out += padded(p + "loss_db", 12) + padded(p + "return_loss_db", 18) + padded(p + "phase_deg", 14) +
               padded(p + "group_delay_s", 18);
    }
    out += "\n";
    // The frequencies' texts as the digits were found (none for 17 digits).
    std::string frequencyTexts;
    std::vector<size_t> frequencyEnds;
    const int digits = frequencyDigits(r.frequencies, 9, &frequencyTexts, &frequencyEnds);
    // A block of rows at a time: the columns of every variant, then their text.
    constexpr size_t kBlock = 512;
    const size_t rowMax = (16 + kTableNumberMax) + variants * 4 * (18 + kTableFieldMax) + 1;
    std::vector<analysis::ResponseColumns> columns(variants * kBlock);
    std::vector<char> text(kBlock * rowMax);
    // Room for the rows and the figures after them, so that the text is not moved.
    out.reserve(out.size() + r.frequencies.size() * (17 + 62 * variants) + 4096 * (variants + 1));
    for (size_t first = 0; first < r.frequencies.size(); first += kBlock) {
        const size_t count = std::min(kBlock, r.frequencies.size() - first);
        for (size_t v = 0; v < variants; ++v)
            analysis::responseColumns(d.variants[v], r.frequencies.data() + first, count, r.losses,
                                      columns.data() + v * kBlock);
        char* at = text.data();
        for (size_t i = 0; i < count; ++i) {
            const size_t row = first + i;
            if (row < frequencyEnds.size()) {
                const size_t begin = row == 0 ? 0 : frequencyEnds[row - 1], size = frequencyEnds[row] - begin;
                for (size_t c = size; c < 16; ++c) *at++ = ' ';
                for (size_t c = 0; c < size; ++c) at[c] = frequencyTexts[begin + c];
                at += size;
            } else {
                at = writePadded(at, r.frequencies[row], Form::General, digits, 16);
            }
            for (size_t v = 0; v < variants; ++v) {
                const analysis::ResponseColumns& p = columns[v * kBlock + i];
                at = writeFixedField(at, finite(p.lossDb), 4, 12);
                at = writeFixedField(at, finite(p.returnLossDb), 4, 18);
                at = writeFixedField(at, finite(p.phaseDeg), 3, 14);
                at = writeScientificField(at, finite(p.groupDelayS), 6, 18);
            }
            *at++ = '\n';
        }
        out.append(text.data(), static_cast<size_t>(at - text.data()));
    }
    for (size_t v = 0; v < variants; ++v) {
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
