// The options of a band-pass as coupled resonators, and what they refuse.
#include "cli/coupled_options.h"

#include <charconv>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "cli/engineering_number.h"
#include "design/refusal.h"

using namespace ladder;

void addCoupledOptions(CLI::App& design, DesignOptions& o) {
    design.add_option("--topology", o.topology,
                      "band-pass: transform (part by part, default), or coupled resonators: top-c, top-l "
                      "(shunt resonators, series coupling C or L), shunt-c, shunt-l (series resonators, shunt "
                      "coupling C or L)")
        ->type_name("transform|top-c|top-l|shunt-c|shunt-l");
    design.add_option("--resonator-l", o.resonatorL,
                      "coupled forms: every resonator inductor has this value (default: reactance sqrt(RS RL) at f0)")
        ->type_name("HENRY");
    design.add_option("--resonator-c", o.resonatorC, "coupled forms: every resonator capacitor has this value")
        ->type_name("FARAD");
    design.add_flag("--refine", o.refine,
                    "coupled forms: optimise the couplings and tunings on the ladder's response to the asked "
                    "ripple and edges");
}

namespace {

// A number as typed: the double of the shortest decimal of its 32-bit value.
double typedNumber(const std::string& text, const char* option, std::initializer_list<std::string_view> units) {
    const std::optional<float> value = parseEngineeringReal(text, units);
    if (!value) throw OptionRefusal{std::string("malformed number for ") + option + ": '" + text + "'"};
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, *value).ptr;
    return std::strtod(std::string(digits, end).c_str(), nullptr);
}

} // namespace

std::optional<CoupledRequest> coupledRequestOf(const DesignOptions& o) {
    const bool resonator = o.resonatorL || o.resonatorC;
    if (o.topology && o.filter != "bandpass") throw OptionRefusal{"--topology is for --bandpass designs only"};
    if (o.resonatorL && o.resonatorC) throw OptionRefusal{"--resonator-l and --resonator-c exclude each other: give one"};
    std::optional<Topology> topology = Topology::Transform;
    if (o.topology) {
        topology = topologyNamed(*o.topology);
        if (!topology)
            throw OptionRefusal{"unknown --topology '" + *o.topology +
                                "': transform, top-c, top-l, shunt-c or shunt-l"};
    }
    if (*topology == Topology::Transform) {
        if (resonator) throw OptionRefusal{"--resonator-l and --resonator-c go with a coupled --topology "
                                           "(top-c, top-l, shunt-c, shunt-l)"};
        if (o.refine) throw OptionRefusal{"--refine goes with a coupled --topology (top-c, top-l, shunt-c, shunt-l)"};
        return std::nullopt;
    }
    CoupledRequest r;
    r.topology = *topology;
    r.refine = o.refine;
    if (o.resonatorL) {
        r.resonator = {ResonatorChoice::Kind::Inductance, typedNumber(*o.resonatorL, "--resonator-l", {"h"})};
        if (!(r.resonator.value > 0)) throw OptionRefusal{"the resonator inductance must be above 0"};
    } else if (o.resonatorC) {
        r.resonator = {ResonatorChoice::Kind::Capacitance, typedNumber(*o.resonatorC, "--resonator-c", {"f"})};
        if (!(r.resonator.value > 0)) throw OptionRefusal{"the resonator capacitance must be above 0"};
    }
    if (o.response && *o.response == "elliptic")
        throw OptionRefusal{"the coupled forms take all-pole responses (butterworth, chebyshev, bessel), "
                            "not elliptic: use --topology transform"};
    if (!(o.rs && o.rl))
        throw OptionRefusal{"the coupled forms need both --rs and --rl (a doubly terminated design)"};
    return r;
}
