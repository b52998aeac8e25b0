// Coupled-resonator band-pass ladders: random designs of every form, family
// and band checked for positive parts and the resonator value asked for,
// their approximation figures against an outside dense evaluation (a
// Python chain product of the json ladder against the prototype's own
// g-values), the exported netlist in ngspice against the engine, the limit
// of a vanishing band, the spread against the part-by-part transformation,
// standard values and Monte Carlo on them, and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "analysis/approximation.h"
#include "analysis/coupled_refine.h"
#include "analysis/response.h"
#include "cli/design_command.h"
#include "command_run.h"
#include "export/json_writer.h"
#include "export/spice_writer.h"
#include "ladder/coupled_resonators.h"
#include "ngspice_run.h"
#include "outside_judge.h"

namespace {

using ladder::PartKind;

// The order matters: randomCases picks from this list by index, and RefineMeetsTheGoals relies on
// the same indexing to draw one case of each form.
const char* const kTopologies[] = {"top-c", "top-l", "shunt-c", "shunt-l"};

// One set of design answers in plain numbers, which optionsOf turns into option strings. The
// tables fill it by position, so a new or moved field has to be carried into each of them.
struct Case {
    std::string topology;
    int order;
    std::string family; // butterworth, chebyshev-ripple, chebyshev-3db, bessel
    double widthShare;  // bw / f0
    double rs, rl;
    std::string resonator; // "", "l" or "c"
    double resonatorScale; // of the default reactance level
};

// Answers are passed as text, just as a user would type them, so number parsing is exercised too.
// Butterworth sets neither response nor ripple, a Chebyshev family is asked for through its ripple
// alone, and the 3 dB variety adds the edge choice to that ripple.
DesignOptions optionsOf(const Case& c) {
    DesignOptions o;
    o.filter = "bandpass";
    o.order = std::to_string(c.order);
    if (c.family == "bessel") o.response = "bessel";
    if (c.family.rfind("chebyshev", 0) == 0) o.ripple = "0.2";
    if (c.family == "chebyshev-3db") o.edge = "3db";
    o.rs = std::to_string(c.rs);
    o.rl = std::to_string(c.rl);
    o.f0 = "1e8";
    // Six significant digits: a share of 0.005 becomes "500000" and 0.05 becomes "5e+06", so the
    // option has to accept an exponent.
    char bw[32];
    std::snprintf(bw, sizeof bw, "%.6g", c.widthShare * 1e8);
    o.bw = bw;
    o.topology = c.topology;
    // The level is the geometric mean of the two ends, and the default resonator has that
    // reactance at f0. Between 50 and 50 ohms at scale 1 this gives L = 50 / w0 = 7.95775e-08 H or
    // C = 1 / (50 * w0) = 3.1831e-11 F. The scale multiplies the part value itself, so a scale of
    // 2 doubles the reactance of L but halves that of C.
    const double w0 = 2 * std::numbers::pi * 1e8, level = std::sqrt(c.rs * c.rl);
    char value[32];
    if (c.resonator == "l") {
        std::snprintf(value, sizeof value, "%.6g", c.resonatorScale * level / w0);
        o.resonatorL = value;
    } else if (c.resonator == "c") {
        std::snprintf(value, sizeof value, "%.6g", c.resonatorScale / (level * w0));
        o.resonatorC = value;
    }
    return o;
}

// Used as trace text and as the label of each outside figure, so a failure found after the designs
// are gone still names its answers.
std::string describe(const Case& c) {
    std::ostringstream s;
    s << c.topology << " N=" << c.order << " " << c.family << " bw=" << c.widthShare * 100 << "% RS=" << c.rs
      << " RL=" << c.rl << " resonator " << (c.resonator.empty() ? "default" : c.resonator) << "x" << c.resonatorScale;
    return s.str();
}

// A fixed sample of the whole range: every form, orders 2 to 10, 0.5 % to
// 20 %, every family, equal and unequal ends, the resonator by default or
// either kind.
std::vector<Case> randomCases(int count) {
    // The fixed seed repeats the engine's sequence on each run. The draws below share this one
    // engine, so adding, removing or reordering a draw changes all the cases after it.
    std::mt19937 random(20261226);
    const char* families[] = {"butterworth", "chebyshev-ripple", "chebyshev-3db", "bessel"};
    std::vector<Case> cases;
    for (int i = 0; i < count; ++i) {
        Case c;
        c.topology = kTopologies[i % 4];
        // The form changes with each case and the family with every fourth, so 16 consecutive
        // cases pair each form with each family once, and 64 cases do so four times.
        c.family = families[(i / 4) % 4];
        // The remainder is 0 to 8, which gives orders 2 to 10.
        c.order = 2 + static_cast<int>(random() % 9);
        // Spread evenly on a logarithmic scale, so narrow bands are drawn as often as wide ones: a
        // draw of 0 gives 0.005, 0.5 gives about 0.032 and 1 would give 0.2.
        c.widthShare = 0.005 * std::pow(40.0, std::uniform_real_distribution<double>(0, 1)(random));
        c.rs = 50;
        // Every third case has equal ends and takes no draw for RL.
        c.rl = i % 3 == 0 ? 50 : std::uniform_real_distribution<double>(20, 150)(random);
        const int r = static_cast<int>(random() % 3);
        c.resonator = r == 0 ? "" : r == 1 ? "l" : "c";
        // Between half and twice the default value. It is drawn for the default resonator too,
        // where optionsOf makes no use of it.
        c.resonatorScale = std::pow(2.0, std::uniform_real_distribution<double>(-1, 1)(random));
        cases.push_back(c);
    }
    return cases;
}

// Finds the first direct part of the given kind in a resonator arm. Without one it returns the
// first part of the arm, whose value the callers' comparison is then expected to reject. The arm
// must have at least one part, and the reference stays good only as long as the arm does.
const ladder::Network& resonatorPart(const ladder::Arm& arm, PartKind kind) {
    for (const ladder::Network& p : arm.network.parts)
        if (p.kind == kind) return p;
    return arm.network.parts.front();
}

// Each design is checked in place, and its JSON, its figures and its name are collected on the
// way. The Python script then evaluates all designs in one run, and its output is matched to the
// figures purely by position. Whatever adds a design to the input must therefore add one figure
// and one name per variant, in the same order.
TEST(CoupledResonators, RandomDesignsArePositiveCarryTheResonatorAndMatchTheOutsideFigures) {
    const std::vector<Case> cases = randomCases(64);
    judge::ScratchDir dir;
    std::string lines;
    std::vector<ladder::Approximation> figures;
    std::vector<std::string> names;
    int simulated = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        const DesignOutcome outcome = designFromOptions(optionsOf(c), ladder::Listing::LeftOut);
        // A refused band is a valid outcome for a random draw, but only with status 1 and the
        // reachable width in the message. The case adds nothing to the collected lists, which
        // keeps them in step with the script's input.
        if (!outcome.design) {
            // A band too wide for the form: the failure says how wide it goes.
            EXPECT_EQ(outcome.status, 1);
            EXPECT_NE(outcome.error.find("the widest relative bandwidth it reaches"), std::string::npos)
                << outcome.error;
            continue;
        }
        const ladder::Design& d = *outcome.design;
        ASSERT_EQ(d.approximations.size(), d.variants.size());
        const double w0 = 2 * std::numbers::pi * 1e8;
        for (size_t v = 0; v < d.variants.size(); ++v) {
            const ladder::Ladder& l = d.variants[v];
            // N resonators with a coupling or end arm on each side of every one: for N = 3 there
            // are 7 arms, with the resonators at indices 1, 3 and 5. The loop over k below depends
            // on this layout.
            ASSERT_EQ(l.arms.size(), static_cast<size_t>(2 * c.order + 1));
            for (const ladder::Arm& arm : l.arms)
                ladder::forEachPart(arm.network, [&](const ladder::Network& p, const std::vector<int>&) {
                    EXPECT_GT(p.value, 0);
                    EXPECT_TRUE(std::isfinite(p.value));
                });
            // With no resonator given, it is the inductor that is held at the default value, so
            // the inductor is looked up in that case too.
            const PartKind fixed = c.resonator == "c" ? PartKind::Capacitor : PartKind::Inductor;
            // The asked value is read back from the option text, not computed again: the text has
            // six digits, and that rounding alone would exceed the 1e-12 allowed below. The
            // default never passes through text, so it is computed in full precision from the
            // ladder's own ends.
            const double asked = c.resonator == "l"   ? std::stod(*optionsOf(c).resonatorL)
                                 : c.resonator == "c" ? std::stod(*optionsOf(c).resonatorC)
                                                      : std::sqrt(l.source.resistance * l.load.resistance) / w0;
            for (size_t k = 1; k < l.arms.size(); k += 2)
                EXPECT_NEAR(resonatorPart(l.arms[k], fixed).value / asked, 1, 1e-12) << "arm " << k + 1;
            figures.push_back(d.approximations[v]);
            names.push_back(describe(c) + " variant " + std::to_string(v + 1));
        }
        // The script takes one design per line, so the line breaks of the indented JSON are
        // dropped. They stand only between tokens, since a line break inside a JSON string is
        // escaped.
        std::string json = exports::designJson(d, {});
        std::string line;
        for (char ch : json)
            if (ch != '\n') line += ch;
        lines += line + "\n";
        // Every fourth design through ngspice, variant 1, across the band and its skirts.
        if (&c - cases.data() < 64 && (&c - cases.data()) % 4 == 0 && judge::available("ngspice")) {
            ++simulated;
            const ladder::Band& b = *d.summary.band;
            const ladder::Ladder& l = d.variants[0];
            // The exporter counts variants from 1, so its variant 1 is d.variants[0].
            const auto rows = ngspice::simulate(exports::designSpice(d, 1), "coupled");
            ASSERT_FALSE(rows.empty());
            // The engine is evaluated at the very frequencies ngspice reported, so nothing has to
            // be interpolated. The condition here and the one in the loop below must stay the
            // same, or j would point at the response of another frequency.
            std::vector<double> hz;
            for (const auto& r : rows)
                if (r.hz > b.f1 - 2 * b.bw && r.hz < b.f2 + 2 * b.bw) hz.push_back(r.hz);
            const auto points = analysis::ladderResponse(l, hz);
            size_t j = 0;
            for (const auto& r : rows) {
                if (!(r.hz > b.f1 - 2 * b.bw && r.hz < b.f2 + 2 * b.bw)) continue;
                // Loss relative to the most power the source can deliver. For a 1 V source the
                // output then reaches 0.5 * sqrt(RL / RS): with 50 and 50 ohms an output of 0.5
                // gives 0 dB, and with RS = 50 and RL = 200 an output of 1 gives 0 dB as well.
                const double spice = -20 * std::log10(std::abs(r.output) * 2 *
                                                        std::sqrt(l.source.resistance / l.load.resistance));
                EXPECT_NEAR(points[j].lossDb, spice, 1e-4) << "at " << r.hz;
                ++j;
            }
        }
    }
    // Without ngspice, or with every chosen case refused, the comparison above would pass by never
    // running; this makes that a failure.
    EXPECT_GT(simulated, 0);
    dir.write("designs.jsonl", lines);
    const std::string script = std::string(LCLADDER_SOURCE_DIR) + "/tests/coupled_approximation.py";
    ASSERT_EQ(judge::run(std::string(judge::python()) + " " + script + " < " + dir.file("designs.jsonl") + " > " +
                         dir.file("figures.txt")),
              0);
    std::istringstream outside(dir.read("figures.txt"));
    // Three numbers per variant: the deviation in dB and the two edge errors. The assertion stops
    // at the first missing number, because every later comparison would be against the wrong
    // design.
    for (size_t i = 0; i < figures.size(); ++i) {
        double deviation, e1, e2;
        ASSERT_TRUE(outside >> deviation >> e1 >> e2) << "line " << i + 1;
        EXPECT_NEAR(figures[i].passBandDeviationDb, deviation, 1e-3) << names[i];
        EXPECT_NEAR(figures[i].f1Error, e1, 1e-6) << names[i];
        EXPECT_NEAR(figures[i].f2Error, e2, 1e-6) << names[i];
    }
}

// The forms are the ideal band-pass in the limit of a vanishing band: the
// deviation falls in proportion to the band (a tenth of the band, a tenth
// of the deviation), for every variant of every family between equal and
// unequal ends.
TEST(CoupledResonators, ApproachTheIdealResponseAsTheBandNarrows) {
    // Four forms, four families and three loads, each designed at 0.5 % and at 0.05 % of f0 with
    // all other answers equal, so the band is the only thing that can change the deviation.
    for (const char* t : kTopologies)
        for (const char* family : {"butterworth", "chebyshev-ripple", "chebyshev-3db", "bessel"})
            for (double rl : {50.0, 75.0, 20.0}) {
                const Case wide{t, 5, family, 0.005, 50, rl, "", 1};
                const Case narrow{t, 5, family, 0.0005, 50, rl, "", 1};
                SCOPED_TRACE(describe(narrow));
                const DesignOutcome a = designFromOptions(optionsOf(wide), ladder::Listing::LeftOut);
                const DesignOutcome b = designFromOptions(optionsOf(narrow), ladder::Listing::LeftOut);
                ASSERT_TRUE(a.design && b.design) << a.error << b.error;
                for (size_t v = 0; v < 2; ++v) {
                    const ladder::Approximation& w = a.design->approximations[v];
                    const ladder::Approximation& n = b.design->approximations[v];
                    EXPECT_LT(n.passBandDeviationDb, 0.02);
                    // Strict proportion would give a factor of 0.1; 0.15 leaves room for the terms
                    // that do not fall linearly. A deviation of 0.01 dB in the wide design allows
                    // less than 0.0015 dB in the narrow one.
                    EXPECT_LT(n.passBandDeviationDb, 0.15 * w.passBandDeviationDb);
                    EXPECT_LT(std::fabs(n.f1Error), 5e-4);
                    EXPECT_LT(std::fabs(n.f2Error), 5e-4);
                }
            }
}

// The larger of the two ratios, largest to smallest inductor and largest to smallest capacitor.
// The kinds are kept apart because henries and farads do not compare: inductors from 10n to 100n
// and capacitors from 1p to 50p give 50. A kind with no parts leaves hi at 0 and is skipped, and
// the result is never below 1.
double spread(const ladder::Ladder& l) {
    double result = 1;
    for (PartKind kind : {PartKind::Inductor, PartKind::Capacitor}) {
        double lo = INFINITY, hi = 0;
        for (const ladder::Arm& arm : l.arms)
            ladder::forEachPart(arm.network, [&](const ladder::Network& p, const std::vector<int>&) {
                if (p.kind != kind) return;
                lo = std::min(lo, p.value);
                hi = std::max(hi, p.value);
            });
        if (hi > 0) result = std::max(result, hi / lo);
    }
    return result;
}

TEST(CoupledResonators, SpreadSmallerThanTheTransformBelowTenPercent) {
    for (const char* t : kTopologies)
        for (double share : {0.005, 0.01, 0.03, 0.05, 0.09})
            for (int order : {2, 3, 5, 8})
                for (const char* family : {"butterworth", "chebyshev-ripple", "bessel"}) {
                    Case c{t, order, family, share, 50, 75, "", 1};
                    SCOPED_TRACE(describe(c));
                    DesignOptions coupled = optionsOf(c);
                    DesignOptions transform = coupled;
                    // With no topology the same answers give the part-by-part transformation. This
                    // works only because the cases here ask for no resonator value, an option that
                    // is refused without a coupled form.
                    transform.topology.reset();
                    const DesignOutcome a = designFromOptions(coupled, ladder::Listing::LeftOut);
                    const DesignOutcome b = designFromOptions(transform, ladder::Listing::LeftOut);
                    ASSERT_TRUE(b.design);
                    // Only the coupled form may be out of reach at a given width; the
                    // transformation has to exist for every case.
                    if (!a.design) {
                        EXPECT_NE(a.error.find("the widest relative bandwidth"), std::string::npos) << a.error;
                        continue;
                    }
                    for (size_t v = 0; v < 2; ++v) EXPECT_LT(spread(a.design->variants[v]), spread(b.design->variants[v]));
                }
}

TEST(CoupledResonators, StandardValuesAndMonteCarloTakeTheCoupledLadders) {
    for (const char* t : kTopologies) {
        SCOPED_TRACE(t);
        // The whole program is run here, so the options, the rounding to the series, the random
        // trials and the JSON output are covered together.
        const auto r = command::run({"design", "--bandpass", "-n", "4", "--ripple", "0.5", "--rs", "50", "--rl",
                                     "50", "--f0", "10M", "--bw", "500k", "--topology", t, "--series", "E24",
                                     "--tolerance", "2", "--trials", "200", "--format", "json"});
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* key : {"\"approximation\"", "\"topology\": \"", "\"tolerance\"", "\"exact\""})
            EXPECT_NE(r.out.find(key), std::string::npos) << key;
        // The search covers the complete output, so a key or message that merely contained these
        // letters would fail as well.
        EXPECT_EQ(r.out.find("nan"), std::string::npos);
        EXPECT_EQ(r.out.find("inf"), std::string::npos);
    }
}

TEST(CoupledResonators, TextListsTheFormTheRangesAndTheApproximation) {
    const auto r = command::run({"design", "--bandpass", "-n", "3", "--rs", "50", "--rl", "50", "--f0", "100M",
                                 "--bw", "1M", "--topology", "top-c", "--resonator-l", "100n"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Arm 2 is the first resonator, and the line after this one expects the 100n asked for to
    // appear unchanged in its listing.
    EXPECT_NE(r.out.find(" 2 shunt   C="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("|| L= 1.0000E-07"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("L largest/smallest="), std::string::npos);
    EXPECT_NE(r.out.find("C smallest="), std::string::npos);
    EXPECT_NE(r.out.find("Approximation: pass-band deviation="), std::string::npos);
    // The transformation stays as it was: no coupled lines.
    const auto plain = command::run({"design", "--bandpass", "-n", "3", "--rs", "50", "--rl", "50", "--f0", "100M",
                                     "--bw", "1M", "--topology", "transform"});
    const auto absent = command::run({"design", "--bandpass", "-n", "3", "--rs", "50", "--rl", "50", "--f0", "100M",
                                      "--bw", "1M"});
    // Naming the transformation must give exactly the bytes of leaving the option out.
    EXPECT_EQ(plain.out, absent.out);
    EXPECT_EQ(plain.out.find("Approximation"), std::string::npos);
}

TEST(CoupledResonators, UnrealisableBandIsARunTimeFailureNamingTheWidest) {
    // A resonator inductance far above the impedance level: the shunt
    // capacitors of the resonators go negative beyond a narrow band.
    const auto r = command::run({"design", "--bandpass", "-n", "5", "--rs", "50", "--rl", "50", "--f0", "100M",
                                 "--bw", "20M", "--topology", "top-c", "--resonator-l", "2u"});
    // Status 1 marks answers that are well formed but have no realisable design; the malformed or
    // contradictory ones in Refusals end with 2.
    EXPECT_EQ(r.status, 1) << r.out;
    const size_t at = r.err.find("the widest relative bandwidth it reaches for these answers is ");
    ASSERT_NE(at, std::string::npos) << r.err;
    // The phrase is 62 characters long with its final space, so an offset of 61 lands on that
    // space, which stod skips before the number; it stops at the first character after it. The
    // message gives a percentage, hence the division. A change to the wording has to change the
    // offset too.
    const double widest = std::stod(r.err.substr(at + 61)) / 100;
    EXPECT_GT(widest, 0);
    // The 20M asked for is 0.2 of f0 and was refused, so the reported limit has to lie below it.
    EXPECT_LT(widest, 0.2);
    // Just inside the widest it is a design, just outside a failure.
    char inside[32], outside[32];
    // One percent to either side leaves room for the rounding of the printed figure. A limit of
    // 0.05 would be tried at 4.95 MHz and at 5.05 MHz.
    std::snprintf(inside, sizeof inside, "%.6g", widest * 0.99 * 1e8);
    std::snprintf(outside, sizeof outside, "%.6g", widest * 1.01 * 1e8);
    for (auto [bw, status] : {std::pair{inside, 0}, std::pair{outside, 1}}) {
        const auto s = command::run({"design", "--bandpass", "-n", "5", "--rs", "50", "--rl", "50", "--f0", "100M",
                                     "--bw", bw, "--topology", "top-c", "--resonator-l", "2u"});
        EXPECT_EQ(s.status, status) << bw << " " << s.err;
    }
}

// --refine meets the goals across forms, families, ends and bands up to
// 20 %, the edges confirmed by the outside evaluation; the resonator part
// keeps the value asked for; the same answers give the same bytes.
TEST(CoupledResonators, RefineMeetsTheGoals) {
    // Unlike the random test, each case here must give a design, so a new row has to lie within
    // the reach of its form.
    const std::vector<Case> table = {
        {"top-c", 5, "chebyshev-ripple", 0.05, 50, 50, "", 1},
        {"top-l", 4, "butterworth", 0.10, 50, 75, "l", 1.5},
        {"shunt-c", 3, "bessel", 0.20, 50, 50, "", 1},
        {"shunt-l", 5, "chebyshev-3db", 0.10, 50, 30, "c", 0.7},
        {"top-c", 3, "butterworth", 0.20, 50, 100, "c", 1},
        {"shunt-c", 6, "chebyshev-ripple", 0.02, 50, 75, "l", 1},
    };
    // And random draws: each form with another family, orders up to 8.
    std::vector<Case> cases = table;
    std::mt19937 random(5);
    const std::vector<Case> drawn = randomCases(16);
    for (size_t k = 0; k < 4; ++k) {
        // Indices 0, 5, 10 and 15 move the form and the family on together, which gives top-c with
        // butterworth, top-l with chebyshev-ripple, shunt-c with chebyshev-3db and shunt-l with
        // bessel. The order is drawn again, from 2 to 8.
        Case r = drawn[5 * k];
        r.order = 2 + static_cast<int>(random() % 7);
        cases.push_back(r);
    }
    judge::ScratchDir dir;
    std::string lines;
    std::vector<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        DesignOptions o = optionsOf(c);
        o.refine = true;
        const DesignOutcome outcome = designFromOptions(o, ladder::Listing::LeftOut);
        ASSERT_TRUE(outcome.design) << outcome.error;
        const ladder::Design& d = *outcome.design;
        const double w0 = 2 * std::numbers::pi * 1e8;
        for (size_t v = 0; v < d.variants.size(); ++v) {
            const ladder::Ladder& l = d.variants[v];
            // Each variant is measured against its own ideal low-pass, mapped to the band of the
            // design. The ripple may miss by 0.01 dB, while the skirt margin may be zero but not
            // negative.
            const analysis::GoalFit fit = analysis::goalFit(l, d.idealLowPass[v], *d.summary.band);
            EXPECT_LE(fit.rippleErrorDb, 0.01) << "variant " << v + 1;
            EXPECT_GE(fit.skirtMarginDb, 0) << "variant " << v + 1;
            // Refinement may move the other parts, but the resonator part has to keep the value
            // asked for, to the same 1e-12 as in an unrefined design.
            const PartKind fixed = c.resonator == "c" ? PartKind::Capacitor : PartKind::Inductor;
            const double asked = c.resonator == "l"   ? std::stod(*o.resonatorL)
                                 : c.resonator == "c" ? std::stod(*o.resonatorC)
                                                      : std::sqrt(l.source.resistance * l.load.resistance) / w0;
            for (size_t k = 1; k < l.arms.size(); k += 2)
                EXPECT_NEAR(resonatorPart(l.arms[k], fixed).value / asked, 1, 1e-12) << "arm " << k + 1;
            for (const ladder::Arm& arm : l.arms)
                ladder::forEachPart(arm.network, [&](const ladder::Network& p, const std::vector<int>&) {
                    EXPECT_GT(p.value, 0);
                });
            names.push_back(describe(c) + " variant " + std::to_string(v + 1));
        }
        std::string line;
        for (char ch : exports::designJson(d, {}))
            if (ch != '\n') line += ch;
        lines += line + "\n";
    }
    dir.write("refined.jsonl", lines);
    const std::string script = std::string(LCLADDER_SOURCE_DIR) + "/tests/coupled_approximation.py";
    ASSERT_EQ(judge::run(std::string(judge::python()) + " " + script + " < " + dir.file("refined.jsonl") + " > " +
                         dir.file("figures.txt")),
              0);
    std::istringstream outside(dir.read("figures.txt"));
    for (const std::string& name : names) {
        double deviation, e1, e2;
        // The deviation is read only to get past it to the edge errors, which are the figures
        // judged here.
        ASSERT_TRUE(outside >> deviation >> e1 >> e2) << name;
        EXPECT_LE(std::fabs(e1), 1e-3) << name;
        EXPECT_LE(std::fabs(e2), 1e-3) << name;
    }
    // The same bytes from two runs, and from a batch on one thread and on four.
    const std::vector<std::string> args = {"design", "--bandpass", "-n", "4", "--ripple", "0.2", "--rs", "50",
                                           "--rl", "60", "--f0", "100M", "--bw", "8M", "--topology", "shunt-l",
                                           "--refine", "--format", "json"};
    const auto first = command::run(args), second = command::run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // The file opens with a line of nothing but spaces, and the batch still has to end with status
    // 0.
    const std::string file = dir.write("batch.txt", std::string(3, ' ') + "\n" +
                                                        "--bandpass -n 4 --ripple 0.2 --rs 50 --rl 60 --f0 100M --bw 8M "
                                                        "--topology shunt-l --refine\n"
                                                        "--bandpass -n 3 --rs 50 --rl 50 --f0 10M --bw 1M "
                                                        "--topology top-c --refine\n");
    const auto one = command::run({"design", "--batch", file, "--threads", "1"});
    const auto four = command::run({"design", "--batch", file, "--threads", "4"});
    ASSERT_EQ(one.status, 0) << one.err;
    // Four threads can finish the lines in another order than one thread does, so equal bytes also
    // mean that the output order does not depend on timing.
    EXPECT_EQ(one.out, four.out);
}

TEST(CoupledResonators, Refusals) {
    const std::vector<std::string> band = {"design", "--bandpass", "-n", "3", "--rs", "50", "--rl", "50", "--f0",
                                           "100M", "--bw", "1M"};
    // A row that starts with "design" is a complete command; any other row holds only the options
    // to append to the valid band-pass above. {"--refine"} thus runs as that 1M band-pass with
    // --refine at its end, so the added options are the only possible cause of the refusal.
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Row> rows = {
        {{"design", "-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M", "--topology", "top-c"}, "--bandpass"},
        {{"design", "--highpass", "-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M", "--topology", "transform"},
         "--bandpass"},
        {{"design", "--bandstop", "-n", "3", "--rs", "50", "--rl", "50", "--f0", "1M", "--bw", "10k", "--topology",
          "top-l"},
         "--bandpass"},
        {{"--topology", "top-x"}, "unknown --topology 'top-x'"},
        {{"--topology", "top-c", "--resonator-l", "1u", "--resonator-c", "1p"}, "exclude each other"},
        {{"--resonator-l", "1u"}, "coupled --topology"},
        {{"--topology", "transform", "--resonator-c", "1p"}, "coupled --topology"},
        {{"--topology", "top-c", "--resonator-l", "0"}, "inductance must be above 0"},
        {{"--topology", "shunt-l", "--resonator-c", "-1p"}, "capacitance must be above 0"},
        {{"--topology", "top-c", "--resonator-l", "1x"}, "malformed number for --resonator-l"},
        {{"--refine"}, "--refine goes with a coupled --topology"},
        {{"--topology", "transform", "--refine"}, "--refine goes with a coupled --topology"},
        {{"--topology", "shunt-c", "--response", "elliptic", "--ripple", "0.5", "--attenuation", "40"}, "elliptic"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.args;
        if (args.front() != "design") args.insert(args.begin(), band.begin(), band.end());
        SCOPED_TRACE(row.message);
        const auto r = command::run(args);
        // A refusal ends with status 2, gives its reason on standard error and writes nothing to
        // standard output, not even a partial design.
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // Singly terminated.
    const auto singly = command::run({"design", "--bandpass", "-n", "3", "--rs", "50", "--f0", "100M", "--bw", "1M",
                                      "--topology", "top-c"});
    // The command leaves out --rl, and the coupled forms need a resistor at both ends.
    EXPECT_EQ(singly.status, 2);
    EXPECT_NE(singly.err.find("doubly terminated"), std::string::npos) << singly.err;
}

TEST(CoupledResonators, BatchLinesTakeTheOptions) {
    judge::ScratchDir dir;
    const std::string file = dir.write(
        "lines.txt", "--bandpass -n 3 --rs 50 --rl 50 --f0 100M --bw 1M --topology shunt-l --resonator-c 30p\n"
                     "--bandpass -n 3 --rs 50 --rl 50 --f0 100M --bw 1M --topology top-c --resonator-l 0\n");
    const auto r = command::run({"design", "--batch", file});
    // The second line asks for a zero inductance. In a batch that ends the run with status 1, not
    // with the 2 a single command gives, and the good line before it is still answered.
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find("\"topology\":\"shunt-l\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"approximation\":{\"pass_band_deviation_db\":"), std::string::npos) << first;
    // The 30p asked for, as the JSON writes it.
    EXPECT_NE(first.find("3e-11"), std::string::npos) << first;
    // The reason takes the place of the failed design on its own line of standard output, so
    // output lines keep matching input lines.
    EXPECT_NE(second.find("inductance must be above 0"), std::string::npos) << second;
}

} // namespace
