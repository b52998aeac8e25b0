// A band design's figures give both 3 dB edges and the width between them,
// judged against scipy's analog prototypes transformed to the same band.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"
#include "outside_judge.h"

namespace {

// The 3.01 dB edges of scipy's ideal response: the frequencies either side
// of the band where the loss is 3.01 dB above its pass-band minimum.
constexpr const char* kEdges = R"(
import sys
import numpy as np
from scipy import optimize, signal
kind, n, ripple, f1, f2 = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
w = [2 * np.pi * f1, 2 * np.pi * f2]
btype = 'bandpass' if kind == 'bandpass' else 'bandstop'
b, a = signal.cheby1(n, ripple, w, btype, analog=True) if ripple > 0 else signal.butter(n, w, btype, analog=True)
loss = lambda f: -20 * np.log10(abs(signal.freqs(b, a, [2 * np.pi * f])[1][0]))
f0 = np.sqrt(f1 * f2)
grid = np.geomspace(f1, f2, 4001) if kind == 'bandpass' else np.concatenate([np.geomspace(f0 / 100, f1, 2001), np.geomspace(f2, f0 * 100, 2001)])
level = min(loss(f) for f in grid) + 3.01
g = lambda f: loss(f) - level
# One crossing on each side of the centre (a ripple stays below the level).
low, high = optimize.brentq(g, f0 / 10, f0, xtol=1e-6), optimize.brentq(g, f0, f0 * 10, xtol=1e-6)
print(repr(low), repr(high))
)";

} // namespace

// Each case goes to the design command and to the scipy script, and the figures of every variant
// in the command's JSON are held to the one pair of edges the script prints.
TEST(BandEdges, BothThreeDbEdgesAndTheirWidthMatchTheIdealResponse) {
    const struct {
        const char* kind;
        int order;
        // The numbers stay text so that the command and the script receive the very same digits. A
        // ripple of "0" makes the script take its Butterworth branch.
        const char* ripple;
        const char* f1;
        const char* f2;
    } cases[] = {
        {"bandpass", 3, "0.5", "9000000", "11000000"},
        {"bandpass", 5, "0", "1000", "4000"},
        {"bandstop", 3, "0.1", "9000000", "11000000"},
    };
    const judge::ScratchDir dir;
    // Written once and reused; only the script's arguments change from case to case.
    const std::string script = dir.write("edges.py", kEdges);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.order));
        std::vector<std::string> args{"design", std::string("--") + c.kind, "-n", std::to_string(c.order), "--rs",
                                      "50", "--rl", "50", "--f1", c.f1, "--f2", c.f2, "--format", "json"};
        // The script decides on Butterworth by a ripple of 0, while the command gets no ripple
        // option at all for that case.
        if (std::string(c.ripple) != "0") args.insert(args.end(), {"--ripple", c.ripple});
        const command::Result r = command::run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The shell's redirection replaces the file "ideal" on every pass, so each case reads its
        // own answer.
        ASSERT_EQ(judge::run(std::string(judge::python()) + " " + script + " " + c.kind + " " +
                             std::to_string(c.order) + " " + c.ripple + " " + c.f1 + " " + c.f2 + " >" +
                             dir.file("ideal")),
                  0);
        std::istringstream ideal(dir.read("ideal"));
        // If the script's output holds no number, low stays 0 and the check below stops the test,
        // showing what was printed.
        double low = 0, high = 0;
        ideal >> low >> high;
        ASSERT_GT(low, 0) << dir.read("ideal");
        const nlohmann::json parsed = nlohmann::json::parse(r.out);
        for (const nlohmann::json& v : parsed["variants"]) {
            const nlohmann::json& f = v["figures"];
            // The tolerance is relative: about 9 Hz for an edge near 9 MHz, about 0.001 Hz for one
            // near 1 kHz.
            EXPECT_NEAR(f["f3db_low_hz"].get<double>(), low, low * 1e-6);
            EXPECT_NEAR(f["f3db_high_hz"].get<double>(), high, high * 1e-6);
            // The width takes up the errors of both edges, so its bound is looser. Edges near 9
            // and 11 MHz may be off by about 9 and 11 Hz, and a width of about 2 MHz is allowed
            // about 20 Hz.
            EXPECT_NEAR(f["bw3db_hz"].get<double>(), high - low, (high - low) * 1e-5);
            // The one edge that low- and high-pass designs also have is one of the two.
            const double one = f["f3db_hz"].get<double>();
            // Compared with ==, so this figure must repeat one of the two edges exactly, not
            // merely come close.
            EXPECT_TRUE(one == f["f3db_low_hz"].get<double>() || one == f["f3db_high_hz"].get<double>());
        }
    }
    // A low-pass has one edge and no band keys.
    const command::Result lowPass = command::run({"design", "-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M",
                                                  "--format", "json"});
    const nlohmann::json figures = nlohmann::json::parse(lowPass.out)["variants"][0]["figures"];
    EXPECT_TRUE(figures.contains("f3db_hz"));
    // The || inside EXPECT_FALSE means that neither key may be present.
    EXPECT_FALSE(figures.contains("f3db_low_hz") || figures.contains("bw3db_hz"));
}
