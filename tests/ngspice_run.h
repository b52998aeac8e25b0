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

// The named AC vectors of a run, one row a frequency.
struct SimulatedRows {
    std::vector<double> hz;
    std::vector<std::vector<std::complex<double>>> values; // values[row][vector]
};

// Runs the netlist with a control block before its .end that writes the
// vectors at full precision; a non-empty sweep replaces the netlist's .ac line.
inline SimulatedRows simulateVectors(const std::string& netlist, const std::string& name,
                                     const std::vector<std::string>& vectors, const std::string& sweep = "") {
    // The name goes into paths that ngspice's own commands read: letters and digits only.
    std::string safe = name;
    for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    const std::string dir = std::filesystem::temp_directory_path() / ("lcladder-spice-" + safe + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string data = dir + "/out.txt";
    std::string deck = netlist;
    if (!sweep.empty()) {
        const size_t ac = deck.find(".ac ");
        EXPECT_NE(ac, std::string::npos);
        if (ac != std::string::npos) deck.replace(ac, deck.find('\n', ac) - ac, sweep);
    }
    const size_t end = deck.rfind(".end\n");
    EXPECT_NE(end, std::string::npos);
    std::string written;
    for (const std::string& v : vectors) written += " " + v;
    deck.insert(end, ".control\nset wr_singlescale\nset numdgt=15\nrun\nwrdata " + data + written + "\n.endc\n");
    std::ofstream(dir + "/deck.cir") << deck;
    const std::string command = "ngspice -b " + dir + "/deck.cir > " + dir + "/log.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/log.txt");
    SimulatedRows rows;
    std::istringstream text(readFile(data));
    for (double hz; text >> hz;) {
        std::vector<std::complex<double>> row;
        double re, im;
        for (size_t i = 0; i < vectors.size() && text >> re >> im; ++i) row.emplace_back(re, im);
        if (row.size() != vectors.size()) break;
        rows.hz.push_back(hz);
        rows.values.push_back(std::move(row));
    }
    std::filesystem::remove_all(dir);
    return rows;
}

// The output of the netlist as written: V(out), or the current of a shorted load.
inline std::vector<SimulatedPoint> simulate(const std::string& netlist, const std::string& name) {
    const bool shorted = netlist.find("VLOAD out 0 0") != std::string::npos;
    const SimulatedRows rows = simulateVectors(netlist, name, {shorted ? "vload#branch" : "v(out)"});
    std::vector<SimulatedPoint> points;
    for (size_t i = 0; i < rows.hz.size(); ++i) points.push_back({rows.hz[i], rows.values[i][0]});
    return points;
}

} // namespace ngspice
