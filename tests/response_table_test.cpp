// The response table's values: the columns it is written from equal the
// full response bit for bit (the real-arithmetic path for lossless ladders
// of one-part arms changes no value), agree with a chain product in long
// double written here from first principles, and the written rows carry
// them in their columns for every variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>

#include "analysis/response.h"
#include "analysis/sweep.h"
#include "design/closed_form_design.h"
#include "export/response_writer.h"
#include "ladder/frequency_transform.h"
#include "ladder_response.h"

using namespace analysis;
using ladder::End;
using ladder::FilterKind;
using ladder::Network;
using ladder::PartKind;

namespace {

struct LadderCase {
    std::string name;
    ladder::Ladder ladder;
    double fcHz;
};

// A normalised ladder of order n (Butterworth g values), with a resonator
// (a capacitor across the second inductor: a transmission zero) if asked.
ladder::Ladder normalised(int n, bool zero, End source, End load) {
    ladder::Ladder l;
    l.precision = ladder::Precision::Double;
    l.source = source;
    l.load = load;
    for (int k = 1; k <= n; ++k) {
        const bool series = k % 2 == 1;
        const double g = 2 * std::sin((2 * k - 1) * std::numbers::pi / (2 * n));
        Network part = Network::part(series ? PartKind::Inductor : PartKind::Capacitor, g);
        if (zero && k == 3)
            part = Network::combination(Network::Form::Parallel, {part, Network::part(PartKind::Capacitor, 0.12)});
        l.arms.push_back({"", series ? ladder::Placement::Series : ladder::Placement::Shunt, part});
    }
    return l;
}

std::vector<LadderCase> ladderCases() {
    const End r1 = End::resistor(1), r15 = End::resistor(1.5);
    const End open = End::ideal(End::Kind::Open), voltage = End::ideal(End::Kind::IdealVoltage);
    struct Shape {
        const char* name;
        ladder::Ladder normalised;
    };
    const Shape shapes[] = {
        {"order 12, equal ends", normalised(12, false, r1, r1)},
        {"order 7, unequal ends", normalised(7, false, r1, r15)},
        {"order 5, open load", normalised(5, false, r1, open)},
        {"order 4, voltage source", normalised(4, false, voltage, r1)},
        {"order 7 with a transmission zero", normalised(7, true, r1, r1)},
    };
    std::vector<LadderCase> cases;
    for (const Shape& s : shapes) {
        for (FilterKind filter : {FilterKind::LowPass, FilterKind::HighPass, FilterKind::BandPass, FilterKind::BandStop}) {
            ladder::FrequencyPlan plan;
            plan.filter = filter;
            plan.cutoffHz = 1e6;
            plan.centreHz = 1e6;
            plan.widthHz = 3e5;
            cases.push_back({std::string(s.name) + ", filter " + std::to_string(static_cast<int>(filter)),
                             ladder::transformNormalised(s.normalised, plan, 50), 1e6});
        }
    }
    return cases;
}

std::vector<ResponseColumns> columnsOf(const ladder::Ladder& l, const std::vector<double>& hz, const PartLosses& q) {
    std::vector<ResponseColumns> out(hz.size());
    responseColumns(l, hz.data(), hz.size(), q, out.data());
    return out;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 0 Hz, a sweep of 0.01 to 100 Fc, some frequencies exactly at a part's
// resonance, and the ends of a double's range.
std::vector<double> testFrequencies(double fc) {
    std::vector<double> hz = sweepFrequencies(0.01 * fc, 100 * fc, 1001, false);
    for (double f : {0.0, 1e-300, fc, 1e300, -fc, 5e-324}) hz.push_back(f);
    return hz;
}

} // namespace

TEST(ResponseColumns, EqualTheFullResponseBitForBit) {
    for (const LadderCase& c : ladderCases()) {
        for (const PartLosses& q : {PartLosses{}, PartLosses{50, 200}}) {
            const std::vector<double> hz = testFrequencies(c.fcHz);
            const std::vector<ResponseColumns> fast = columnsOf(c.ladder, hz, q);
            const std::vector<ResponsePoint> full = ladderResponse(c.ladder, hz, q);
            for (size_t i = 0; i < hz.size(); ++i) {
                // Zeros of either sign print the same; every other value is the same double.
                const auto same = [](double a, double b) { return sameBits(a + 0.0, b + 0.0); };
                ASSERT_TRUE(same(fast[i].lossDb, full[i].lossDb) && same(fast[i].returnLossDb, full[i].returnLossDb) &&
                            same(fast[i].phaseDeg, full[i].phaseDeg) && same(fast[i].groupDelayS, full[i].groupDelayS))
                    << c.name << ", Q " << q.inductorQ << ", " << hz[i] << " Hz: " << fast[i].lossDb << " "
                    << full[i].lossDb << ", " << fast[i].returnLossDb << " " << full[i].returnLossDb << ", "
                    << fast[i].phaseDeg << " " << full[i].phaseDeg << ", " << fast[i].groupDelayS << " "
                    << full[i].groupDelayS;
            }
        }
    }
}

// Between two resistors the columns are those of S21 = 2 sqrt(RS/RL) V2/E
// and S11, here from the long-double chain product of the test helper.
TEST(ResponseColumns, AgreeWithAChainProductFromFirstPrinciples) {
    for (const LadderCase& c : ladderCases()) {
        if (!c.ladder.source.isResistance() || !c.ladder.load.isResistance()) continue;
        for (const PartLosses& q : {PartLosses{}, PartLosses{50, 200}}) {
            const std::vector<double> hz = sweepFrequencies(0.01 * c.fcHz, 100 * c.fcHz, 401, false);
            const std::vector<ResponseColumns> got = columnsOf(c.ladder, hz, q);
            const long double rs = c.ladder.source.resistance, rl = c.ladder.load.resistance;
            for (size_t i = 0; i < hz.size(); ++i) {
                SCOPED_TRACE(c.name + ", Q " + std::to_string(q.inductorQ) + ", " + std::to_string(hz[i]) + " Hz");
                const long double omega = 2 * std::numbers::pi_v<long double> * hz[i];
                const response_check::Quality quality{q.inductorQ, q.capacitorQ};
                const response_check::Complex s21 =
                    2 * std::sqrt(rs / rl) * response_check::transfer(c.ladder, omega, quality);
                const long double loss = -20 * std::log10(std::abs(s21));
                if (loss > 250) continue; // beyond what a double's chain product resolves to 1e-9 dB
                EXPECT_NEAR(got[i].lossDb, loss, 1e-9);
                const long double returnLoss = -20 * std::log10(std::abs(response_check::reflection(c.ladder, omega, quality)));
                // A reflection below 1e-5 is within a few hundred roundings of zero.
                if (returnLoss < 100) {
                    EXPECT_NEAR(got[i].returnLossDb, returnLoss, 1e-9);
                }
                const long double phase = std::arg(s21) * 180 / std::numbers::pi_v<long double>;
                EXPECT_NEAR(std::remainder(got[i].phaseDeg - static_cast<double>(phase), 360.0), 0, 1e-9);
                if (q.inductorQ == 0) {
                    const long double h = omega * 1e-7L;
                    const long double delay =
                        -std::arg(response_check::transfer(c.ladder, omega + h) / response_check::transfer(c.ladder, omega - h)) /
                        (2 * h);
                    EXPECT_NEAR(got[i].groupDelayS, delay, 1e-6 * std::fabs(delay) + 1e-18);
                }
            }
        }
    }
}

// The written table: every row's frequency and the columns of both
// variants, read back, within the printed digits of the values above.
TEST(ResponseTable, RowsCarryTheColumnsOfEveryVariant) {
    DesignAnswers a;
    a.N = 12;
    a.Am = 0.1f;
    a.RS = 50;
    a.RL = 50;
    a.Fc = 1e6f;
    const ladder::Design d = std::get<ladder::Design>(designClosedForm(a));
    ASSERT_EQ(d.variants.size(), 2u);
    for (int points : {1, 3, 513, 2000}) {
        exports::SweepRequest r;
        r.frequencies = sweepFrequencies(1e5, 1e7, points, false);
        r.figures.filter = FilterKind::LowPass;
        r.figures.fcHz = 1e6;
        std::istringstream in(exports::responseTable(d, r));
        std::vector<std::vector<ResponseColumns>> expected;
        for (const ladder::Ladder& l : d.variants) expected.push_back(columnsOf(l, r.frequencies, {}));
        size_t row = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            ASSERT_LT(row, r.frequencies.size());
            std::istringstream fields(line);
            double f = 0;
            fields >> f;
            EXPECT_NEAR(f, r.frequencies[row], 1e-8 * r.frequencies[row]);
            for (const auto& variant : expected) {
                const ResponseColumns& e = variant[row];
                double loss = 0, returnLoss = 0, phase = 0, delay = 0;
                fields >> loss >> returnLoss >> phase >> delay;
                EXPECT_NEAR(loss, e.lossDb, 0.5e-4 + 1e-12) << line;
                EXPECT_NEAR(returnLoss, e.returnLossDb, 0.5e-4 + 1e-12) << line;
                EXPECT_NEAR(phase, e.phaseDeg, 0.5e-3 + 1e-12) << line;
                EXPECT_NEAR(delay, e.groupDelayS, 0.5e-6 * std::fabs(e.groupDelayS) + 1e-30) << line;
            }
            EXPECT_TRUE(fields.eof() || (fields >> std::ws).eof()) << line;
            ++row;
        }
        EXPECT_EQ(row, r.frequencies.size()) << points << " points";
    }
}
