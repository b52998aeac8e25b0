// Band-pass and band-stop designs through the real binary: each ladder's
// response, walked from its json by an independent chain-matrix helper and
// simulated by ngspice from its netlist, is the low-pass design's response
// at the transformed frequency; every part reaches every format; bad bands
// are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "command_run.h"
#include "nested_ladder.h"
#include "ngspice_run.h"

namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// Bounds the worst error of a whole sweep, both for the chain-matrix walk and for ngspice. In
// amplitude, 1e-4 dB is a ratio of about 1.0000115.
constexpr double kToleranceDb = 1e-4;
// Must stay equal to the "--fc 1M" given to the low-pass reference designs, because
// lowPassFrequency scales its normalised result by it.
constexpr double kLowPassFc = 1e6;
// Below this, a response is a zero computed in double.
constexpr double kNullDb = -300;

// Puts the subcommand in front and hands back the whole result unchecked, so that the tests of
// refused bands can look at status, output and error text themselves.
command::Result design(const Args& args) {
    Args all{"design"};
    all.insert(all.end(), args.begin(), args.end());
    return command::run(all);
}

// A failed run is only recorded by EXPECT, since ASSERT cannot return from a function with a
// value. Parsing still goes on, and output that is not json then throws and ends the test.
json designJson(Args args) {
    args.insert(args.end(), {"--format", "json"});
    const command::Result r = design(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

// Takes a by value, so the shared option lists stay unchanged. The order is kept: a's options come
// first, which the tests that index into the joined list for their trace rely on.
Args joined(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One set of options apart from the response type. loadReplaced says whether the json of the
// low-pass design must carry a non-null load_replaced.
struct Family {
    const char* name;
    Args args;
    bool loadReplaced = false;
};

const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {"doubly Butterworth", {"-n", "4", "--rs", "50", "--rl", "50"}},
        {"doubly Butterworth unequal", {"-n", "5", "--rs", "50", "--rl", "200"}},
        {"doubly Chebyshev ripple edge", {"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "75"}},
        {"doubly Chebyshev 3 dB edge", {"-n", "6", "--ripple", "1", "--edge", "3db", "--rs", "600", "--rl", "50"}},
        {"doubly Chebyshev replaced load", {"-n", "4", "--ripple", "1", "--rs", "50", "--rl", "55"}, true},
        {"singly Butterworth at the source", {"-n", "3", "--rs", "50"}},
        {"singly Chebyshev ripple edge at the load", {"-n", "6", "--ripple", "0.5", "--rl", "75"}},
        {"singly Chebyshev 3 dB edge", {"-n", "5", "--ripple", "2", "--edge", "3db", "--rs", "100"}},
    };
    return all;
}

// The band of the band-pass designs (by its edges) and of the band-stop
// designs (by centre and width).
const Args kPassBand{"--bandpass", "--f1", "800k", "--f2", "1.3M"};
// The band-edge test repeats these as 2e6 and 7e5, so change them together. Element 0 must stay
// the type option, since the tests compare it with "--bandpass" to pick the transformation.
const Args kStopBand{"--bandstop", "--f0", "2M", "--bw", "700k"};

// Where a band frequency lands on the low-pass design's frequency axis.
double lowPassFrequency(double f, const json& band, bool bandPass) {
    // Centre and width come from the design's json rather than from the options, so bands given by
    // edges and bands given by centre work the same way.
    const double f0 = band["f0"].get<double>();
    const double bw = band["bw"].get<double>();
    // Zero at the centre and 1 at both edges, as f1 f2 = f0^2 makes f1/f0 - f0/f1 equal to -(f2 -
    // f1)/f0. With f0 = 2 MHz, bw = 700 kHz and f = 4 MHz it is (2 - 0.5) * 2 / 0.7 = 4.286.
    const double x = std::fabs((f / f0 - f0 / f) * f0 / bw);
    // The band-stop takes the reciprocal, so its centre lands at infinite frequency. The 4.286
    // above becomes 4.286 MHz for a band-pass and 233 kHz for a band-stop.
    return (bandPass ? x : 1 / x) * kLowPassFc;
}

// Frequencies from a twentieth of the centre to twenty times it, never the centre itself.
std::vector<double> sweep(double f0) {
    std::vector<double> f;
    // Logarithmic steps: i = 0 gives 400^-0.5 = 1/20 and i = 600 gives 20. At i = 300 the power is
    // exactly 1, so without the factor 1 + 1e-7 that point would be the centre, where the
    // band-stop mapping divides by zero.
    for (int i = 0; i <= 600; ++i) f.push_back(f0 * std::pow(400.0, i / 600.0 - 0.5) * (1 + 1e-7));
    return f;
}

// The low-pass design is made once for each family and serves as the reference for both bands.
// Variant v of a band design is compared with variant v of the low-pass.
TEST(BandDesign, ResponseIsTheLowPassResponseAtTheTransformedFrequency) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const json lowPass = designJson(joined(family.args, {"--lowpass", "--fc", "1M"}));
        // Keeps the table honest: a load replaced without the flag, or a flag without a replaced
        // load, stops the test before any response is compared.
        ASSERT_EQ(lowPass["load_replaced"].is_null(), !family.loadReplaced);
        for (const Args& band : {kPassBand, kStopBand}) {
            const bool bandPass = band[0] == "--bandpass";
            SCOPED_TRACE(band[0]);
            const json j = designJson(joined(family.args, band));
            ASSERT_EQ(j["design"]["type"], bandPass ? "bandpass" : "bandstop");
            ASSERT_EQ(j["variants"].size(), 2u);
            for (int v = 0; v < 2; ++v) {
                SCOPED_TRACE("variant " + std::to_string(v + 1));
                const nested::Ladder reference = nested::ladderOfJson(lowPass["variants"][v]);
                const nested::Ladder ladder = nested::ladderOfJson(j["variants"][v]);
                double worst = 0;
                for (double f : sweep(j["design"]["f0"].get<double>())) {
                    const long double expected =
                        nested::transferDb(reference, lowPassFrequency(f, j["design"], bandPass));
                    // Only the largest deviation is kept, so a wrong ladder gives one failure for
                    // the sweep and not one for each of its 601 points.
                    worst = std::max(worst, static_cast<double>(std::fabs(nested::transferDb(ladder, f) - expected)));
                }
                EXPECT_LT(worst, kToleranceDb);
            }
        }
    }
}

// A scratch directory of the test's own, removed afterwards.
// The netlist's own bench and sweep through ngspice; the output quantity in
// dB at every swept frequency, at full precision.
std::vector<std::pair<double, double>> simulate(const std::string& netlist, const std::string& name) {
    std::vector<std::pair<double, double>> points;
    // The magnitude of the output becomes 20 log10 of itself. An output of exactly 0 gives minus
    // infinity, which still passes the test's check against kNullDb.
    for (const ngspice::SimulatedPoint& p : ngspice::simulate(netlist, name))
        points.emplace_back(p.hz, 20 * std::log10(std::abs(p.output)));
    return points;
}

TEST(BandDesign, NgspiceSimulatesTheLowPassResponseAtTheTransformedFrequency) {
    // Numbered from 1 as the --variant option expects, hence the "variant - 1" when indexing the
    // json array.
    int variant = 1;
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const json lowPass = designJson(joined(family.args, {"--lowpass", "--fc", "1M"}));
        for (const Args& band : {kPassBand, kStopBand}) {
            const bool bandPass = band[0] == "--bandpass";
            SCOPED_TRACE(band[0] + " variant " + std::to_string(variant));
            const json j = designJson(joined(family.args, band));
            // The netlist comes from a second run with the same options. The json run supplies the
            // centre and width needed to map the simulated frequencies.
            const command::Result netlist =
                design(joined(joined(family.args, band), {"--format", "spice", "--variant", std::to_string(variant)}));
            ASSERT_EQ(netlist.status, 0) << netlist.err;
            const auto points = simulate(netlist.out, family.name);
            // Without a minimum count an empty simulation would leave worst at 0 and pass.
            ASSERT_GE(points.size(), 400u);
            const nested::Ladder reference = nested::ladderOfJson(lowPass["variants"][variant - 1]);
            double worst = 0;
            for (const auto& [f, db] : points) {
                const double expected = nested::transferDb(reference, lowPassFrequency(f, j["design"], bandPass));
                // The band-stop's centre is a true zero; there both are at the floor of their arithmetic.
                if (expected < kNullDb) {
                    EXPECT_LT(db, kNullDb) << f;
                    // At such depths the difference in dB is only rounding noise, so the point
                    // must not reach worst.
                    continue;
                }
                worst = std::max(worst, std::fabs(db - expected));
            }
            EXPECT_LT(worst, kToleranceDb);
            // Swaps 1 and 2, so one variant is simulated per band. With two bands per family, the
            // band-pass runs use variant 1 and the band-stop runs variant 2.
            variant = 3 - variant;
        }
    }
}

// Between equal resistors the transducer gain at a ripple edge is -ripple
// dB and at a 3 dB edge -3.0103 dB; f1 and f2 are those edges, the centre
// their geometric mean.
TEST(BandDesign, BandEdgesAreTheEdgesTheOptionsName) {
    // edgeDb is the transducer gain expected at f1 and at f2 alike, in both variants.
    struct Case {
        Args args;
        double edgeDb;
    };
    const std::vector<Case> cases = {
        {{"-n", "4"}, -10 * std::log10(2.0)},
        {{"-n", "5", "--ripple", "0.5"}, -0.5},
        {{"-n", "5", "--ripple", "0.5", "--edge", "3db"}, -10 * std::log10(2.0)},
        {{"-n", "3", "--ripple", "2", "--edge", "3db"}, -10 * std::log10(2.0)},
    };
    for (const Case& c : cases) {
        // The third band is narrow and given by its edges: 10 kHz to 11 kHz has a width of 1 kHz
        // and a centre of sqrt(1.1e8), about 10488 Hz.
        for (const Args& band : {kPassBand, kStopBand, Args{"--bandstop", "--f1", "10k", "--f2", "11k"}}) {
            SCOPED_TRACE(joined(c.args, band)[1] + " " + band[0] + " " + band[2]);
            const json j = designJson(joined(joined(c.args, {"--rs", "50", "--rl", "50"}), band));
            const json& d = j["design"];
            const double f1 = d["f1"], f2 = d["f2"], f0 = d["f0"], bw = d["bw"];
            // Holds whichever pair of options gave the band, so it also checks the pair that the
            // program had to derive.
            EXPECT_NEAR(f1 * f2 / (f0 * f0), 1, 1e-12);
            EXPECT_NEAR((f2 - f1) / bw, 1, 1e-12);
            if (band[1] == "--f1") {
                // Cuts off the unit letter and scales by it: "800k" becomes 800 * 1e3. Only k and
                // M are understood here, so a band with another suffix would need more. The
                // comparison is exact.
                EXPECT_EQ(f1, std::stod(band[2].substr(0, band[2].size() - 1)) * (band[2].back() == 'M' ? 1e6 : 1e3));
            } else {
                EXPECT_EQ(f0, 2e6);
                EXPECT_EQ(bw, 7e5);
            }
            for (int v = 0; v < 2; ++v) {
                const nested::Ladder l = nested::ladderOfJson(j["variants"][v]);
                // The ladder's own figure is |V2/E|, at most 1/2 between equal resistors, or -6.02
                // dB. Adding 20 log10 2 makes full transfer 0 dB, so an edge at -9.03 dB reads as
                // -3.01.
                for (double edge : {f1, f2}) {
                    // 4 RS/RL |V2/E|^2 with RS = RL.
                    const double gainDb = nested::transferDb(l, edge) + 20 * std::log10(2.0);
                    EXPECT_NEAR(gainDb, c.edgeDb, 1e-4) << "variant " << v + 1 << " at " << edge;
                }
            }
        }
    }
}

// The parts of a json variant in the order the arms hold them: the arm's
// position with the part's path ("3.1"), its kind and value.
struct Part {
    // Left empty for parts read back from the listing, which are matched by their order instead.
    std::string position;
    std::string kind;
    double value;
};

// Walks depth first. A node without "combination" is a single part; otherwise each child extends
// the path, counted from 1. A combination at "3" yields "3.1" and "3.2", and if the latter is
// itself a combination, "3.2.1" and so on.
void collectParts(const json& n, const std::string& position, std::vector<Part>& parts) {
    if (!n.contains("combination")) {
        parts.push_back({position, n["kind"], n["value"]});
        return;
    }
    for (size_t i = 0; i < n["parts"].size(); ++i)
        collectParts(n["parts"][i], position + "." + std::to_string(i + 1), parts);
}

// The order produced here is the order in which the csv rows and the listing's values are
// expected.
std::vector<Part> jsonParts(const json& variant) {
    std::vector<Part> parts;
    for (size_t i = 0; i < variant["elements"].size(); ++i)
        collectParts(variant["elements"][i], std::to_string(i + 1), parts);
    return parts;
}

TEST(BandDesign, EveryFormatCarriesEveryPart) {
    for (const Args& band : {kPassBand, kStopBand}) {
        SCOPED_TRACE(band[0]);
        const Args args = joined({"-n", "5", "--ripple", "1", "--rs", "50", "--rl", "120"}, band);
        const json j = designJson(args);
        const command::Result csv = design(joined(args, {"--format", "csv"}));
        const command::Result text = design(args);
        ASSERT_EQ(csv.status, 0);
        ASSERT_EQ(text.status, 0);
        // Opened once for both variants, like the listing below: variant 2 reads on from where
        // variant 1 stopped, so neither loop may take more lines than its own.
        std::istringstream csvRows(csv.out);
        std::string row;
        // Drops the heading row.
        std::getline(csvRows, row);
        // The listing's arm lines: " 1 series  L= 1.2703E-05 + C= 9.9704E-10".
        const std::regex armLine("^ ?(\\d+) (series|shunt )  (.*)$");
        // Finds each part within an arm's text, so "L= 1.2703E-05 + C= 9.9704E-10" gives two
        // matches. The optional blank stands where a minus sign could.
        const std::regex value("([LC])= ?(-?[0-9.]+E[-+][0-9]+)");
        std::istringstream listing(text.out);
        std::string line;
        for (int v = 1; v <= 2; ++v) {
            SCOPED_TRACE("variant " + std::to_string(v));
            const std::vector<Part> parts = jsonParts(j["variants"][v - 1]);
            // Five arms of two parts each give 10. The bound also keeps the loops below from
            // passing with nothing to compare.
            ASSERT_GE(parts.size(), 10u);
            // csv: one row per part with the same position, kind and value.
            for (const Part& p : parts) {
                ASSERT_TRUE(std::getline(csvRows, row));
                std::vector<std::string> f;
                // getline has already taken the newline; one more character is cut from the end
                // before splitting, or it would stay attached to the value.
                std::istringstream fields(row.substr(0, row.size() - 1));
                for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
                ASSERT_EQ(f.size(), 6u) << row;
                EXPECT_EQ(f[0], std::to_string(v));
                EXPECT_EQ(f[1], p.position);
                EXPECT_EQ(f[3], p.kind);
                // Exact equality: the csv text must carry enough digits to read back as the same
                // double as the json.
                EXPECT_EQ(std::stod(f[5]), p.value) << row;
            }
            // SPICE: the subcircuit of the variant names each part by position and path.
            const command::Result spice = design(joined(args, {"--format", "spice", "--variant", std::to_string(v)}));
            ASSERT_EQ(spice.status, 0);
            std::map<std::string, double> netlist;
            const std::string subckt = ".subckt lcladder_v" + std::to_string(v);
            // Cut down to this variant's subcircuit, so that parts elsewhere in the netlist are
            // not counted. If the heading is missing, find returns npos and substr throws.
            const std::string body = spice.out.substr(spice.out.find(subckt));
            std::istringstream lines(body.substr(0, body.find(".ends")));
            for (std::string l; std::getline(lines, l);) {
                std::istringstream words(l);
                std::string name, a, b, number;
                // A part line is a name, two nodes and a value. The first letter picks out
                // inductors and capacitors and passes over other lines such as .subckt.
                if (words >> name >> a >> b >> number && (name[0] == 'L' || name[0] == 'C'))
                    netlist[name] = std::stod(number);
            }
            // Catches extra parts, and also repeated names, since these would share one map entry
            // and leave the count short.
            EXPECT_EQ(netlist.size(), parts.size());
            for (const Part& p : parts) {
                std::string name = p.kind + p.position;
                // The netlist uses underscores where the path has points: an L at "3.1" is L3_1.
                std::replace(name.begin(), name.end(), '.', '_');
                // Must come before the lookup, because operator[] would insert a missing name with
                // the value 0.
                ASSERT_TRUE(netlist.count(name)) << name;
                EXPECT_EQ(netlist[name], p.value) << name;
            }
            // The listing: every value of every arm, in order, to its five digits.
            std::vector<Part> listed;
            const json& elements = j["variants"][v - 1]["elements"];
            // The count is tested before reading, so once this variant is complete no line is
            // taken from the next one.
            while (listed.size() < parts.size() && std::getline(listing, line)) {
                std::smatch arm;
                if (!std::regex_match(line, arm, armLine)) continue;
                // Arms are listed from 1. A listed 0 would wrap to a huge index and be stopped by
                // the check that follows.
                const size_t index = std::stoul(arm[1]) - 1;
                ASSERT_LT(index, elements.size());
                std::string placement = arm[2];
                // Five letters are enough to tell "serie" from "shunt", and they leave out the
                // blank that pads "shunt " in the listing.
                EXPECT_EQ(placement.substr(0, 5), elements[index]["placement"].get<std::string>().substr(0, 5));
                // A named copy, because the regex iterators point into it for the whole loop.
                const std::string values = arm[3];
                for (std::sregex_iterator it(values.begin(), values.end(), value), end; it != end; ++it)
                    listed.push_back({"", (*it)[1], std::stod((*it)[2])});
            }
            ASSERT_EQ(listed.size(), parts.size());
            for (size_t i = 0; i < parts.size(); ++i) {
                EXPECT_EQ(listed[i].kind, parts[i].kind);
                // Five significant digits leave at most half a unit in the fourth decimal of the
                // mantissa, 0.00005. That is worst relative to a mantissa of 1, hence 5e-5.
                EXPECT_NEAR(listed[i].value / parts[i].value, 1, 5e-5) << parts[i].position;
            }
        }
    }
}

// The listing's spread of part values: largest over smallest of each kind,
// with a note past 1,000.
TEST(BandDesign, ListingShowsTheSpreadOfPartValues) {
    struct Case {
        Args band;
        bool note;
    };
    // The spread grows with (f0/bw)^2, as series and shunt arms scale in opposite directions with
    // the width. For 1 MHz to 2 MHz that factor is 2; for 10 kHz around 1 MHz it is 10^4, well
    // past the note's limit.
    const std::vector<Case> cases = {
        {{"--bandpass", "--f1", "1M", "--f2", "2M"}, false},
        {{"--bandpass", "--f0", "1M", "--bw", "10k"}, true},
        {{"--bandstop", "--f0", "1M", "--bw", "10k"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band[0] + " " + c.band[4]);
        const Args args = joined({"-n", "3", "--rs", "50", "--rl", "50"}, c.band);
        const json j = designJson(args);
        const command::Result text = design(args);
        ASSERT_EQ(text.status, 0);
        const std::regex spread("([LC]) largest/smallest= ([0-9.]+E[-+][0-9]+)");
        std::vector<double> listed;
        for (std::sregex_iterator it(text.out.begin(), text.out.end(), spread), end; it != end; ++it)
            listed.push_back(std::stod((*it)[2]));
        ASSERT_EQ(listed.size(), 4u); // L and C of both variants
        for (int v = 0; v < 2; ++v) {
            std::map<std::string, std::pair<double, double>> range;
            for (const Part& p : jsonParts(j["variants"][v])) {
                // The first part of a kind sets both ends of its range; try_emplace leaves an
                // existing range alone, and the next line widens it.
                auto [it, fresh] = range.try_emplace(p.kind, p.value, p.value);
                it->second = {std::min(it->second.first, p.value), std::max(it->second.second, p.value)};
            }
            // The listing gives L then C for each variant, so variant 1 is at indices 0 and 1 and
            // variant 2 at 2 and 3.
            EXPECT_NEAR(listed[2 * v] / (range["L"].second / range["L"].first), 1, 5e-5);
            EXPECT_NEAR(listed[2 * v + 1] / (range["C"].second / range["C"].first), 1, 5e-5);
        }
        // Checked both ways: the note must appear for the narrow bands and must be absent for the
        // wide one.
        EXPECT_EQ(text.out.find("more than 1,000 times") != std::string::npos, c.note);
    }
}

TEST(BandDesign, BadBandsAreRefused) {
    // Complete and valid in itself, so that a refusal can only come from the band options added to
    // it.
    const Args base{"-n", "3", "--rs", "50", "--rl", "50"};
    struct Case {
        Args args;
        std::string message;
    };
    // Three cases fall just under the width limit of 1e-6: 0.9 Hz at 1 MHz is 9e-7, 0.5 Hz is
    // 5e-7, and 1 kHz at 10 GHz is 1e-7.
    const std::vector<Case> cases = {
        {{"--bandpass", "--f1", "2M", "--f2", "1M"}, "f1 must be below f2"},
        {{"--bandstop", "--f1", "1M", "--f2", "1M"}, "f1 must be below f2"},
        {{"--bandpass", "--f1", "0", "--f2", "1M"}, "f1 must not be 0"},
        {{"--bandpass", "--f1", "-1k", "--f2", "1M"}, "f1 must be above 0"},
        {{"--bandpass", "--f1", "1k", "--f2", "-1M"}, "f2 must be above 0"},
        {{"--bandpass", "--f0", "0", "--bw", "1k"}, "f0 must not be 0"},
        {{"--bandstop", "--f0", "-1M", "--bw", "1k"}, "f0 must be above 0"},
        {{"--bandpass", "--f0", "1M", "--bw", "0"}, "bw must not be 0"},
        {{"--bandpass", "--f0", "1M", "--bw", "-10k"}, "bw must be above 0"},
        {{"--bandpass", "--f0", "1M", "--bw", "0.9"}, "narrower than 1e-6 of its centre"},
        {{"--bandpass", "--f1", "1M", "--f2", "1000000.5"}, "narrower than 1e-6 of its centre"},
        {{"--bandstop", "--f0", "10G", "--bw", "1k"}, "narrower than 1e-6 of its centre"},
        {{"--bandpass", "--f1", "1x", "--f2", "2M"}, "malformed number for --f1: '1x'"},
        {{"--bandpass", "--fc", "1M"}, "--fc is for low- and high-pass"},
        {{"--bandstop", "--fc", "1M", "--f1", "1M", "--f2", "2M"}, "--fc is for low- and high-pass"},
        {{"--lowpass", "--fc", "1M", "--f1", "1M"}, "--f1, --f2, --f0 and --bw are for band-pass and band-stop"},
        {{"--highpass", "--fc", "1M", "--bw", "1k"}, "--f1, --f2, --f0 and --bw are for band-pass and band-stop"},
        {{"--fc", "1M", "--f0", "1M"}, "--f1, --f2, --f0 and --bw are for band-pass and band-stop"},
        {{"--lowpass"}, "--fc is required"},
        {{"--bandpass"}, "a band needs --f1 and --f2, or --f0 and --bw"},
        {{"--bandpass", "--f1", "1M"}, "needs both --f1 and --f2"},
        {{"--bandstop", "--bw", "1M"}, "needs both --f0 and --bw"},
        {{"--bandpass", "--f1", "1M", "--f2", "2M", "--bw", "1M"}, "not both"},
        {{"--bandpass", "--bandstop", "--f1", "1M", "--f2", "2M"}, "--bandpass excludes --bandstop"},
        {{"--highpass", "--bandpass", "--f1", "1M", "--f2", "2M"}, "excludes"},
    };
    for (const Case& c : cases) {
        const command::Result r = design(joined(base, c.args));
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        // A refusal must leave standard output empty, so nothing that looks like a design reaches
        // a pipe or a file.
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
        // rfind with position 0 can match only at the very start, so this requires the error text
        // to begin with the program's name.
        EXPECT_EQ(r.err.rfind("lcladder", 0), 0u) << shown;
    }
}

} // namespace
