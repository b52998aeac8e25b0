// The options of `lcladder design`, as typed: the numbers stay text until
// the command reads them with the dialogue's number rules.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/part_value_options.h"

struct DesignOptions {
    std::string filter = "lowpass"; // lowpass, highpass, bandpass, bandstop
    std::optional<std::string> order;    // a number, or "auto"
    std::optional<std::string> response; // butterworth, chebyshev, bessel, elliptic
    std::optional<std::string> ripple;
    std::optional<std::string> attenuation; // stop-band attenuation in dB (elliptic, --order auto)
    std::string edge = "ripple";    // ripple, 3db
    std::optional<std::string> rs;
    std::optional<std::string> rl;
    std::optional<std::string> fc;
    std::optional<std::string> f1; // a band: its edges, or its centre and width
    std::optional<std::string> f2;
    std::optional<std::string> f0;
    std::optional<std::string> bw;
    std::string format = "text";    // text, json, csv, spice, response, plot, svg, touchstone, schematic, ...
    std::string values = "exponent"; // the text listings' values: exponent (as the calculator), eng
    std::optional<std::string> output;
    int variant = 1;                // the variant on the SPICE test bench, in the Touchstone, KiCad and LTspice files
    // The response: lossy parts, the stop-band frequency of the figures (an
    // elliptic design's stop-band edge, the frequency --order auto meets its
    // attenuation at), the sweep and the Touchstone reference.
    std::optional<std::string> ql, qc, stop;
    std::optional<std::string> from, to, points, z0;
    bool linear = false;
    PartValueOptions parts;         // standard values and tolerances
    // A band-pass as coupled resonators: the form, the resonator value, and
    // whether the couplings and tunings are optimised on the response.
    std::optional<std::string> topology, resonatorL, resonatorC;
    bool refine = false;

    bool operator==(const DesignOptions&) const = default;
};

// Adds the options to the design subcommand, writing into options.
void addDesignOptions(CLI::App& design, DesignOptions& options);
