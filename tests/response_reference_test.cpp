// Bessel and elliptic ladders against the outside judge: the ideal
// responses of scipy.signal's analog prototypes (besselap normalised to its
// 3 dB point, ellipap, freqs_zpk), computed once per test by one call of
// Debian's python for a table of random designs, compared with the chain
// matrix response of both ladder variants, as low-pass and as high-pass,
// from 0.01 to 100 times the edge.
// Besides: the Bessel group delay against its theory, and the elliptic
// stop band from the stated edge on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ladder/frequency_transform.h"
#include "ladder_response.h"
#include "synthesis/ladder_synthesis.h"

namespace {

using synthesis::Response;
using synthesis::ResponseRequest;
using synthesis::Terminations;

struct Case {
    ResponseRequest request;
    Terminations ends;
    // From the judge:
    double edge = 0, attenuationDb = 0, delayAtDc = 0;
    std::vector<double> db, delay;
};

std::string describe(const Case& c) {
    std::ostringstream s;
    s << (c.request.response == Response::Bessel ? "bessel" : "elliptic") << " N=" << c.request.order;
    if (c.request.response == Response::Elliptic) {
        s << " ripple " << c.request.rippleDb;
        if (c.request.stopEdge) s << " stop " << *c.request.stopEdge;
        if (c.request.attenuationDb) s << " att " << *c.request.attenuationDb;
    }
    if (c.ends.doubly)
        s << " RL/RS " << c.ends.loadRatio;
    else
        s << " singly, resistor at the " << (c.ends.resistorAtSource ? "source" : "load");
    return s.str();
}

std::vector<double> sweep() {
    std::vector<double> w;
    for (int i = 0; i <= 240; ++i) w.push_back(0.01 * std::pow(10.0, i / 60.0));
    return w;
}

// Every Bessel order and two elliptic designs per order, each with random
// parameters and ends.
std::vector<Case> randomCases() {
    std::mt19937 random(1414);
    std::uniform_real_distribution<double> unit(0, 1);
    auto ends = [&]() {
        const int pick = static_cast<int>(unit(random) * 4);
        if (pick == 0) return Terminations{true, 1, true};
        if (pick == 1) return Terminations{true, std::exp(std::log(0.2) + unit(random) * std::log(25.0)), true};
        return Terminations{false, 1, pick == 2};
    };
    std::vector<Case> cases;
    for (int n = 1; n <= 12; ++n) {
        Case c;
        c.request = {Response::Bessel, n, 0, {}, {}, {}};
        c.ends = ends();
        cases.push_back(c);
    }
    for (int n = 2; n <= 12; ++n) {
        for (int twice = 0; twice < 2; ++twice) {
            Case c;
            c.request = {Response::Elliptic, n, std::exp(std::log(0.01) + unit(random) * std::log(100.0)), {}, {}, {}};
            c.ends = ends();
            if (twice == 0)
                c.request.stopEdge = 1.02 + unit(random) * 2;
            else
                c.request.attenuationDb = 15 + unit(random) * 105;
            cases.push_back(c);
        }
    }
    return cases;
}

// One python run for the whole table.
class IdealResponses : public ::testing::Test {
protected:
    static std::vector<Case> cases;
    static std::vector<double> grid;

    static void SetUpTestSuite() {
        grid = sweep();
        cases = randomCases();
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("lcladder-ideal-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        {
            std::ofstream in(dir / "cases.txt");
            in.precision(17);
            in << "grid";
            for (double w : grid) in << ' ' << w;
            in << '\n';
            for (size_t i = 0; i < cases.size(); ++i) {
                const ResponseRequest& s = cases[i].request;
                in << i << (s.response == Response::Bessel ? " bessel " : " elliptic ") << s.order;
                if (s.response == Response::Elliptic) {
                    in << ' ' << s.rippleDb;
                    if (s.stopEdge)
                        in << " stop " << *s.stopEdge;
                    else
                        in << " att " << *s.attenuationDb;
                }
                in << '\n';
            }
        }
        const std::string command = "/usr/bin/python3 " LCLADDER_SOURCE_DIR "/tests/ideal_response.py " +
                                    (dir / "cases.txt").string() + " " + (dir / "ideal.txt").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream out(dir / "ideal.txt");
        for (Case& c : cases) {
            std::string header, values, delays;
            ASSERT_TRUE(std::getline(out, header) && std::getline(out, values) && std::getline(out, delays));
            std::istringstream h(header);
            int id;
            h >> id >> c.edge >> c.attenuationDb >> c.delayAtDc;
            std::istringstream v(values), d(delays);
            double x;
            while (v >> x) c.db.push_back(x);
            while (d >> x) c.delay.push_back(x);
            ASSERT_EQ(c.db.size(), grid.size());
        }
        std::filesystem::remove_all(dir);
    }
};

std::vector<Case> IdealResponses::cases;
std::vector<double> IdealResponses::grid;

TEST_F(IdealResponses, LaddersHaveTheIdealResponse) {
    for (const Case& c : cases) {
        const auto p = synthesis::synthesizePrototype(c.request, c.ends);
        if (c.request.response == Response::Elliptic) {
            EXPECT_NEAR(p.stopEdge, c.edge, 1e-9 * c.edge) << describe(c);
            EXPECT_NEAR(p.attenuationDb, c.attenuationDb, 1e-7) << describe(c);
        } else {
            EXPECT_NEAR(p.delayAtDc, c.delayAtDc, 1e-12 * c.delayAtDc) << describe(c);
        }
        for (const ladder::Ladder* l : {&p.first, &p.second}) {
            double worst = 0;
            for (size_t i = 0; i < grid.size(); ++i)
                worst = std::max(worst,
                                 std::fabs(static_cast<double>(response_check::relativeDb(*l, grid[i])) - c.db[i]));
            EXPECT_LT(worst, 1e-4) << describe(c) << (l == &p.first ? ", first" : ", second") << " variant";
            // The same ladder as a high-pass at 1 kHz and 50 ohms has the
            // response at Fc / w that the low-pass has at w (relative to the
            // first point of the sweep: a high-pass passes no DC).
            ladder::FrequencyPlan plan;
            plan.filter = ladder::FilterKind::HighPass;
            plan.cutoffHz = 1000;
            const ladder::Ladder high = ladder::transformNormalised(*l, plan, 50);
            auto highDb = [&](double w) {
                return 20 * std::log10(std::abs(response_check::transfer(high, 2 * M_PIl * 1000 / w)));
            };
            const long double reference = highDb(grid[0]);
            worst = 0;
            for (size_t i = 0; i < grid.size(); ++i)
                worst = std::max(worst,
                                 std::fabs(static_cast<double>(highDb(grid[i]) - reference) - (c.db[i] - c.db[0])));
            EXPECT_LT(worst, 1e-4) << describe(c) << " as a high-pass";
        }
    }
}

// The delay of the ladder's own phase equals the delay of scipy's poles,
// and follows Thomson's maximally flat law: with t0 the delay at DC,
// t(w) / t0 = 1 - (w t0)^(2N) |H(jw)|^2 / theta_N(0)^2, theta_N(0) = (2N)! / (2^N N!).
TEST_F(IdealResponses, BesselDelayIsMaximallyFlat) {
    for (const Case& c : cases) {
        if (c.request.response != Response::Bessel) continue;
        const int n = c.request.order;
        const auto p = synthesis::synthesizePrototype(c.request, c.ends);
        long double theta0 = 1;
        for (int i = n + 1; i <= 2 * n; ++i) theta0 *= i;
        theta0 /= std::pow(2.0L, n);
        const long double t0 = response_check::groupDelay(p.first, 0);
        EXPECT_NEAR(static_cast<double>(t0), p.delayAtDc, 1e-6 * p.delayAtDc) << describe(c);
        for (size_t i = 0; i < grid.size() && grid[i] <= 3; ++i) {
            const long double w = grid[i];
            for (const ladder::Ladder* l : {&p.first, &p.second}) {
                const long double t = response_check::groupDelay(*l, w);
                EXPECT_NEAR(static_cast<double>(t), c.delay[i], 1e-6 * c.delay[i]) << describe(c) << " w " << w;
                const long double h2 = std::pow(10.0L, response_check::relativeDb(*l, w) / 10);
                const long double theory = 1 - std::pow(w * t0, 2 * n) * h2 / (theta0 * theta0);
                EXPECT_NEAR(static_cast<double>(t / t0), static_cast<double>(theory), 1e-6)
                    << describe(c) << " w " << w;
            }
        }
    }
}

// From the stated edge on, the ladder attenuates at least the stated
// amount (and exactly that at the edge); the pass band stays within the
// ripple and reaches it at 1 rad/s; DC passes whole; far out the
// attenuation grows without bound.
TEST(EllipticLadders, StopBandMeetsTheAttenuationFromTheEdge) {
    for (const Case& c : randomCases()) {
        if (c.request.response != Response::Elliptic) continue;
        const auto p = synthesis::synthesizePrototype(c.request, c.ends);
        if (c.request.stopEdge) {
            EXPECT_DOUBLE_EQ(p.stopEdge, *c.request.stopEdge) << describe(c);
        } else {
            EXPECT_NEAR(p.attenuationDb, *c.request.attenuationDb, 1e-9) << describe(c);
        }
        const ladder::Ladder& l = p.first;
        EXPECT_NEAR(static_cast<double>(-response_check::relativeDb(l, p.stopEdge)), p.attenuationDb, 1e-6)
            << describe(c);
        double least = 1e300;
        for (int i = 0; i <= 4000; ++i) {
            const double w = p.stopEdge * std::pow(1000.0, i / 4000.0);
            least = std::min(least, static_cast<double>(-response_check::relativeDb(l, w)));
        }
        EXPECT_GE(least, p.attenuationDb - 1e-6) << describe(c);
        double high = -1e300, low = 1e300;
        for (int i = 0; i <= 4000; ++i) {
            const double db = static_cast<double>(response_check::relativeDb(l, i / 4000.0));
            high = std::max(high, db);
            low = std::min(low, db);
        }
        EXPECT_LT(high, 1e-9) << describe(c);
        EXPECT_GT(low, -c.request.rippleDb - 1e-9) << describe(c);
        EXPECT_NEAR(static_cast<double>(response_check::relativeDb(l, 1)), -c.request.rippleDb, 1e-9) << describe(c);
        EXPECT_GT(static_cast<double>(-response_check::relativeDb(l, 1e4 * p.stopEdge)), p.attenuationDb + 40)
            << describe(c);
    }
}

} // namespace
