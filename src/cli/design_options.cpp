// The design command's options with CLI11. The filter type flags are
// mutually exclusive; values that CLI11 can check by itself (a choice of
// words, the variant number) are checked here, numbers later.
#include "cli/design_options.h"

#include <CLI/CLI.hpp>

#include "cli/coupled_options.h"
#include "cli/response_options.h"

// Registers the design options on a CLI11 app and binds them to o, which parsing then fills. The
// bindings and the callbacks hold references to o, so it must outlive the app and be reset by
// assignment, as commandParser does, not replaced. Checks on single words run during the parse,
// and the check across options runs once the subcommand's words are read. Three helpers add the
// remaining groups to the same app and options.
void addDesignOptions(CLI::App& design, DesignOptions& o) {
    auto* lowpass = design.add_flag_callback("--lowpass", [&o] { o.filter = "lowpass"; }, "low-pass filter (default)");
    auto* highpass = design.add_flag_callback("--highpass", [&o] { o.filter = "highpass"; }, "high-pass filter");
    auto* bandpass = design.add_flag_callback("--bandpass", [&o] { o.filter = "bandpass"; }, "band-pass filter");
    auto* bandstop = design.add_flag_callback("--bandstop", [&o] { o.filter = "bandstop"; }, "band-stop filter");
    // CLI11 records an exclusion on both options, so each pair is named once: 3 + 2 + 1 = 6 pairs
    // for four flags.
    lowpass->excludes(highpass)->excludes(bandpass)->excludes(bandstop);
    highpass->excludes(bandpass)->excludes(bandstop);
    bandpass->excludes(bandstop);
    // CommandParser looks this option up as "--order" and lifts the requirement when --batch is
    // given, so a change of name has to be made there too.
    design.add_option("-n,--order", o.order, "order, 1 to 20, or auto: the smallest that meets --attenuation at --stop")
        ->required()
        ->type_name("N|auto");
    design.add_option("--response", o.response,
                      "the response; absent: chebyshev with --ripple above 0, else butterworth")
        ->check(CLI::IsMember({"butterworth", "chebyshev", "bessel", "elliptic", "gaussian", "inverse-chebyshev", "legendre"}))
        ->type_name("butterworth|chebyshev|bessel|elliptic|gaussian|inverse-chebyshev|legendre");
    design.add_option("--ripple", o.ripple, "Chebyshev or elliptic pass-band ripple in dB; 0 or absent: Butterworth")
        ->type_name("DB");
    design.add_option("--attenuation", o.attenuation,
                      "elliptic: stop-band attenuation in dB; --order auto: the attenuation wanted at --stop; both"
                      " from the pass band's best transmission, without the mismatch loss of unequal resistors that"
                      " attenuation_at_stop_db includes")
        ->type_name("DB");
    design.add_option("--edge", o.edge,
                      "for Chebyshev: Fc (f1, f2) is the ripple band edge; 3db: 3 dB below the DC transmission"
                      " (for an even order a ripple valley, so f3db_hz lies below Fc); 3db-peak: 3.01 dB below the"
                      " peak transmission, where f3db_hz is")
        ->check(CLI::IsMember({"ripple", "3db", "3db-peak"}))
        ->type_name("ripple|3db|3db-peak");
    design.add_option("--rs", o.rs, "source resistance in ohms")->type_name("OHMS");
    design.add_option("--rl", o.rl, "load resistance in ohms")->type_name("OHMS");
    design.add_option("--fc", o.fc, "low- and high-pass: cut-off frequency in Hz")->type_name("HZ");
    design.add_option("--f1", o.f1, "band: lower band edge in Hz (ripple or 3 dB edge, as --edge)")->type_name("HZ");
    design.add_option("--f2", o.f2, "band: upper band edge in Hz")->type_name("HZ");
    // The centre is the geometric mean: edges of 4 MHz and 9 MHz give f0 = 6 MHz, not 6.5 MHz, and
    // a width of 5 MHz.
    design.add_option("--f0", o.f0, "band: centre frequency in Hz, sqrt(f1*f2)")->type_name("HZ");
    design.add_option("--bw", o.bw, "band: width f2-f1 in Hz")->type_name("HZ");
    // A low- or high-pass needs its cut-off, as a usage error like any other missing option.
    design.parse_complete_callback([&o] {
        // The flag callbacks have set o.filter by now, so the place of --bandpass among the words
        // does not matter. Missing band edges pass this test.
        const bool band = o.filter == "bandpass" || o.filter == "bandstop";
        // RequiredError is a ParseError, so runCommandLine turns it into a usage message and
        // status 2.
        if (!band && !o.fc) throw CLI::RequiredError("--fc");
    });
    // The match is exact, case included. runDesignCommand and runBatchCommand compare the same
    // spellings, and a batch accepts only json and csv of these.
    design.add_option("--format", o.format, "what to write")
        ->check(CLI::IsMember({"text", "json", "csv", "spice", "response", "plot", "svg", "touchstone", "schematic",
                               "schematic-svg", "kicad", "ltspice"}))
        ->type_name("text|json|csv|spice|response|plot|svg|touchstone|schematic|schematic-svg|kicad|ltspice");
    // runDesignCommand tests for "eng" alone and takes anything else as exponent, so a further
    // word here needs a branch there.
    design.add_option("--values", o.values,
                      "the text format's band and engine listings: exponent (1.2703E-05) or eng (12.7 uH)")
        ->check(CLI::IsMember({"exponent", "eng"}))
        ->type_name("exponent|eng");
    design.add_option("-o,--output", o.output, "write to FILE (whole or not at all) instead of standard output")
        ->type_name("FILE");
    design.add_option("--variant", o.variant, "the variant on the SPICE test bench and in the Touchstone, KiCad and LTspice files")
        ->check(CLI::IsMember({1, 2}))
        ->type_name("1|2");
    // CLI11 throws when an option name is added twice, so the names in these helpers must differ
    // from those above and from --batch and --threads, which CommandParser adds afterwards.
    addResponseOptions(design, o);
    addPartValueOptions(design, o.parts);
    addCoupledOptions(design, o);
}
