// The json format, written with nlohmann-json in the documented key order.
// A plain element is {"name", "kind", "placement", "value"}; an arm holding
// a combination is {"name", "placement", "combination", "parts"} with each
// part {"kind", "value"} or again a combination {"combination", "parts"}.
#include "export/json_writer.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "export/figures_json.h"
#include "export/number_text.h"
#include "export/part_values_json.h"

namespace exports {

using nlohmann::ordered_json;
using namespace ladder;

namespace {

const char* filterName(FilterKind filter) {
    switch (filter) {
    case FilterKind::LowPass: return "lowpass";
    case FilterKind::HighPass: return "highpass";
    case FilterKind::BandPass: return "bandpass";
    case FilterKind::BandStop: return "bandstop";
    }
    return "lowpass";
}

const char* kindLetter(PartKind kind) { return kind == PartKind::Inductor ? "L" : "C"; }

struct Writer {
    Precision precision;

    ordered_json number(double value) const { return jsonValue(value, precision); }
    ordered_json optionalNumber(const std::optional<double>& value) const {
        return value ? number(*value) : ordered_json(nullptr);
    }

    ordered_json end(const End& e) const {
        ordered_json j = ordered_json::object();
        switch (e.kind) {
        case End::Kind::Resistance: j["resistance"] = number(e.resistance); break;
        case End::Kind::IdealVoltage: j["ideal"] = "voltage"; break;
        case End::Kind::IdealCurrent: j["ideal"] = "current"; break;
        case End::Kind::Short: j["ideal"] = "short"; break;
        case End::Kind::Open: j["ideal"] = "open"; break;
        }
        return j;
    }

    // A part, or a nested combination (without name and placement).
    ordered_json part(const Network& n) const {
        ordered_json j = ordered_json::object();
        if (n.isPart()) {
            j["kind"] = kindLetter(n.kind);
            j["value"] = number(n.value);
            return j;
        }
        j["combination"] = n.form == Network::Form::Series ? "series" : "parallel";
        ordered_json parts = ordered_json::array();
        for (const Network& child : n.parts) parts.push_back(part(child));
        j["parts"] = std::move(parts);
        return j;
    }

    ordered_json arm(const Arm& a) const {
        ordered_json j = ordered_json::object();
        j["name"] = a.name;
        const char* placement = a.placement == Placement::Series ? "series" : "shunt";
        if (a.network.isPart()) {
            j["kind"] = kindLetter(a.network.kind);
            j["placement"] = placement;
            j["value"] = number(a.network.value);
            return j;
        }
        j["placement"] = placement;
        const ordered_json combination = part(a.network);
        for (auto it = combination.begin(); it != combination.end(); ++it) j[it.key()] = it.value();
        return j;
    }
};

ordered_json designValue(const Design& d, const std::vector<analysis::KeyFigures>& figures, std::optional<long> line) {
    const Writer w{d.precision};
    const DesignSummary& s = d.summary;
    ordered_json root = ordered_json::object();
    if (line) root["line"] = *line;
    root["program"] = "lcladder";
    root["version"] = LCLADDER_VERSION;

    ordered_json design = ordered_json::object();
    design["type"] = filterName(s.filter);
    design["order"] = s.order;
    design["response"] = s.response;
    design["ripple_db"] = w.number(s.rippleDb);
    design["edge"] = s.edge;
    design["termination"] = s.singly ? "singly" : "doubly";
    design["rs"] = w.optionalNumber(s.rs);
    design["rl"] = w.optionalNumber(s.rl);
    if (s.band) {
        design["f1"] = w.number(s.band->f1);
        design["f2"] = w.number(s.band->f2);
        design["f0"] = w.number(s.band->f0);
        design["bw"] = w.number(s.band->bw);
    } else {
        design["fc"] = w.number(s.fc);
    }
    if (s.attenuationDb) design["attenuation_db"] = w.number(*s.attenuationDb);
    if (s.stopHz) design["stop_hz"] = w.number(*s.stopHz);
    root["design"] = std::move(design);

    if (d.prototype) {
        ordered_json prototype = ordered_json::object();
        ordered_json g = ordered_json::array();
        for (double value : d.prototype->g) g.push_back(w.number(value));
        prototype["g"] = std::move(g);
        if (d.prototype->resistanceRatio)
            prototype["resistance_ratio"] = {w.number(*d.prototype->resistanceRatio),
                                             w.number(*d.prototype->inverseRatio)};
        else
            prototype["resistance_ratio"] = nullptr;
        prototype["insertion_loss_db"] = w.optionalNumber(d.prototype->insertionLossDb);
        root["prototype"] = std::move(prototype);
    } else {
        root["prototype"] = nullptr;
    }

    if (d.loadReplaced) {
        root["load_replaced"] = {{"requested_rl", w.number(d.loadReplaced->requestedRl)},
                                 {"rl", w.number(d.loadReplaced->rl)}};
    } else {
        root["load_replaced"] = nullptr;
    }

    ordered_json variants = ordered_json::array();
    for (size_t i = 0; i < d.variants.size(); ++i) {
        const Ladder& l = d.variants[i];
        ordered_json v = ordered_json::object();
        v["number"] = i + 1;
        v["source"] = w.end(l.source);
        v["load"] = w.end(l.load);
        ordered_json elements = ordered_json::array();
        for (const Arm& a : l.arms) elements.push_back(w.arm(a));
        v["elements"] = std::move(elements);
        if (i < figures.size()) v["figures"] = figuresJson(figures[i]);
        variants.push_back(std::move(v));
    }
    root["variants"] = std::move(variants);
    return root;
}

} // namespace

std::string designJson(const Design& d, const std::vector<analysis::KeyFigures>& figures,
                       const analysis::BuildReport* build) {
    ordered_json root = designValue(d, figures, std::nullopt);
    if (build) addPartValuesJson(root, d, *build);
    return root.dump(2) + "\n";
}

std::string designJsonLine(const Design& d, long line, const std::vector<analysis::KeyFigures>& figures) {
    return designValue(d, figures, line).dump() + "\n";
}

std::string errorJsonLine(long line, const std::string& message) {
    ordered_json j = ordered_json::object();
    j["line"] = line;
    j["error"] = message;
    // The message may quote the line, which need not be valid UTF-8.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

} // namespace exports
