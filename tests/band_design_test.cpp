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

namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

constexpr double kToleranceDb = 1e-4;
constexpr double kLowPassFc = 1e6;
// Below this, a response is a zero computed in double.
constexpr double kNullDb = -300;

command::Result design(const Args& args) {
    Args all{LCLADDER_BINARY, "design"};
    all.insert(all.end(), args.begin(), args.end());
    return command::run(all);
}

json designJson(Args args) {
    args.insert(args.end(), {"--format", "json"});
    const command::Result r = design(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

Args joined(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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
const Args kStopBand{"--bandstop", "--f0", "2M", "--bw", "700k"};

// Where a band frequency lands on the low-pass design's frequency axis.
double lowPassFrequency(double f, const json& band, bool bandPass) {
    const double f0 = band["f0"].get<double>();
    const double bw = band["bw"].get<double>();
    const double x = std::fabs((f / f0 - f0 / f) * f0 / bw);
    return (bandPass ? x : 1 / x) * kLowPassFc;
}

// Frequencies from a twentieth of the centre to twenty times it, never the centre itself.
std::vector<double> sweep(double f0) {
    std::vector<double> f;
    for (int i = 0; i <= 600; ++i) f.push_back(f0 * std::pow(400.0, i / 600.0 - 0.5) * (1 + 1e-7));
    return f;
}

TEST(BandDesign, ResponseIsTheLowPassResponseAtTheTransformedFrequency) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const json lowPass = designJson(joined(family.args, {"--lowpass", "--fc", "1M"}));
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
                    worst = std::max(worst, static_cast<double>(std::fabs(nested::transferDb(ladder, f) - expected)));
                }
                EXPECT_LT(worst, kToleranceDb);
            }
        }
    }
}

// A scratch directory of the test's own, removed afterwards.
struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        char name[] = "/tmp/lcladder_band_XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchDirectory() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// The netlist's own bench and sweep through ngspice; the output quantity in
// dB at every swept frequency, at full precision.
std::vector<std::pair<double, double>> simulate(std::string netlist, const std::string& dir) {
    const bool shorted = netlist.find("VLOAD out 0 0") != std::string::npos;
    const std::string data = dir + "/response.txt";
    const std::string control = ".control\nset wr_singlescale\nset numdgt=15\nrun\nwrdata " + data + " " +
                                (shorted ? "db(i(vload))" : "vdb(out)") + "\nquit 0\n.endc\n.end\n";
    netlist = std::regex_replace(netlist, std::regex("\\.end\n$"), control);
    std::ofstream(dir + "/bench.cir") << netlist;
    const command::Result r = command::run({"/usr/bin/ngspice", "-b", dir + "/bench.cir"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::pair<double, double>> points;
    std::ifstream in(data);
    double f, db;
    while (in >> f >> db) points.emplace_back(f, db);
    return points;
}

TEST(BandDesign, NgspiceSimulatesTheLowPassResponseAtTheTransformedFrequency) {
    ScratchDirectory dir;
    int variant = 1;
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const json lowPass = designJson(joined(family.args, {"--lowpass", "--fc", "1M"}));
        for (const Args& band : {kPassBand, kStopBand}) {
            const bool bandPass = band[0] == "--bandpass";
            SCOPED_TRACE(band[0] + " variant " + std::to_string(variant));
            const json j = designJson(joined(family.args, band));
            const command::Result netlist =
                design(joined(joined(family.args, band), {"--format", "spice", "--variant", std::to_string(variant)}));
            ASSERT_EQ(netlist.status, 0) << netlist.err;
            const auto points = simulate(netlist.out, dir.path);
            ASSERT_GE(points.size(), 400u);
            const nested::Ladder reference = nested::ladderOfJson(lowPass["variants"][variant - 1]);
            double worst = 0;
            for (const auto& [f, db] : points) {
                const double expected = nested::transferDb(reference, lowPassFrequency(f, j["design"], bandPass));
                // The band-stop's centre is a true zero; there both are at the floor of their arithmetic.
                if (expected < kNullDb) {
                    EXPECT_LT(db, kNullDb) << f;
                    continue;
                }
                worst = std::max(worst, std::fabs(db - expected));
            }
            EXPECT_LT(worst, kToleranceDb);
            variant = 3 - variant;
        }
    }
}

} // namespace
