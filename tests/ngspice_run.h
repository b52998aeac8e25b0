// Test helper: runs an exported SPICE netlist in ngspice's batch mode and
// reads back its AC output (V(out), or the current of a shorted load) at
// full precision.
#pragma once

#include <cctype>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace ngspice {

struct SimulatedPoint {
    double hz;
    std::complex<double> output; // V(out), or the current of the shorted load
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the netlist as written, with a control block before its .end that
// writes the output at full precision.
inline std::vector<SimulatedPoint> simulate(const std::string& netlist, const std::string& name) {
    // The name goes into paths that ngspice's own commands read: letters and digits only.
    std::string safe = name;
    for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    const std::string dir = std::filesystem::temp_directory_path() / ("lcladder-spice-" + safe + "-" + std::to_string(getpid()));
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

} // namespace ngspice
