// Reading the response options. The default sweep is two decades centred
// on Fc, or on the centre of a band (Fc/10 to 10 Fc), 201 points, log spaced.
#include "cli/response_options.h"

#include <cmath>

#include "analysis/sweep.h"
#include "cli/engineering_number.h"

namespace {

// Turns the typed response options into a ResponseSettings and combines that with the design into
// the request for its figures. addResponseOptions ties the text fields to CLI11, which fills them
// during the parse. readResponseSettings needs the finished design as well, because the default
// sweep and reference resistance come from its summary. The first bad value throws OptionRefusal,
// which is left for the caller to catch.
constexpr int kDefaultPoints = 201;
// A double, so that the typed number is compared before it is cast to int.
constexpr double kMaxPoints = 100000;

// The result is a 32-bit value widened to double, so 0.1 comes back as 0.10000000149.
double number(const std::string& text, const char* option, std::initializer_list<std::string_view> units) {
    const std::optional<float> value = parseEngineeringReal(text, units);
    if (!value) throw OptionRefusal{std::string("malformed number for ") + option + ": '" + text + "'"};
    return *value;
}

double frequency(const std::string& text, const char* option) { return number(text, option, {"hz"}); }

// A quality factor that was not given reads as 0, the same as a typed 0: lossless.
double quality(const std::optional<std::string>& text, const char* option) {
    if (!text) return 0;
    const double q = number(*text, option, {});
    if (q < 0) throw OptionRefusal{std::string(option) + " must not be negative"};
    return q;
}

bool logAxis(const std::string& format) { return format == "plot" || format == "svg"; }

} // namespace

void addResponseOptions(CLI::App& design, DesignOptions& o) {
    design.add_option("--ql", o.ql, "quality factor of every inductor (series resistance wL/Q); 0: lossless")
        ->type_name("Q");
    design.add_option("--qc", o.qc, "quality factor of every capacitor (parallel conductance wC/Q); 0: lossless")
        ->type_name("Q");
    design.add_option("--stop", o.stop,
                      "a stop-band frequency: the figures give the attenuation there; elliptic: the stop-band edge;"
                      " --order auto: where --attenuation is wanted")
        ->type_name("HZ");
    design.add_option("--from", o.from, "the sweep's first frequency (default Fc/10)")->type_name("HZ");
    design.add_option("--to", o.to, "the sweep's last frequency (default 10 Fc)")->type_name("HZ");
    design.add_option("--points", o.points, "the number of frequencies in the sweep, 2 to 100000 (default 201)")
        ->type_name("N");
    design.add_flag("--linear", o.linear, "linear spacing of the sweep instead of log spacing");
    design.add_option("--z0", o.z0, "the Touchstone reference resistance (default RS, or the one resistor)")
        ->type_name("OHMS");
}

ResponseSettings readResponseSettings(const DesignOptions& o, const ladder::Design& d, bool withSweep) {
    ResponseSettings s;
    s.losses = {quality(o.ql, "--ql"), quality(o.qc, "--qc")};
    if (o.stop) {
        // As the order search and the elliptic edge read it.
        s.stopHz = typedValue(static_cast<float>(frequency(*o.stop, "--stop")));
        if (*s.stopHz <= 0) throw OptionRefusal{"--stop must be above 0 Hz"};
    }
    // Presence counts, not the value: --ql 0 changes no loss but still asks for the figures.
    s.figuresAsked = o.stop || o.ql || o.qc;

    int points = kDefaultPoints;
    if (o.points) {
        const double n = number(*o.points, "--points", {});
        // An infinite value would pass this test, since it equals its own floor; the range test
        // after it stops that before the cast.
        if (n != std::floor(n)) throw OptionRefusal{"--points must be a whole number"};
        if (n < 2 || n > kMaxPoints) throw OptionRefusal{"--points must be 2 to 100000"};
        points = static_cast<int>(n);
    }
    const double fc = d.summary.fc;
    const double from = o.from ? frequency(*o.from, "--from") : fc / 10;
    const double to = o.to ? frequency(*o.to, "--to") : fc * 10;
    if (from < 0) throw OptionRefusal{"--from must not be negative"};
    // Compares whatever is in force, typed or default: with Fc at 10 MHz, --from 200MHz alone is
    // refused because the sweep still ends at 100 MHz.
    if (!(from < to)) throw OptionRefusal{"--from must be below --to"};
    // Zero has no logarithm, so a log-spaced sweep has no first step from it.
    if (from == 0 && !o.linear)
        throw OptionRefusal{"a log-spaced sweep cannot include 0 Hz: give --from above 0, or --linear"};
    // Reached at 0 Hz only with --linear: even spacing allows the point, but the axis of these
    // formats cannot place it.
    if (from == 0 && logAxis(o.format))
        throw OptionRefusal{"the " + o.format + " format has a log frequency axis, which cannot include 0 Hz"};
    if (withSweep) s.frequencies = analysis::sweepFrequencies(from, to, points, o.linear);

    const ladder::DesignSummary& summary = d.summary;
    // Takes rs when the design has one, else rl, and 50 when it has neither.
    s.z0 = summary.rs ? *summary.rs : summary.rl ? *summary.rl : 50;
    if (o.z0) {
        s.z0 = number(*o.z0, "--z0", {"ohms", "ohm", "\xce\xa9"});
        if (s.z0 <= 0) throw OptionRefusal{"--z0 must be above 0"};
    }
    return s;
}

analysis::FigureRequest figureRequest(const ladder::Design& d, const ResponseSettings& s) {
    analysis::FigureRequest r;
    r.filter = d.summary.filter;
    // A band design is measured from its centre f0 and its bandwidth; any other from fc, with a
    // bandwidth of 0.
    r.fcHz = d.summary.band ? d.summary.band->f0 : d.summary.fc;
    r.bandwidthHz = d.summary.band ? d.summary.band->bw : 0;
    r.stopHz = s.stopHz;
    return r;
}
