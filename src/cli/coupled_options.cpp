// The options of a band-pass as coupled resonators; the design service
// checks what they ask for.
#include "cli/coupled_options.h"

#include <CLI/CLI.hpp>


// Ties the coupled-resonator options to fields of o by reference, so that parsing writes them
// directly; o must stay alive and at the same address for as long as design is used to parse.
void addCoupledOptions(CLI::App& design, DesignOptions& o) {
    // The type name only labels the value in the help; no check is attached, so parsing alone does
    // not refuse other words.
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
