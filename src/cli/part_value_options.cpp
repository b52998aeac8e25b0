// The options of standard values and tolerances (--threads is the command
// line's own, shared with a batch, and handed in). Series names, tolerances
// and counts are read by the request reader and checked by the design
// service with this command's own messages rather than CLI11's, so that
// every refusal names the option and what it takes.
#include "cli/part_value_options.h"

#include <CLI/CLI.hpp>


// Binds each option to a text field of PartValueOptions, and later turns those fields into one
// analysis::BuildRequest. CLI11 writes through the references taken here while it parses, so the
// options object must outlive the parse and partValueRequest belongs after it. The reading stops
// at the first bad value by throwing Refused, which partValueRequest turns into its string result,
// so a refusal reaches the caller as a value and not as an exception.
void addPartValueOptions(CLI::App& design, PartValueOptions& o) {
    design.add_option("--series", o.series, "standard values for every L and C: E6, E12, E24, E48, E96 or E192")
        ->type_name("E6..E192");
    design.add_option("--series-l", o.seriesL, "standard values for the inductors (overrides --series)")
        ->type_name("E6..E192");
    design.add_option("--series-c", o.seriesC, "standard values for the capacitors (overrides --series)")
        ->type_name("E6..E192");
    design.add_flag("--retune", o.retune,
                    "search each part's two neighbouring standard values for the ladder closest to the exact one");
    design.add_option("--tolerance", o.tolerance, "Monte Carlo run with every part within PCT % of its value")
        ->type_name("PCT");
    design.add_option("--tolerance-l", o.toleranceL, "the inductors' tolerance (overrides --tolerance)")
        ->type_name("PCT");
    design.add_option("--tolerance-c", o.toleranceC, "the capacitors' tolerance (overrides --tolerance)")
        ->type_name("PCT");
    design.add_option("--trials", o.trials, "Monte Carlo trials, 1 to 10^7 (default 1000)")->type_name("N");
    design.add_option("--seed", o.seed, "Monte Carlo seed, 0 to 2^64-1 (default 1)")->type_name("S");
    design.add_option("--max-ripple", o.maxRipple, "yield: the share of trials with at most this pass-band ripple")
        ->type_name("DB");
    design.add_option("--min-attenuation", o.minAttenuation,
                      "yield: the share of trials with at least this attenuation at --stop")
        ->type_name("DB");
    design.add_option("--max-loss-at-fc", o.maxLossAtFc, "yield: the share of trials with at most this loss at Fc")
        ->type_name("DB");
    design.add_option("--min-return-loss", o.minReturnLoss,
                      "yield: the share of trials with at least this return loss over the pass band")
        ->type_name("DB");
}
