// The SPICE netlist judged by the real circuit simulator: for every family
// of design, ngspice in batch mode runs the exported netlist, and its
// response is compared with the response of the same ladder (the values of
// the json output) computed here with chain matrices, and with the ideal
// response at the band edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "command_run.h"
#include "ladder_network.h"

namespace {

using Args = std::vector<std::string>;

struct SimulatedPoint {
    double hz;
    std::complex<double> output; // V(out), or the current of the shorted load
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the netlist as written, with a control block before its .end that
// writes the output at full precision.
std::vector<SimulatedPoint> simulate(const std::string& netlist, const std::string& name) {
    const std::string dir = std::filesystem::temp_directory_path() / ("lcladder-spice-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string data = dir + "/out.txt";
    const bool shorted = netlist.find("VLOAD out 0 0") != std::string::npos;
    std::string deck = netlist;
    const size_t end = deck.rfind(".end\n");
    EXPECT_NE(end, std::string::npos);
    deck.insert(end, ".control\nset wr_singlescale\nset numdgt=15\nrun\nwrdata " + data + " " +
                         (shorted ? "vload#branch" : "v(out)") + "\n.endc\n");
    std::ofstream(dir + "/deck.cir") << deck;
    const std::string command = "ngspice -b " + dir + "/deck.cir > " + dir + "/log.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/log.txt");
    std::vector<SimulatedPoint> points;
    std::istringstream rows(readFile(data));
    double hz, re, im;
    while (rows >> hz >> re >> im) points.push_back({hz, {re, im}});
    std::filesystem::remove_all(dir);
    return points;
}

// The ladder of one variant from the json, for the chain-matrix helper.
chain::Network networkOf(const nlohmann::json& variant) {
    chain::Network net;
    const nlohmann::json& s = variant["source"];
    const nlohmann::json& l = variant["load"];
    net.source = s.contains("resistance") ? s["resistance"].get<long double>()
                                          : (s["ideal"] == "voltage" ? 0 : chain::kInfinite);
    net.load = l.contains("resistance") ? l["resistance"].get<long double>()
                                        : (l["ideal"] == "short" ? 0 : chain::kInfinite);
    for (const nlohmann::json& e : variant["elements"])
        net.elements.push_back({e["placement"] == "series", e["kind"] == "L", e["value"].get<long double>()});
    return net;
}

double db(std::complex<long double> h) { return static_cast<double>(20 * std::log10(std::abs(h))); }

struct Family {
    const char* name;
    Args args;
};

} // namespace

TEST(SpiceExport, NgspiceGivesTheLaddersResponseForEveryFamily) {
    const Family families[] = {
        {"doubly-lowpass-butterworth", {"-n", "5", "--rs", "50", "--rl", "50", "--fc", "1MHz"}},
        {"doubly-lowpass-chebyshev-unequal", {"-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "100", "--fc", "1MHz"}},
        {"doubly-highpass-chebyshev-3db", {"--highpass", "-n", "7", "--ripple", "1", "--edge", "3db", "--rs", "75",
                                           "--rl", "300", "--fc", "10k"}},
        {"doubly-lowpass-replaced-load", {"-n", "4", "--ripple", "1", "--rs", "50", "--rl", "50", "--fc", "2.2MHz"}},
        {"doubly-highpass-butterworth-one", {"--highpass", "-n", "1", "--rs", "600", "--rl", "600", "--fc", "300"}},
        {"doubly-lowpass-one", {"-n", "1", "--rs", "50", "--rl", "25", "--fc", "1M"}},
        {"singly-source-lowpass-chebyshev", {"-n", "6", "--ripple", "0.25", "--rs", "50", "--fc", "5meg"}},
        {"singly-load-highpass-butterworth", {"--highpass", "-n", "4", "--rl", "1k", "--fc", "20k"}},
        {"singly-load-lowpass-chebyshev-3db", {"-n", "5", "--ripple", "2", "--edge", "3db", "--rl", "50", "--fc", "1G"}},
    };
    bool replaced = false;
    for (const Family& f : families) {
        Args json{"design", "--format", "json"};
        json.insert(json.end(), f.args.begin(), f.args.end());
        const command::Result design = command::run(json);
        ASSERT_EQ(design.status, 0) << f.name << design.err;
        const nlohmann::json j = nlohmann::json::parse(design.out);
        replaced = replaced || !j["load_replaced"].is_null();
        const double fc = j["design"]["fc"];
        for (int variant = 1; variant <= 2; ++variant) {
            Args spice{"design", "--format", "spice", "--variant", std::to_string(variant)};
            spice.insert(spice.end(), f.args.begin(), f.args.end());
            const command::Result netlist = command::run(spice);
            ASSERT_EQ(netlist.status, 0) << f.name;
            const std::vector<SimulatedPoint> points = simulate(netlist.out, f.name);
            ASSERT_EQ(points.size(), 201u) << f.name; // two decades either side of Fc, 50 a decade
            EXPECT_NEAR(points.front().hz, fc / 100, fc * 1e-9);
            EXPECT_NEAR(points.back().hz, fc * 100, fc * 1e-6);
            const chain::Network net = networkOf(j["variants"][variant - 1]);
            double worst = 0;
            for (const SimulatedPoint& p : points) {
                const double expected = db(chain::transfer(net, 2 * M_PIl * p.hz));
                const double simulated = 20 * std::log10(std::abs(p.output));
                // Below 200 dB of loss the simulator's arithmetic holds 1e-4 dB.
                if (expected > -200) worst = std::max(worst, std::fabs(simulated - expected));
            }
            EXPECT_LT(worst, 1e-4) << f.name << " variant " << variant;

            // The right filter, not only a consistent one: at Fc the level
            // below the pass band's peak is the ripple (ripple edge), 3.01 dB
            // (Butterworth or 3 dB edge).
            const std::string edge = j["design"]["edge"];
            const double ripple = j["design"]["ripple_db"];
            const double wantLoss = j["design"]["response"] == "butterworth" || edge == "3db" ? 10 * std::log10(2.0) : ripple;
            double peak = -1e300;
            for (const SimulatedPoint& p : points) peak = std::max(peak, 20 * std::log10(std::abs(p.output)));
            const double atFc = db(chain::transfer(net, 2 * M_PIl * fc));
            EXPECT_NEAR(peak - atFc, wantLoss, 0.01) << f.name << " variant " << variant;
        }
    }
    EXPECT_TRUE(replaced); // one family has a load that had to be replaced
}

TEST(SpiceExport, ValuesAreInExponentFormAndNamesCarryTheirPositions) {
    const command::Result netlist =
        command::run({"design", "-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "100", "--fc", "1MHz", "--format", "spice"});
    ASSERT_EQ(netlist.status, 0);
    // The worked design's listing: L 1= 2.3420E-05, C 2= 2.0699E-09,
    // L 3= 1.7430E-05 and C 1= 3.4859E-09, L 2= 1.0349E-05, C 3= 4.6840E-09.
    const struct {
        const char* element; // name and nodes
        double value;
    } expected[] = {
        {".subckt lcladder_v1 in out\nL1 in n1 ", 2.3420e-05}, {"\nC2 n1 0 ", 2.0699e-09},
        {"\nL3 n1 out ", 1.7430e-05}, {".subckt lcladder_v2 in out\nC1 in 0 ", 3.4859e-09},
        {"\nL2 in out ", 1.0349e-05}, {"\nC3 out 0 ", 4.6840e-09},
    };
    for (const auto& e : expected) {
        const size_t at = netlist.out.find(e.element);
        ASSERT_NE(at, std::string::npos) << e.element << "\n" << netlist.out;
        EXPECT_NEAR(std::stod(netlist.out.substr(at + std::string(e.element).size())) / e.value, 1, 5e-5) << e.element;
    }
    std::istringstream lines(netlist.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '*' || line[0] == '.') continue;
        const std::string value = line.substr(line.rfind(' ') + 1);
        // Every element value: digits, point and exponent, no scale suffix.
        if (line[0] == 'L' || line[0] == 'C' || line[0] == 'R') {
            EXPECT_NE(value.find('e'), std::string::npos) << line;
        }
        EXPECT_EQ(value.find_first_of("MmKkUuNnPpGg"), std::string::npos) << line;
    }
}
