// The options of standard values and tolerances (--threads is the command
// line's own, shared with a batch, and handed in). Series names, tolerances
// and counts are checked here with this command's own messages rather than
// CLI11's, so that every refusal names the option and what it takes.
#include "cli/part_value_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "cli/engineering_number.h"
#include "export/number_text.h"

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

namespace {

struct Refused {
    std::string message;
};

// Nothing returned means the option was not typed; a name that seriesNamed does not know throws
// instead, so the caller need not tell the two apart.
std::optional<analysis::Series> seriesOption(const std::optional<std::string>& text, const char* option) {
    if (!text) return std::nullopt;
    if (auto s = analysis::seriesNamed(*text)) return s;
    throw Refused{std::string("unknown series for ") + option + ": '" + *text + "' (E6, E12, E24, E48, E96 or E192)"};
}

// A real as the other options read it, then the decimal that was typed (the
// shortest one of its 32-bit value) as a double.
double realOption(const std::string& text, const char* option, std::initializer_list<std::string_view> units) {
    const NumberReading reading = readEngineeringReal(text, units);
    if (reading.fault != NumberFault::None) throw Refused{numberRefusal(reading.fault, option, text)};
    // Without this step a typed 0.1 would go on as 0.10000000149, the 32-bit value widened to
    // double.
    return exports::jsonValue(reading.value, ladder::Precision::Single);
}

// Typed in percent, returned as a fraction: 5 gives 0.05. At 100 % a part could fall to zero,
// hence the open upper bound.
std::optional<double> toleranceOption(const std::optional<std::string>& text, const char* option) {
    if (!text) return std::nullopt;
    const double percent = realOption(*text, option, {"%"});
    if (percent < 0 || percent >= 100)
        throw Refused{std::string(option) + " must be at least 0 and below 100 %"};
    return percent / 100;
}

// Reads the integer directly because a double is exact only up to 2^53 and a seed may use all 64
// bits. from_chars takes no leading blank or sign, and comparing end with the end of the text
// refuses a tail as in "12x". 2^64 itself overflows and gets the same message.
uint64_t unsignedOption(const std::string& text, const char* option) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw Refused{std::string("malformed number for ") + option + ": '" + text + "'"};
    return value;
}

analysis::BuildRequest read(const PartValueOptions& o, bool hasStop) {
    analysis::BuildRequest r;
    // Read even when both specific options override it, so a bad --series is refused in any case.
    const auto both = seriesOption(o.series, "--series");
    // A specific option replaces the common one for its own kind of part only: --series E24 with
    // --series-c E12 leaves the inductors at E24.
    r.series.inductors = o.seriesL ? seriesOption(o.seriesL, "--series-l") : both;
    r.series.capacitors = o.seriesC ? seriesOption(o.seriesC, "--series-c") : both;
    r.retune = o.retune;
    // Must follow the two assignments to r.series, which anySeries depends on.
    if (r.retune && !r.anySeries()) throw Refused{"--retune needs --series, --series-l or --series-c"};

    const auto tolerance = toleranceOption(o.tolerance, "--tolerance");
    const auto inductor = o.toleranceL ? toleranceOption(o.toleranceL, "--tolerance-l") : tolerance;
    const auto capacitor = o.toleranceC ? toleranceOption(o.toleranceC, "--tolerance-c") : tolerance;
    // A kind without a tolerance counts as exact: --tolerance-l 5 alone gives {0.05, 0}. The test
    // is for presence, not size, so a typed 0 still sets the tolerances and satisfies the last
    // check below.
    if (inductor || capacitor) r.tolerances = analysis::Tolerances{inductor.value_or(0), capacitor.value_or(0)};

    if (o.trials) {
        const NumberReading reading = readWholeNumber(*o.trials);
        // NotWhole is held back here so that a fraction such as 2.5 gets the message that names
        // the range.
        if (reading.fault == NumberFault::Malformed || reading.fault == NumberFault::OutOfRange)
            throw Refused{numberRefusal(reading.fault, "--trials", *o.trials)};
        const double trials = reading.value;
        // Written as a negated range so that a NaN would be refused too; the bounds also keep the
        // cast below within range.
        if (reading.fault == NumberFault::NotWhole || !(trials >= 1 && trials <= 1e7))
            throw Refused{"--trials must be a whole number from 1 to 10000000"};
        r.trials = static_cast<uint64_t>(trials);
    }
    if (o.seed) r.seed = unsignedOption(*o.seed, "--seed");
    // Counted once: the count reads a file of the system each time.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown, which the max above raises to
    // 1. This default stands unless --threads replaces it.
    r.threads = cores;
    if (o.threads) {
        const NumberReading threads = readWholeNumber(*o.threads);
        // Unlike --trials, a fraction is refused here along with the other reading faults, so the
        // range test sees whole numbers only.
        if (threads.fault != NumberFault::None) throw Refused{numberRefusal(threads.fault, "--threads", *o.threads)};
        if (threads.value < 1 || threads.value > 256) throw Refused{"--threads must be 1 to 256"};
        r.threads = static_cast<unsigned>(threads.value);
    }
    if (o.maxRipple) {
        r.maxRippleDb = realOption(*o.maxRipple, "--max-ripple", {"db"});
        if (*r.maxRippleDb < 0) throw Refused{"--max-ripple must not be negative"};
    }
    if (o.minAttenuation) {
        // Tested before the number is read, so a missing --stop is reported even when the value is
        // malformed too. The stop frequency is not among these options, hence the flag from the
        // caller.
        if (!hasStop) throw Refused{"--min-attenuation needs --stop"};
        r.minAttenuationDb = realOption(*o.minAttenuation, "--min-attenuation", {"db"});
        if (*r.minAttenuationDb < 0) throw Refused{"--min-attenuation must not be negative"};
    }
    // These two limits may be negative; only the ripple and attenuation limits are checked for
    // sign.
    if (o.maxLossAtFc) r.maxLossAtFcDb = realOption(*o.maxLossAtFc, "--max-loss-at-fc", {"db"});
    if (o.minReturnLoss) r.minReturnLossDb = realOption(*o.minReturnLoss, "--min-return-loss", {"db"});
    // Comes last, so a faulty value is reported ahead of the missing tolerance: --trials 0 alone
    // gets the range message, --trials 10 alone gets this one.
    if (!r.tolerances &&
        (o.trials || o.seed || o.threads || o.maxRipple || o.minAttenuation || o.maxLossAtFc || o.minReturnLoss))
        throw Refused{"--trials, --seed, --threads and the yield criteria (--max-ripple, --min-attenuation, "
                      "--max-loss-at-fc, --min-return-loss) need --tolerance, --tolerance-l or --tolerance-c"};
    return r;
}

} // namespace

std::variant<analysis::BuildRequest, std::string> partValueRequest(const PartValueOptions& options, bool hasStop) {
    try {
        return read(options, hasStop);
    } catch (const Refused& refused) {
        return refused.message;
    }
}
