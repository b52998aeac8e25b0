// The design command's options with CLI11. The filter type flags are
// mutually exclusive; values that CLI11 can check by itself (a choice of
// words, the variant number) are checked here, numbers later.
#include "cli/design_options.h"

void addDesignOptions(CLI::App& design, DesignOptions& o) {
    auto* lowpass = design.add_flag_callback("--lowpass", [&o] { o.filter = "lowpass"; }, "low-pass filter (default)");
    auto* highpass = design.add_flag_callback("--highpass", [&o] { o.filter = "highpass"; }, "high-pass filter");
    lowpass->excludes(highpass);
    design.add_option("-n,--order", o.order, "order, 1 to 12")->required()->type_name("N");
    design.add_option("--ripple", o.ripple, "Chebyshev pass-band ripple in dB; 0 or absent: Butterworth")
        ->type_name("DB");
    design.add_option("--edge", o.edge, "for Chebyshev: Fc is the ripple band edge or the 3 dB point")
        ->check(CLI::IsMember({"ripple", "3db"}))
        ->type_name("ripple|3db");
    design.add_option("--rs", o.rs, "source resistance in ohms")->type_name("OHMS");
    design.add_option("--rl", o.rl, "load resistance in ohms")->type_name("OHMS");
    design.add_option("--fc", o.fc, "cut-off frequency in Hz")->required()->type_name("HZ");
    design.add_option("--format", o.format, "what to write")
        ->check(CLI::IsMember({"text", "json", "csv", "spice"}))
        ->type_name("text|json|csv|spice");
    design.add_option("-o,--output", o.output, "write to FILE (whole or not at all) instead of standard output")
        ->type_name("FILE");
    design.add_option("--variant", o.variant, "the variant on the SPICE test bench")
        ->check(CLI::IsMember({1, 2}))
        ->type_name("1|2");
    addPartValueOptions(design, o.parts);
}
