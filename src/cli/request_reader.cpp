// Reading each option with the number rules of its kind: a real with an
// engineering prefix and its units (with the hint for a slipped prefix), a
// whole number, a count, a series or form by name.
#include "cli/request_reader.h"

#include <algorithm>
#include <charconv>

#include "cli/engineering_number.h"
#include "cli/prefix_slip.h"

namespace {

using Units = std::initializer_list<std::string_view>;
// These entries are in lower case because prefixSlip compares them exactly with its own "hz" and
// "ohm"; a list holding neither, such as kDecibels, can bring no hint.
const Units kOhms{"ohms", "ohm", "\xce\xa9"};
const Units kHertz{"hz"};
const Units kDecibels{"db"};

// A real without the slipped-prefix hint (percentages and the yield criteria).
std::optional<Given<float>> plainReal(const std::optional<std::string>& text, const char* option, Units units) {
    // An absent option stays empty, while an unreadable one becomes a refusal held in the value,
    // so the two remain distinct for the checks that come later.
    if (!text) return std::nullopt;
    const NumberReading reading = readEngineeringReal(*text, units);
    if (reading.fault != NumberFault::None) return Given<float>::refused(numberRefusal(reading.fault, option, *text));
    return Given<float>(reading.value);
}

// A real with its prefix and units; a prefix that looks slipped ("30mhz") is refused with its hint.
std::optional<Given<float>> real(const std::optional<std::string>& text, const char* option, Units units) {
    if (!text) return std::nullopt;
    // The slip test has to run before the number is read, since m is a valid prefix for milli.
    // "30mhz" with kHertz is refused with the advice to write 30M or 30MHz, while "30mHz" mixes
    // cases, passes the test and goes on to plainReal.
    if (auto slip = prefixSlip(*text, units)) return Given<float>::refused(*slip);
    return plainReal(text, option, units);
}

// Accepts a number without a fraction but tests no range, so a count outside the option's limits
// still comes back as a value. It is carried as a float like the other numbers.
std::optional<Given<float>> whole(const std::optional<std::string>& text, const char* option) {
    if (!text) return std::nullopt;
    const NumberReading reading = readWholeNumber(*text);
    if (reading.fault != NumberFault::None) return Given<float>::refused(numberRefusal(reading.fault, option, *text));
    return Given<float>(reading.value);
}

std::optional<Given<analysis::Series>> series(const std::optional<std::string>& text, const char* option) {
    if (!text) return std::nullopt;
    if (auto s = analysis::seriesNamed(*text)) return Given<analysis::Series>(*s);
    return Given<analysis::Series>::refused(std::string("unknown series for ") + option + ": '" + *text +
                                            "' (E6, E12, E24, E48, E96 or E192)");
}

// A resonator value, as typed (the double of its shortest decimal).
std::optional<Given<double>> resonator(const std::optional<std::string>& text, const char* option, Units units) {
    if (!text) return std::nullopt;
    // This reader returns only a value or nothing, so every failure gets the same "malformed
    // number" text, and no slip hint is tried for henries or farads.
    const std::optional<float> value = parseEngineeringReal(*text, units);
    if (!value) return Given<double>::refused(std::string("malformed number for ") + option + ": '" + *text + "'");
    // A plain widening of the float 0.1 would give about 0.1000000015; typedValue gives the double
    // 0.1 instead.
    return Given<double>(typedValue(*value));
}

// The order: a whole number; one beyond the dialogue's 16-bit integers is
// out of its range like any order above 12.
Given<int> order(const std::string& text) {
    const NumberReading reading = readWholeNumber(text);
    if (reading.fault != NumberFault::None) return Given<int>::refused(numberRefusal(reading.fault, "--order", text));
    // The clamp must precede the cast, because converting a float too large for an int is
    // undefined. An order of 1e10 becomes 32767, which is still above 12 and so still out of
    // range.
    return Given<int>(static_cast<int>(std::clamp(reading.value, -32768.0f, 32767.0f)));
}

// A Monte Carlo count: a fraction is refused with the range it must lie in.
std::optional<Given<float>> trials(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const NumberReading reading = readWholeNumber(*text);
    if (reading.fault == NumberFault::Malformed || reading.fault == NumberFault::OutOfRange)
        return Given<float>::refused(numberRefusal(reading.fault, "--trials", *text));
    // Only a fraction gets its range message here. A whole number outside 1 to 10000000, such as
    // 0, is passed on as a value.
    if (reading.fault == NumberFault::NotWhole)
        return Given<float>::refused("--trials must be a whole number from 1 to 10000000");
    return Given<float>(reading.value);
}

// Parsed directly as a 64-bit integer, not through the float readers: a float has 24 significant
// bits, so 16777217 would turn into 16777216 and name a different seed.
std::optional<Given<uint64_t>> seed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars stops at the first character that is no digit, so the end pointer must be tested
    // too: "12x" yields 12 with the x left over. A sign, a prefix, empty text or a value of 2^64
    // and above is refused as well.
    if (error != std::errc() || end != text->data() + text->size() || text->empty())
        return Given<uint64_t>::refused("malformed number for --seed: '" + *text + "'");
    return Given<uint64_t>(value);
}

// Any word other than the three tested gives LowPass; an unknown name is not reported here.
ladder::FilterKind filterNamed(const std::string& name) {
    return name == "highpass"   ? ladder::FilterKind::HighPass
           : name == "bandpass" ? ladder::FilterKind::BandPass
           : name == "bandstop" ? ladder::FilterKind::BandStop
                                : ladder::FilterKind::LowPass;
}

// Compares with responseWord so that the spellings are kept in one place. A response missing from
// this list would silently read as Butterworth, the fallback for every unmatched name.
synthesis::Response responseNamed(const std::string& name) {
    for (auto r : {synthesis::Response::Chebyshev, synthesis::Response::Bessel, synthesis::Response::Elliptic,
                   synthesis::Response::Gaussian, synthesis::Response::InverseChebyshev, synthesis::Response::Legendre})
        if (name == responseWord(r)) return r;
    return synthesis::Response::Butterworth;
}

} // namespace

// A refusal does not stop the reading: each is stored in its own field and the remaining options
// are still read.
DesignRequest readDesignRequest(const DesignOptions& o) {
    DesignRequest r;
    r.filter = filterNamed(o.filter);
    // With "auto" only this flag is set; order and closedFormOrder keep the request's defaults.
    r.automaticOrder = o.order && *o.order == "auto";
    if (o.order && !r.automaticOrder) {
        r.order = order(*o.order);
        const std::optional<int16_t> n = parseDialogueInteger(*o.order);
        // False only when the text reads as a dialogue integer outside 1 to 12: "13" gives false,
        // "7" gives true, and text that parseDialogueInteger cannot read also gives true.
        r.closedFormOrder = !(n && (*n < 1 || *n > 12));
    }
    if (o.response) r.response = responseNamed(*o.response);
    r.rippleDb = real(o.ripple, "--ripple", kDecibels);
    r.attenuationDb = real(o.attenuation, "--attenuation", kDecibels);
    r.edge = o.edge == "3db-peak" ? synthesis::Edge::ThreeDbPeak
             : o.edge == "3db"    ? synthesis::Edge::ThreeDb
                                  : synthesis::Edge::Ripple;
    r.rs = real(o.rs, "--rs", kOhms);
    r.rl = real(o.rl, "--rl", kOhms);
    r.fc = real(o.fc, "--fc", kHertz);
    r.f1 = real(o.f1, "--f1", kHertz);
    r.f2 = real(o.f2, "--f2", kHertz);
    r.f0 = real(o.f0, "--f0", kHertz);
    r.bw = real(o.bw, "--bw", kHertz);

    // Quality factors have no unit, and with an empty list prefixSlip never matches, so real
    // behaves like plainReal here.
    r.ql = real(o.ql, "--ql", {});
    r.qc = real(o.qc, "--qc", {});
    r.stopHz = real(o.stop, "--stop", kHertz);
    r.fromHz = real(o.from, "--from", kHertz);
    r.toHz = real(o.to, "--to", kHertz);
    r.points = whole(o.points, "--points");
    r.linearSweep = o.linear;
    r.z0 = real(o.z0, "--z0", kOhms);
    // Set for these two formats alone; for any other the field keeps its default.
    if (o.format == "plot" || o.format == "svg") r.logAxisOutput = o.format;

    const PartValueOptions& p = o.parts;
    // The common series and those for L and C are stored separately; which one takes precedence is
    // not settled here.
    r.parts.series = series(p.series, "--series");
    r.parts.seriesL = series(p.seriesL, "--series-l");
    r.parts.seriesC = series(p.seriesC, "--series-c");
    r.parts.retune = p.retune;
    r.parts.tolerance = plainReal(p.tolerance, "--tolerance", {"%"});
    r.parts.toleranceL = plainReal(p.toleranceL, "--tolerance-l", {"%"});
    r.parts.toleranceC = plainReal(p.toleranceC, "--tolerance-c", {"%"});
    r.parts.trials = trials(p.trials);
    r.parts.seed = seed(p.seed);
    r.parts.threads = whole(p.threads, "--threads");
    r.parts.maxRippleDb = plainReal(p.maxRipple, "--max-ripple", kDecibels);
    r.parts.minAttenuationDb = plainReal(p.minAttenuation, "--min-attenuation", kDecibels);
    r.parts.maxLossAtFcDb = plainReal(p.maxLossAtFc, "--max-loss-at-fc", kDecibels);
    r.parts.minReturnLossDb = plainReal(p.minReturnLoss, "--min-return-loss", kDecibels);

    if (o.topology) {
        if (auto t = ladder::topologyNamed(*o.topology))
            r.topology = Given<ladder::Topology>(*t);
        else
            r.topology = Given<ladder::Topology>::refused("unknown --topology '" + *o.topology +
                                                          "': transform, top-c, top-l, shunt-c or shunt-l");
    }
    r.resonatorL = resonator(o.resonatorL, "--resonator-l", {"h"});
    r.resonatorC = resonator(o.resonatorC, "--resonator-c", {"f"});
    r.refine = o.refine;
    r.variant = o.variant;
    return r;
}
