// The response engine against the real ngspice on the exported netlists:
// every family of design, both variants, lossless over a dense sweep and
// with constant-Q parts at single frequencies; and ladders with resonator
// and nested arms, as band designs have them. ngspice's phase slope gives
// the group delay (central differences on a grid fine enough that their
// error stays far below the tolerance).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "analysis/response.h"
#include "design/closed_form_design.h"
#include "export/spice_writer.h"
#include "ladder/frequency_transform.h"
#include "outside_judge.h"

namespace {

using Complex = std::complex<double>;

struct Family {
    const char* name;
    int16_t type;
    int16_t order;
    float rippleDb;
    int16_t bandwidth;
    int16_t termination;
    int16_t side;
    float rs, rl;
};

const Family kFamilies[] = {
    {"butterworth_lowpass_doubly", LowPass, 5, 0, ChebyshevRippleBw, Doubly, Source, 50, 50},
    {"butterworth_highpass_doubly_unequal", HighPass, 6, 0, ChebyshevRippleBw, Doubly, Source, 50, 120},
    {"chebyshev_lowpass_doubly_ripple_edge", LowPass, 7, 0.5f, ChebyshevRippleBw, Doubly, Source, 50, 50},
    {"chebyshev_highpass_doubly_3db_edge", HighPass, 5, 1, Chebyshev3dBBw, Doubly, Source, 75, 50},
    {"chebyshev_lowpass_doubly_replaced_load", LowPass, 6, 0.5f, ChebyshevRippleBw, Doubly, Source, 50, 50},
    {"butterworth_lowpass_singly_source", LowPass, 4, 0, ChebyshevRippleBw, Singly, Source, 50, 0},
    {"chebyshev_highpass_singly_load", HighPass, 5, 0.25f, ChebyshevRippleBw, Singly, Load, 0, 600},
    {"chebyshev_lowpass_singly_3db_edge_12", LowPass, 12, 0.1f, Chebyshev3dBBw, Singly, Source, 50, 0},
};

ladder::Design designOf(const Family& f) {
    DesignAnswers a;
    a.type = f.type;
    a.N = f.order;
    a.Am = f.rippleDb;
    a.bandwidth = f.bandwidth;
    a.termination = f.termination;
    a.side = f.side;
    a.RS = f.rs;
    a.RL = f.rl;
    a.resistance = f.side == Source ? f.rs : f.rl;
    a.Fc = 1e6f;
    return std::get<ladder::Design>(designClosedForm(a));
}

// What ngspice's probe times gives S21 as the engine defines it.
double probeFactor(const ladder::Ladder& l) {
    using K = ladder::End::Kind;
    if (l.source.isResistance() && l.load.isResistance()) return 2 * std::sqrt(l.source.resistance / l.load.resistance);
    if (l.load.kind == K::Short) return l.source.resistance;       // RS I2 / E
    if (l.source.kind == K::IdealCurrent) return 1 / l.load.resistance; // V2 / (RL I1)
    return 1;                                                       // V2 / E
}

std::string probe(const ladder::Ladder& l, const std::string& suffix = "") {
    const std::string v = l.load.kind == ladder::End::Kind::Short ? "i(vload" + suffix + ")" : "v(out" + suffix + ")";
    return "real(" + v + ") imag(" + v + ")";
}

// ngspice's rows of wrdata: frequency, real, frequency, imaginary for each vector pair.
std::vector<std::vector<double>> rows(const std::string& text) {
    std::vector<std::vector<double>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double x; fields >> x;) row.push_back(x);
        if (!row.empty()) out.push_back(row);
    }
    return out;
}

// The netlist as exported, with its .ac and .print lines replaced by a
// control block that writes the probe at full precision.
std::string withControl(const std::string& netlist, const std::string& analysis, const std::string& vectors,
                        const std::string& output) {
    std::istringstream in(netlist);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind(".ac ", 0) == 0 || line.rfind(".print ", 0) == 0) continue;
        if (line == ".end")
            out += ".control\nset numdgt=16\n" + analysis + "\nwrdata " + output + " " + vectors + "\nquit 0\n.endc\n";
        out += line + "\n";
    }
    return out;
}

double lossDb(Complex s21) { return -20 * std::log10(std::abs(s21)); }

// The engine against ngspice over a dense log sweep (`ac dec 10000 ...`)
// of the exported bench of one variant.
void losslessAgainstNgspice(const ladder::Design& d, int variant, const std::string& sweep) {
    ASSERT_TRUE(judge::available("ngspice"));
    judge::ScratchDir dir;
    const ladder::Ladder& l = d.variants[variant - 1];
    const std::string netlist = withControl(exports::designSpice(d, variant), sweep, probe(l), dir.file("out.txt"));
    ASSERT_EQ(judge::run("ngspice -b " + dir.write("bench.cir", netlist) + " >/dev/null 2>&1"), 0);
    const auto data = rows(dir.read("out.txt"));
    ASSERT_GT(data.size(), 20000u);
    std::vector<double> frequencies;
    for (const auto& row : data) frequencies.push_back(row.at(0));
    const auto points = analysis::ladderResponse(l, frequencies);
    const double factor = probeFactor(l);
    double largestDelay = 0;
    for (const auto& p : points) largestDelay = std::max(largestDelay, std::fabs(p.groupDelayS));
    for (size_t i = 1; i + 1 < data.size(); i += 25) {
        const Complex spice(data[i][1] * factor, data[i][3] * factor);
        EXPECT_NEAR(points[i].lossDb, lossDb(spice), 1e-4) << "variant " << variant << " at " << frequencies[i];
        const Complex before(data[i - 1][1], data[i - 1][3]), after(data[i + 1][1], data[i + 1][3]);
        const double turn = std::arg(after / before);
        // Across a transmission zero the phase jumps by pi between two grid
        // points (no delay of these ladders turns a radian in one step), and
        // next to one, 300 dB down, ngspice's own phase has no digits left.
        if (std::fabs(turn) > 1 || std::max(points[i - 1].lossDb, points[i + 1].lossDb) > 300) continue;
        const double delay = -turn / (2 * std::numbers::pi * (frequencies[i + 1] - frequencies[i - 1]));
        EXPECT_NEAR(points[i].groupDelayS, delay, 1e-3 * std::fabs(delay) + 1e-9 * largestDelay)
            << "variant " << variant << " at " << frequencies[i];
    }
}

// Three copies of the bench, each with the loss resistors of its own
// frequency (f - h, f, f + h), since ngspice has no resistor that follows
// wL/Q: each copy is read at its own point of a three-point sweep.
std::string lossyBenches(const std::string& netlist, int variant, const analysis::PartLosses& q, double f, double h) {
    std::istringstream in(netlist);
    std::vector<std::string> subckt, bench;
    const std::string name = "lcladder_v" + std::to_string(variant);
    bool inside = false, benchPart = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ".subckt " + name + " in out") inside = true;
        if (inside) subckt.push_back(line);
        if (line == ".ends " + name) inside = false;
        if (line.rfind("* test bench", 0) == 0) benchPart = true;
        else if (benchPart && !line.empty() && line[0] != '.') bench.push_back(line);
    }
    std::string out = "* lossy benches\n";
    for (int k = 0; k < 3; ++k) {
        const double omega = 2 * std::numbers::pi * (f + (k - 1) * h);
        const std::string tag = "_" + std::to_string(k);
        for (const std::string& line : subckt) {
            std::istringstream fields(line);
            std::vector<std::string> t;
            for (std::string w; fields >> w;) t.push_back(w);
            if (t[0] == ".subckt" || t[0] == ".ends") {
                out += t[0] + " " + name + tag + (t[0] == ".subckt" ? " in out" : "") + "\n";
            } else if (t[0][0] == 'L' && q.inductorQ > 0) {
                char r[64];
                std::snprintf(r, sizeof r, "%.17g", omega * std::stod(t[3]) / q.inductorQ);
                out += t[0] + " " + t[1] + " x" + t[0] + " " + t[3] + "\nR" + t[0] + " x" + t[0] + " " + t[2] + " " +
                       r + "\n";
            } else if (t[0][0] == 'C' && q.capacitorQ > 0) {
                char r[64];
                std::snprintf(r, sizeof r, "%.17g", q.capacitorQ / (omega * std::stod(t[3])));
                out += line + "\nR" + t[0] + " " + t[1] + " " + t[2] + " " + r + "\n";
            } else {
                out += line + "\n";
            }
        }
        for (const std::string& line : bench) {
            std::istringstream fields(line);
            std::string word, rebuilt;
            for (int i = 0; fields >> word; ++i) {
                if (i == 0 || word == "src" || word == "in" || word == "out" || word == "s21" || word == "VLOAD" ||
                    word == name)
                    word += tag;
                rebuilt += (i ? " " : "") + word;
            }
            out += rebuilt + "\n";
        }
    }
    return out;
}

// The engine with constant-Q parts against ngspice at single frequencies.
void lossyAgainstNgspice(const ladder::Design& d, int variant, const std::vector<double>& frequencies) {
    ASSERT_TRUE(judge::available("ngspice"));
    judge::ScratchDir dir;
    const ladder::Ladder& l = d.variants[variant - 1];
    for (const analysis::PartLosses& q : {analysis::PartLosses{50, 50}, analysis::PartLosses{50, 0}}) {
        for (double f : frequencies) {
            const double h = f * 1e-5;
            std::string netlist = lossyBenches(exports::designSpice(d, variant), variant, q, f, h);
            const std::string vectors = probe(l, "_0") + " " + probe(l, "_1") + " " + probe(l, "_2");
            char sweep[96];
            std::snprintf(sweep, sizeof sweep, "ac lin 3 %.17g %.17g", f - h, f + h);
            netlist += ".control\nset numdgt=16\n" + std::string(sweep) + "\nwrdata " + dir.file("out.txt") + " " +
                       vectors + "\nquit 0\n.endc\n.end\n";
            ASSERT_EQ(judge::run("ngspice -b " + dir.write("bench.cir", netlist) + " >/dev/null 2>&1"), 0);
            const auto data = rows(dir.read("out.txt"));
            ASSERT_EQ(data.size(), 3u);
            // Row k, copy c: real at 4c + 1, imaginary at 4c + 3.
            const auto at = [&](int k) { return Complex(data[k][4 * k + 1], data[k][4 * k + 3]); };
            const double fk[] = {data[0][0], data[1][0], data[2][0]};
            const auto p = analysis::ladderResponse(l, {fk[1]}, q).front();
            EXPECT_NEAR(p.lossDb, lossDb(at(1) * probeFactor(l)), 1e-4) << "variant " << variant << " at " << f;
            const double delay = -std::arg(at(2) / at(0)) / (2 * std::numbers::pi * (fk[2] - fk[0]));
            EXPECT_NEAR(p.groupDelayS, delay, 1e-3 * std::fabs(delay)) << "variant " << variant << " at " << f;
        }
    }
}

class SpiceCrossCheck : public testing::TestWithParam<Family> {};

TEST_P(SpiceCrossCheck, LosslessOverTheSweep) {
    const ladder::Design d = designOf(GetParam());
    for (int variant = 1; variant <= 2; ++variant) losslessAgainstNgspice(d, variant, "ac dec 10000 1e5 1e7");
}

TEST_P(SpiceCrossCheck, ConstantQAtSingleFrequencies) {
    const ladder::Design d = designOf(GetParam());
    for (int variant = 1; variant <= 2; ++variant) lossyAgainstNgspice(d, variant, {2e5, 5e5, 9.5e5, 1e6, 1.3e6, 3e6});
}

INSTANTIATE_TEST_SUITE_P(Families, SpiceCrossCheck, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Resonator arms and a combination of combinations: a normalised ladder
// with one elliptic-style arm (a parallel L-C in series), taken to a band-pass
// and a band-stop part by part, as the band designs will be.
TEST(SpiceCombinations, BandLaddersWithNestedArms) {
    using namespace ladder;
    Ladder normalised;
    normalised.source = End::resistor(1);
    normalised.load = End::resistor(1);
    normalised.precision = Precision::Double;
    normalised.arms = {
        {"C1", Placement::Shunt, Network::part(PartKind::Capacitor, 0.9)},
        {"2", Placement::Series,
         Network::combination(Network::Form::Parallel,
                              {Network::part(PartKind::Inductor, 1.2), Network::part(PartKind::Capacitor, 0.15)})},
        {"C3", Placement::Shunt, Network::part(PartKind::Capacitor, 1.6)},
        {"L4", Placement::Series, Network::part(PartKind::Inductor, 1.1)},
        {"C5", Placement::Shunt, Network::part(PartKind::Capacitor, 0.7)},
    };
    for (FilterKind filter : {FilterKind::BandPass, FilterKind::BandStop}) {
        Design d;
        d.summary.filter = filter;
        d.summary.order = 5;
        d.summary.response = "elliptic";
        d.summary.fc = 1e6;
        d.summary.rs = d.summary.rl = 50;
        d.precision = Precision::Double;
        const Ladder l = transformNormalised(normalised, {filter, 0, 1e6, 3e5}, 50);
        bool nested = false;
        for (const Arm& arm : l.arms)
            for (const Network& part : arm.network.parts) nested |= !part.isPart();
        EXPECT_TRUE(nested);
        d.variants = {l, l};
        losslessAgainstNgspice(d, 1, "ac dec 10000 1e5 1e7");
        lossyAgainstNgspice(d, 1, {6e5, 8.5e5, 1e6, 1.15e6, 1.6e6});
    }
}

} // namespace
