// Walks the elements already written for each variant alongside the exact
// ladder, part by part, so the json keeps its layout and only gains keys.
#include "export/part_values_json.h"

#include "export/figures_json.h"
#include "export/number_text.h"
#include "export/part_values_text.h"

namespace exports {

using nlohmann::ordered_json;
using namespace ladder;

namespace {

// Descends the json node and both networks by the same indices, so all three must have the same
// shape. Only single parts gain keys; a combination just passes the call on to its members.
void addExact(ordered_json& node, const Network& exact, const Network& chosen, Precision precision) {
    if (exact.isPart()) {
        node["exact"] = jsonValue(exact.value, precision);
        // Adding 0.0 turns a negative zero into plain zero and changes no other value.
        node["error_percent"] = errorPercent(exact.value, chosen.value, precision) + 0.0;
        return;
    }
    for (size_t i = 0; i < exact.parts.size() && i < chosen.parts.size() && i < node["parts"].size(); ++i)
        addExact(node["parts"][i], exact.parts[i], chosen.parts[i], precision);
}

ordered_json seriesJson(const std::optional<analysis::Series>& s) {
    return s ? ordered_json(analysis::seriesName(*s)) : ordered_json(nullptr);
}

} // namespace

// Expects root to hold the variants and their elements already, in the order of the design. The
// design supplies the chosen values, the report the exact ones they are compared with.
void addPartValuesJson(ordered_json& root, const Design& d, const analysis::BuildReport& report) {
    const analysis::BuildRequest& q = report.request;
    ordered_json standard = ordered_json::object();
    standard["inductors"] = seriesJson(q.series.inductors);
    standard["capacitors"] = seriesJson(q.series.capacitors);
    // Null means no series was asked for; otherwise the text tells whether the values were retuned
    // or taken by the log-nearest choice.
    standard["choice"] = !q.anySeries() ? ordered_json(nullptr) : ordered_json(q.retune ? "retuned" : "log-nearest");
    standard["minimised"] = q.retune ? ordered_json(retuneMeasureText(report)) : ordered_json(nullptr);
    root["standard_values"] = std::move(standard);

    ordered_json& variants = root["variants"];
    for (size_t i = 0; i < report.variants.size() && i < variants.size() && i < d.variants.size(); ++i) {
        const analysis::VariantBuild& v = report.variants[i];
        ordered_json& out = variants[i];
        // Without a series the elements keep their keys unchanged, while the figures below are
        // still added.
        if (q.anySeries()) {
            const Ladder& chosen = d.variants[i];
            // The bounds cover the exact ladder and the json only, so the chosen ladder must have
            // at least as many arms as the exact one.
            for (size_t a = 0; a < v.exact.arms.size() && a < out["elements"].size(); ++a)
                addExact(out["elements"][a], v.exact.arms[a].network, chosen.arms[a].network, v.exact.precision);
        }
        out["figures"] = figuresJson(v.figures);
        out["figures_exact"] = figuresJson(v.figuresExact);
        if (v.retune) {
            // nlohmann-json reads a braced list of pairs that each start with a string as an
            // object, so this becomes keys and values.
            out["retune"] = {{"snapped_measure", v.retune->snappedMeasure},
                             {"measure", v.retune->measure},
                             {"ladders_searched", v.retune->laddersSearched},
                             {"search", v.retune->exhaustive ? "every combination" : "one part at a time"}};
        } else {
            // An explicit null keeps the key present when no retune was made; tolerance and yield
            // follow the same rule.
            out["retune"] = nullptr;
        }
        if (v.tolerance) {
            ordered_json t = ordered_json::object();
            t["trials"] = q.trials;
            t["seed"] = q.seed;
            // The request holds tolerances as fractions, so 0.05 is written as 5. A variant with a
            // tolerance result relies on q.tolerances being set, since it is dereferenced here
            // without a test.
            t["inductor_percent"] = q.tolerances->inductor * 100;
            t["capacitor_percent"] = q.tolerances->capacitor * 100;
            ordered_json percentiles = ordered_json::object();
            // Names and percentiles are matched by index, so both must follow the same order;
            // ordered_json then keeps that order in the output.
            for (size_t f = 0; f < report.figureNames.size(); ++f) {
                const auto& p = v.tolerance->percentiles[f];
                // The trials' figures are kept as 32-bit reals: their digits.
                const auto kept = [](double x) { return jsonValue(x, Precision::Single) + 0.0; };
                // Three plain numbers in braces become an array. A 32-bit 0.1 widened to double
                // would show as 0.10000000149011612; kept makes it 0.1 again.
                percentiles[report.figureNames[f]] = {kept(p[0]), kept(p[1]), kept(p[2])};
            }
            t["percentiles"] = std::move(percentiles);
            if (const auto& y = v.tolerance->yield) {
                t["yield"] = {{"share", y->share}, {"low", y->low}, {"high", y->high}, {"passed", y->passed}};
            } else {
                t["yield"] = nullptr;
            }
            out["tolerance"] = std::move(t);
        } else {
            out["tolerance"] = nullptr;
        }
    }
}

} // namespace exports
