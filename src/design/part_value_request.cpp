// Checking the standard values and tolerances of a request, with messages
// that name the option and what it takes.
#include "design/part_value_request.h"

#include <algorithm>
#include <thread>

#include "design/refusal.h"
#include "export/number_text.h"

namespace {

using Refused = OptionRefusal;
using Parts = DesignRequest::Parts;

// An option not given stays empty. One whose text could not be read throws its recorded refusal in
// accepted, which partValueRequest catches.
std::optional<analysis::Series> seriesOption(const std::optional<Given<analysis::Series>>& given) {
    if (!given) return std::nullopt;
    return accepted(*given);
}

// The decimal that was typed (the shortest one of its 32-bit value) as a double.
double realOption(const Given<float>& given) { return exports::jsonValue(accepted(given), ladder::Precision::Single); }

// Percent in, fraction out: 5 becomes 0.05. A given 0 is a value and not the same as an absent
// option.
std::optional<double> toleranceOption(const std::optional<Given<float>>& given, const char* option) {
    if (!given) return std::nullopt;
    const double percent = realOption(*given);
    if (percent < 0 || percent >= 100)
        throw Refused{std::string(option) + " must be at least 0 and below 100 %"};
    return percent / 100;
}

// The checks run in order and the first to fail throws, so a request with several bad values is
// refused for the earliest only.
analysis::BuildRequest read(const Parts& o, bool hasStop) {
    analysis::BuildRequest r;
    const auto both = seriesOption(o.series);
    // The option for one kind of part wins over --series. The common value is read first all the
    // same, so an unreadable --series is refused even when both kinds have their own.
    r.series.inductors = o.seriesL ? seriesOption(o.seriesL) : both;
    r.series.capacitors = o.seriesC ? seriesOption(o.seriesC) : both;
    r.retune = o.retune;
    if (r.retune && !r.anySeries()) throw Refused{"--retune needs --series, --series-l or --series-c"};

    const auto tolerance = toleranceOption(o.tolerance, "--tolerance");
    const auto inductor = o.toleranceL ? toleranceOption(o.toleranceL, "--tolerance-l") : tolerance;
    const auto capacitor = o.toleranceC ? toleranceOption(o.toleranceC, "--tolerance-c") : tolerance;
    // One tolerance is enough, and the other kind of part then counts as exact: --tolerance-l 5
    // alone gives 0.05 and 0.
    if (inductor || capacitor) r.tolerances = analysis::Tolerances{inductor.value_or(0), capacitor.value_or(0)};

    if (o.trials) {
        const double trials = accepted(*o.trials);
        // Written as a negation so that NaN, which fails every comparison, is refused too. The
        // cast below needs a value in range.
        if (!(trials >= 1 && trials <= 1e7)) throw Refused{"--trials must be a whole number from 1 to 10000000"};
        r.trials = static_cast<uint64_t>(trials);
    }
    if (o.seed) r.seed = accepted(*o.seed);
    // Counted once: the count reads a file of the system each time.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The default when --threads is absent; the limit of 256 applies to a typed count only.
    r.threads = cores;
    if (o.threads) {
        const float threads = accepted(*o.threads);
        if (threads < 1 || threads > 256) throw Refused{"--threads must be 1 to 256"};
        r.threads = static_cast<unsigned>(threads);
    }
    if (o.maxRippleDb) {
        r.maxRippleDb = realOption(*o.maxRippleDb);
        if (*r.maxRippleDb < 0) throw Refused{"--max-ripple must not be negative"};
    }
    if (o.minAttenuationDb) {
        if (!hasStop) throw Refused{"--min-attenuation needs --stop"};
        r.minAttenuationDb = realOption(*o.minAttenuationDb);
        if (*r.minAttenuationDb < 0) throw Refused{"--min-attenuation must not be negative"};
    }
    if (o.maxLossAtFcDb) r.maxLossAtFcDb = realOption(*o.maxLossAtFcDb);
    if (o.minReturnLossDb) r.minReturnLossDb = realOption(*o.minReturnLossDb);
    // This tests the options as given, because r.threads has a value by now in any case. A
    // tolerance of 0 satisfies it.
    if (!r.tolerances &&
        (o.trials || o.seed || o.threads || o.maxRippleDb || o.minAttenuationDb || o.maxLossAtFcDb || o.minReturnLossDb))
        throw Refused{"--trials, --seed, --threads and the yield criteria (--max-ripple, --min-attenuation, "
                      "--max-loss-at-fc, --min-return-loss) need --tolerance, --tolerance-l or --tolerance-c"};
    return r;
}

} // namespace

std::variant<analysis::BuildRequest, std::string> partValueRequest(const DesignRequest::Parts& options, bool hasStop) {
    try {
        return read(options, hasStop);
    } catch (const Refused& refused) {
        return refused.message;
    }
}
