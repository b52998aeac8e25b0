// Numbers in this block: values as the other formats write them (shortest
// decimal), figures in dB to 4 decimals, frequencies to 6 digits.
#include "export/part_values_text.h"

#include <algorithm>
#include <cstdio>

#include "analysis/band_variable.h"
#include "export/number_text.h"

namespace exports {

using namespace ladder;

namespace {

// The format must take exactly one double. snprintf cuts anything past 63 characters instead of
// overrunning the buffer.
std::string printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Text already at or past the width comes back whole, with no space added, so callers that need a
// gap must include it in the width. The width here is in bytes; the pad lambda in partValuesText
// counts characters.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Wide enough for "Attenuation at 2.5e+06 Hz (dB)" and a space.
constexpr size_t kLabelWidth = 34;

std::string db(double value) { return printed("%.4f", value); }
// Zero, a negative value and a NaN all fail the comparison and read "never"; 2500000 prints as
// 2.5e+06.
std::string hz(double value) { return value > 0 ? printed("%.6g", value) : std::string("never"); }

// The parts of a ladder with their names: the arm's name for a plain part,
// kind letter, position and path inside a combination (L3.1, C3.2).
void namedParts(const Ladder& l, std::vector<std::pair<std::string, const Network*>>& out) {
    // The list keeps pointers into the ladder, so the ladder must outlive it and must not be
    // changed meanwhile. Parts come out in forEachPart's order, which is what lets partValuesText
    // pair two ladders by index.
    for (size_t i = 0; i < l.arms.size(); ++i) {
        const Arm& arm = l.arms[i];
        forEachPart(arm.network, [&](const Network& part, const std::vector<int>& path) {
            std::string name = arm.name;
            if (!path.empty()) {
                // The letter follows the part's own kind, not the arm's, so an arm mixing both
                // kinds gives L and C names with the same position. The position is i + 1: the arm
                // at index 2 gives names starting with L3 or C3.
                name = (part.kind == PartKind::Inductor ? "L" : "C") + std::to_string(i + 1);
                for (int step : path) name += "." + std::to_string(step);
            }
            out.emplace_back(name, &part);
        });
    }
}

// With both false there is one unnamed column, filled from figuresExact, and the chosen figures
// are ignored.
std::string figureRows(const analysis::BuildReport& report, const analysis::VariantBuild& v, bool both) {
    const auto row = [&](const char* label, const std::string& exact, const std::string& chosen) {
        return "  " + padded(label, kLabelWidth) + (both ? padded(exact, 16) + chosen : exact) + "\n";
    };
    std::string out = "  " + padded("Key figures", kLabelWidth) + (both ? padded("Exact", 16) + "Chosen" : std::string()) + "\n";
    out += row("Loss at Fc (dB)", db(v.figuresExact.lossAtFcDb), db(v.figures.lossAtFcDb));
    out += row("3 dB frequency (Hz)", hz(v.figuresExact.f3dbHz), hz(v.figures.f3dbHz));
    out += row("Pass-band ripple (dB)", db(v.figuresExact.rippleDb), db(v.figures.rippleDb));
    out += row("Smallest return loss (dB)", db(v.figuresExact.minReturnLossDb), db(v.figures.minReturnLossDb));
    // The label's temporary string lives until the whole statement ends, so the pointer from
    // c_str() stays valid while row copies it.
    if (report.figureRequest.stopHz)
        out += row(("Attenuation at " + hz(*report.figureRequest.stopHz) + " Hz (dB)").c_str(),
                   db(v.figuresExact.attenuationAtStopDb.value_or(0)), db(v.figures.attenuationAtStopDb.value_or(0)));
    return out;
}

// Any name not matched here falls through to the attenuation label, so a new figure needs its own
// line before the last return.
const char* figureLabel(const std::string& name) {
    if (name == "loss_at_fc_db") return "Loss at Fc (dB)";
    if (name == "f3db_hz") return "3 dB frequency (Hz)";
    if (name == "ripple_db") return "Pass-band ripple (dB)";
    if (name == "min_return_loss_db") return "Smallest return loss (dB)";
    return "Attenuation at stop (dB)";
}

// Takes a fraction of one: 0.953 gives "95.30 %".
std::string percent(double share) { return printed("%.2f", 100 * share) + " %"; }

} // namespace

// Both values first go through jsonValue, so the error agrees with the digits a reader sees. An
// exact value shown as 100 and a chosen one shown as 110 give (1.1 - 1) * 100 = 10. An exact value
// shown as zero gives 0, which avoids dividing by it.
double errorPercent(double exact, double chosen, Precision precision) {
    const double shownExact = jsonValue(exact, precision), shownChosen = jsonValue(chosen, precision);
    return shownExact != 0 ? (shownChosen / shownExact - 1) * 100 : 0;
}

std::string retuneMeasureText(const analysis::BuildReport& report) {
    const analysis::FigureRequest& r = report.figureRequest;
    // The upper edge is held as a sweep variable, so it is turned back into a frequency before
    // printing. The factor 10 in the sentence is plain text and does not follow a change in how
    // the measure is computed.
    const double end = analysis::frequencyAtVariable(r, report.measureEndX, true);
    return "10 x the largest loss deviation (dB) from the exact ladder over the pass band, plus the largest one "
           "beyond its edge to " + hz(end) + " Hz";
}

std::string partValuesText(const Design& d, const analysis::BuildReport& report, ListingValues values) {
    const analysis::BuildRequest& q = report.request;
    // Engineering form takes its unit from the part's kind and ignores the precision, which
    // matters only for the shortest decimal.
    const auto valueText = [&values](const Network& part, Precision precision) {
        return values.engineering ? partValueText(part.value, part.kind == PartKind::Inductor ? Unit::Henry : Unit::Farad,
                                                  values.charset)
                                  : shortestText(part.value, precision);
    };
    // Columns count characters, not bytes (µ is two).
    const auto width = [](const std::string& text) {
        size_t n = 0;
        // UTF-8 continuation bytes have the top bits 10 and are skipped, so "4.7 µH", seven bytes
        // long, counts as six.
        for (unsigned char c : text) n += (c & 0xc0) != 0x80;
        return n;
    };
    // Byte padding would leave a value with µ one space short and shift the columns after it.
    const auto pad = [&width](std::string text, size_t to) {
        const size_t n = width(text);
        if (n < to) text.append(to - n, ' ');
        return text;
    };
    std::string out = "\n";
    // A kind of part without a series is listed as "exact", so one series is enough for this line
    // to appear.
    if (q.anySeries()) {
        out += "Standard values: inductors " +
               std::string(q.series.inductors ? analysis::seriesName(*q.series.inductors) : "exact") +
               ", capacitors " +
               std::string(q.series.capacitors ? analysis::seriesName(*q.series.capacitors) : "exact") +
               (q.retune ? ", re-tuned" : ", log-nearest") + "\n";
        if (q.retune) out += "Re-tuning minimised " + retuneMeasureText(report) + ".\n";
    }
    if (q.tolerances) {
        // Tolerances are held as fractions: 0.05 prints as "5 %".
        out += "Tolerances: inductors " + printed("%g", q.tolerances->inductor * 100) + " %, capacitors " +
               printed("%g", q.tolerances->capacitor * 100) + " %; " + std::to_string(q.trials) +
               " trials, seed " + std::to_string(q.seed) + "\n";
    }
    // Report and design variants are paired by index, and the loop stops at the end of the shorter
    // list.
    for (size_t i = 0; i < report.variants.size() && i < d.variants.size(); ++i) {
        const analysis::VariantBuild& v = report.variants[i];
        out += "\nVariant " + std::to_string(i + 1) + "\n";
        if (q.anySeries()) {
            // Exact and chosen parts are matched by position alone, so both ladders must have the
            // same structure. The printed name comes from the exact one.
            std::vector<std::pair<std::string, const Network*>> exact, chosen;
            namedParts(v.exact, exact);
            namedParts(d.variants[i], chosen);
            // Columns as wide as their longest value (a double keeps 17 digits).
            size_t nameWidth = 10, exactWidth = 16, chosenWidth = 16;
            // This pass only measures. The next loop must format values with the same valueText,
            // or a value could outgrow its column. The 2 is the gap between columns: a
            // 22-character value widens its column from 16 to 24, while a short one leaves it at
            // 16.
            for (size_t k = 0; k < exact.size() && k < chosen.size(); ++k) {
                nameWidth = std::max(nameWidth, exact[k].first.size() + 2);
                exactWidth = std::max(exactWidth, width(valueText(*exact[k].second, v.exact.precision)) + 2);
                chosenWidth = std::max(chosenWidth, width(valueText(*chosen[k].second, d.variants[i].precision)) + 2);
            }
            out += "  " + padded("Part", nameWidth) + padded("Exact", exactWidth) + padded("Chosen", chosenWidth) +
                   "Error %\n";
            for (size_t k = 0; k < exact.size() && k < chosen.size(); ++k) {
                // These are the unrounded values; errorPercent does the rounding, and the result
                // is printed with its sign even when positive.
                const double e = exact[k].second->value, c = chosen[k].second->value;
                out += "  " + padded(exact[k].first, nameWidth) + pad(valueText(*exact[k].second, v.exact.precision), exactWidth) +
                       pad(valueText(*chosen[k].second, d.variants[i].precision), chosenWidth) +
                       printed("%+.2f", errorPercent(e, c, v.exact.precision)) + "\n";
            }
            if (v.retune)
                out += "  Re-tuning measure: " + printed("%.4g", v.retune->snappedMeasure) + " snapped, " +
                       printed("%.4g", v.retune->measure) + " chosen (" + std::to_string(v.retune->laddersSearched) +
                       (v.retune->exhaustive ? " ladders: every combination)\n" : " ladders: one part at a time)\n");
        }
        // Without a series the chosen column is dropped.
        out += figureRows(report, v, q.anySeries());
        if (v.tolerance) {
            out += "  " + padded("Tolerances", kLabelWidth) + padded("1 %", 14) + padded("50 %", 14) + "99 %\n";
            // Names and percentiles share the index f, so percentiles needs an entry for each
            // name, in the same order. The three entries of p fill the 1 %, 50 % and 99 % columns
            // in turn.
            for (size_t f = 0; f < report.figureNames.size(); ++f) {
                const auto& p = v.tolerance->percentiles[f];
                // The 3 dB frequency goes through hz, so a percentile of zero reads "never"
                // instead of 0.0000.
                const bool isHz = report.figureNames[f] == "f3db_hz";
                const auto text = [&](double x) { return isHz ? hz(x) : db(x); };
                out += "  " + padded(figureLabel(report.figureNames[f]), kLabelWidth) + padded(text(p[0]), 14) +
                       padded(text(p[1]), 14) + text(p[2]) + "\n";
            }
            // The row appears only when the yield is present. Its condition is built from the
            // limits that were set: a ripple of 0.5 and an attenuation of 40 give "ripple <= 0.5
            // dB, attenuation >= 40 dB".
            if (const auto& y = v.tolerance->yield) {
                std::string need;
                if (q.maxRippleDb) need += "ripple <= " + printed("%g", *q.maxRippleDb) + " dB";
                // The comma is added only after a ripple limit, so an attenuation limit on its own
                // starts the text cleanly.
                if (q.minAttenuationDb)
                    need += (need.empty() ? "" : ", ") + std::string("attenuation >= ") +
                            printed("%g", *q.minAttenuationDb) + " dB";
                out += "  Yield (" + need + "): " + percent(y->share) + ", 95 % interval " + percent(y->low) +
                       " to " + percent(y->high) + " (" + std::to_string(y->passed) + " of " +
                       std::to_string(y->trials) + ")\n";
            }
        }
    }
    return out;
}

} // namespace exports
