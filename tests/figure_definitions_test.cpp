// What the stated figures measure, held against the test's own dense
// evaluation of the ladders the json lists (dense_figures.h): the key
// figures of asymmetric band-passes, lossy and lossless band-stops, the
// stop frequency as typed; the Monte Carlo trials' figures; the re-tuning
// promise; the SPICE bench of a notch in ngspice; the 3 dB edge below the
// peak transmission.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CLI/CLI.hpp"
#include "cli/command_line.h"
#include "cli/design_command.h"
#include "cli/design_options.h"
#include "dense_figures.h"
#include "in_process_design.h"

namespace {

using dense::Real;

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string word; in >> word;) w.push_back(word);
    return w;
}

// The value after an option in a line of plain numbers, as the program
// reads numbers: the dialogue's 32-bit real; a frequency as that real's
// shortest decimal, the quality factors as the real itself.
std::optional<Real> optionValue(const std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            const float value = std::strtof(args[i + 1].c_str(), nullptr);
            if (name == "--ql" || name == "--qc") return value;
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, value).ptr;
            return std::strtold(std::string(text, end).c_str(), nullptr);
        }
    return std::nullopt;
}

// The design of a line of options, in-process: the design, its build and
// the key figures of each variant as the command states them.
struct Designed {
    DesignOptions options;
    DesignOutcome outcome;
    std::vector<analysis::KeyFigures> figures;
};

Designed designed(const std::string& line) {
    Designed d;
    CLI::App app;
    addDesignOptions(app, d.options);
    app.parse(line, false);
    d.outcome = designFromOptions(d.options, ladder::Listing::LeftOut);
    EXPECT_EQ(d.outcome.status, 0) << line << ": " << d.outcome.error;
    if (!d.outcome.design) return d;
    if (d.outcome.build) {
        for (const auto& v : d.outcome.build->variants) d.figures.push_back(v.figures);
    } else {
        d.figures = designFigures(*d.outcome.design, d.options);
    }
    return d;
}

struct Measured {
    size_t variant;
    analysis::KeyFigures got;
    dense::Figures want;
};

// Every variant of the line's design with its dense figures.
std::vector<Measured> measuredVariants(const std::string& line, Designed* keep = nullptr) {
    const std::vector<std::string> args = words(line);
    Designed d = designed(line);
    std::vector<Measured> out;
    if (!d.outcome.design) return out;
    const Real ql = optionValue(args, "--ql").value_or(0), qc = optionValue(args, "--qc").value_or(0);
    const dense::Place place = dense::placeOf(d.outcome.design->summary, optionValue(args, "--stop"));
    for (size_t v = 0; v < d.outcome.design->variants.size(); ++v)
        out.push_back({v, d.figures[v], dense::measure(dense::ladderOf(d.outcome.design->variants[v], ql, qc), place)});
    if (keep) *keep = std::move(d);
    return out;
}

} // namespace

// Asymmetric band-passes (lossy parts, standard values) whose centre is
// no maximum of the loss, symmetric ones whose centre is; lossy band-stops
// whose worst return loss lies far from the band; lossless notches; the
// stop frequency as typed; a 3 dB edge below the DC transmission.
TEST(FigureDefinitions, KeyFiguresMatchADenseEvaluation) {
    const char* lines[] = {
        "-n 5 --bandpass --ripple 0.0177464863 --rs 4872.8394 --f0 130908.081 --bw 74111.4387 --ql 50 --qc 200",
        "-n 1 --bandpass --rs 50 --rl 50 --f0 1000000 --bw 200000 --series E12",
        "-n 4 --bandpass --ripple 0.5 --rs 50 --rl 50 --f1 9000000 --f2 11000000",
        "-n 4 --bandpass --ripple 0.5 --rs 50 --rl 50 --f1 9000000 --f2 11000000 --ql 100 --qc 300",
        "-n 3 --bandpass --ripple 0.2 --rs 75 --rl 75 --f0 455000 --bw 20000 --series E24",
        "-n 3 --bandstop --response bessel --rs 35.2666854 --rl 25.3369117 --f0 11.4177372 --bw 0.0969809286 --ql 50 "
        "--qc 200",
        "-n 5 --bandstop --ripple 0.1 --rs 50 --rl 50 --f1 9000000 --f2 11000000",
        "-n 10 --bandstop --ripple 0.185386414 --edge 3db --rs 7740.0807 --rl 7740.0807 --f1 1365138.14 --f2 1455077.89",
        "-n 4 --bandstop --ripple 0.5 --rs 50 --rl 50 --f0 1000000 --bw 500000 --series E12",
        "-n 4 --bandstop --ripple 1 --rs 600 --f0 1000 --bw 30 --ql 40 --qc 100",
        "-n 7 --ripple 0.1 --rs 50 --rl 50 --fc 232374.64 --stop 464749.28",
        "--response elliptic -n 5 --ripple 0.1 --stop 1200000 --rs 50 --rl 50 --fc 1000000 --ql 80",
        "--highpass -n 4 --ripple 1 --rl 600 --fc 300 --qc 100 --stop 100",
        "--highpass -n 7 --ripple 0.129877402 --rs 4854.27293 --rl 4854.27293 --fc 3444.75631 --ql 43.0410967 --qc "
        "114.747716",
        "-n 12 --rs 67.2706804 --fc 232640.157 --series E12 --stop 465280.314",
        "-n 4 --ripple 2 --edge 3db --rs 50 --rl 50 --fc 1000000",
        "--highpass -n 11 --response elliptic --ripple 0.0235421649 --rs 1794.2414 --fc 107.570591 --stop 46.2692467 "
        "--series E12",
    };
    for (const char* line : lines) {
        for (const Measured& m : measuredVariants(line)) {
            SCOPED_TRACE(std::string(line) + ", variant " + std::to_string(m.variant + 1));
            const analysis::KeyFigures& got = m.got;
            // A notch's transmission zero is the capped loss, as the
            // response formats show one hit exactly.
            if (m.want.lossAtFc > 300) {
                EXPECT_EQ(got.lossAtFcDb, 3000);
            } else {
                EXPECT_NEAR(got.lossAtFcDb, m.want.lossAtFc, 1e-9);
            }
            EXPECT_NEAR(got.rippleDb, m.want.ripple, 1e-8);
            EXPECT_NEAR(got.minReturnLossDb, m.want.minReturnLoss, 1e-8);
            EXPECT_NEAR(got.f3dbHz, m.want.f3db, 1e-9 * m.want.f3db);
            if (m.want.attenuationAtStop) {
                ASSERT_TRUE(got.attenuationAtStopDb);
                EXPECT_NEAR(*got.attenuationAtStopDb, *m.want.attenuationAtStop, 1e-9);
            }
        }
    }
}

// The trials' figures follow the full definitions on fewer samples: with
// no tolerance every trial is the chosen ladder, and its figures must be
// the dense ones within the stated accuracy (32-bit reals, 0.005 dB,
// 1e-4 of the 3 dB frequency).
TEST(FigureDefinitions, TrialFiguresFollowTheFullDefinitions) {
    const char* lines[] = {
        "-n 12 --rs 67.2706804 --fc 232640.157 --series E12 --tolerance 0 --trials 3 --stop 465280.314",
        "-n 5 --bandpass --ripple 0.0177464863 --rs 4872.8394 --f0 130908.081 --bw 74111.4387 --ql 50 --qc 200 "
        "--series E24 --tolerance 0 --trials 3",
        "-n 1 --bandpass --rs 50 --rl 50 --f0 1000000 --bw 200000 --series E12 --tolerance 0 --trials 3",
        "-n 8 --ripple 3.5 --rs 50 --rl 50 --fc 1000000 --series E24 --tolerance 0 --trials 3",
        "-n 6 --ripple 0.5 --rs 50 --fc 1000000 --ql 60 --series E12 --tolerance 0 --trials 3 --stop 1500000",
        "-n 4 --bandstop --ripple 0.5 --rs 50 --rl 50 --f0 1000000 --bw 500000 --series E12 --tolerance 0 --trials 3",
    };
    for (const char* line : lines) {
        Designed d;
        for (const Measured& m : measuredVariants(line, &d)) {
            SCOPED_TRACE(std::string(line) + ", variant " + std::to_string(m.variant + 1));
            const analysis::BuildReport& build = *d.outcome.build;
            const auto median = [&](const char* name) {
                const auto& names = build.figureNames;
                const size_t f = std::find(names.begin(), names.end(), name) - names.begin();
                return build.variants[m.variant].tolerance->percentiles.at(f)[1];
            };
            EXPECT_NEAR(median("loss_at_fc_db"), m.want.lossAtFc, 1e-5 * std::fabs(m.want.lossAtFc) + 1e-6);
            EXPECT_NEAR(median("ripple_db"), m.want.ripple, 0.005);
            EXPECT_NEAR(median("min_return_loss_db"), m.want.minReturnLoss, 0.005);
            EXPECT_NEAR(median("f3db_hz"), m.want.f3db, 1e-4 * m.want.f3db);
            if (m.want.attenuationAtStop) {
                EXPECT_NEAR(median("attenuation_at_stop_db"), *m.want.attenuationAtStop, 1e-4 * *m.want.attenuationAtStop);
            }
        }
    }
}

// Re-tuning is never worse than plain snapping on a dense measure of the
// same deviation, and the measures it states are that dense measure.
TEST(FigureDefinitions, RetuningIsNeverWorseThanSnappingOnADenseMeasure) {
    const char* lines[] = {
        "-n 2 --ripple 0.0413660069 --edge 3db --rl 648.260891 --fc 16514.5937 --series E48",
        "-n 3 --ripple 1 --rs 50 --rl 50 --fc 1000000 --series E6",
        "-n 5 --ripple 0.5 --rs 50 --rl 50 --fc 1000000 --series E12 --stop 2000000",
        "--highpass -n 4 --rs 50 --rl 100 --fc 300 --series E24",
        "-n 7 --ripple 0.1 --rs 50 --rl 50 --fc 30000000 --series E48",
        "-n 3 --bandpass --ripple 0.2 --rs 50 --rl 50 --f1 9000000 --f2 11000000 --series E12",
        "-n 2 --rs 600 --fc 3400 --series E12",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::vector<std::string> args = words(line);
        const Designed retuned = designed(std::string(line) + " --retune"), snapped = designed(line);
        ASSERT_TRUE(retuned.outcome.build && snapped.outcome.design);
        const dense::Place place = dense::placeOf(retuned.outcome.design->summary, optionValue(args, "--stop"));
        Real endX = 2;
        if (place.stopHz) {
            const Real f = *place.stopHz, f0 = place.fc;
            endX = place.kind == dense::Kind::LowPass    ? f / f0
                   : place.kind == dense::Kind::HighPass ? f0 / f
                   : place.kind == dense::Kind::BandPass ? std::fabs(f * f - f0 * f0) / (f * place.bw)
                                                         : f * place.bw / std::fabs(f * f - f0 * f0);
        }
        for (size_t v = 0; v < retuned.outcome.build->variants.size(); ++v) {
            const analysis::VariantBuild& rv = retuned.outcome.build->variants[v];
            const dense::Ladder exact = dense::ladderOf(rv.exact);
            const Real chosen = dense::deviationMeasure(dense::ladderOf(retuned.outcome.design->variants[v]), exact, place, endX);
            const Real plain = dense::deviationMeasure(dense::ladderOf(snapped.outcome.design->variants[v]), exact, place, endX);
            EXPECT_LE(chosen, plain + 1e-9) << "variant " << v + 1;
            EXPECT_NEAR(rv.retune->measure, chosen, 1e-7 * chosen + 1e-9);
            EXPECT_NEAR(rv.retune->snappedMeasure, plain, 1e-7 * plain + 1e-9);
        }
    }
}

// A lossless notch has V(out) exactly 0 at its centre: the bench's sweep
// must miss it, so that ngspice prints every row of the dB column.
TEST(FigureDefinitions, SpiceBenchesOfNotchesPrintEveryRow) {
    const char* lines[] = {
        "-n 10 --bandstop --ripple 0.185386414 --edge 3db --rs 7740.0807 --rl 7740.0807 --f1 1365138.14 --f2 1455077.89",
        "-n 5 --bandstop --ripple 0.1 --rs 50 --rl 50 --f1 9000000 --f2 11000000",
        "-n 4 --bandstop --rs 50 --rl 50 --f0 1000000 --bw 10000",
        "-n 3 --bandstop --rs 50 --f0 1000 --bw 900",
        "-n 6 --bandstop --ripple 0.5 --rs 50 --rl 50 --f1 1000 --f2 100000",
    };
    const std::string dir = std::filesystem::temp_directory_path() / ("lcladder-notch-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::vector<std::string> args = words(line);
        args.insert(args.end(), {"--format", "spice"});
        const CommandRun r = design(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string deck = dir + "/bench.cir";
        std::ofstream(deck) << r.out;
        FILE* p = popen(("ngspice -b " + deck + " 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
        ASSERT_EQ(pclose(p), 0) << output;
        EXPECT_EQ(output.find("out of range"), std::string::npos) << output.substr(0, 2000);
        // Every data row: index, frequency, vdb, vp, all finite.
        size_t rows = 0;
        std::istringstream in(output);
        for (std::string text; std::getline(in, text);) {
            std::istringstream row(text);
            long index;
            double hz, db, phase;
            if (!(row >> index >> hz)) continue;
            ASSERT_TRUE(row >> db >> phase) << text;
            EXPECT_TRUE(std::isfinite(db) && std::isfinite(phase)) << text;
            ++rows;
        }
        EXPECT_GT(rows, 400u);
        const size_t declared = output.find("No. of Data Rows : ");
        ASSERT_NE(declared, std::string::npos);
        EXPECT_EQ(rows, std::stoul(output.substr(declared + 19)));
    }
    std::filesystem::remove_all(dir);
}

// --edge 3db-peak puts the cut-off (or the band's edges) where the loss is
// 3.01 dB above its least in the pass band, which is where f3db_hz is; the
// dense evaluation finds it there too. Only Chebyshev takes it.
TEST(FigureDefinitions, ThreeDbBelowThePeakIsWhereTheThreeDbPointIs) {
    const struct {
        const char* line;
        double edgeHz; // the 3 dB point's frequency asked for
    } cases[] = {
        {"-n 4 --ripple 2 --rs 50 --fc 1000000", 1e6},
        {"-n 4 --ripple 2 --rs 50 --rl 500 --fc 1000000", 1e6},
        {"-n 2 --ripple 0.5 --rl 75 --fc 20000", 2e4},
        {"-n 5 --ripple 0.1 --rs 50 --rl 50 --fc 1000000", 1e6},
        {"-n 6 --ripple 1 --rs 50 --fc 1000000", 1e6},
        {"--highpass -n 4 --ripple 0.5 --rl 600 --fc 300", 300},
        {"--bandpass -n 4 --ripple 1 --rs 50 --f1 9000000 --f2 11000000", 11e6},
        {"--bandstop -n 3 --ripple 0.5 --rs 50 --rl 50 --f1 9000000 --f2 11000000", 9e6},
    };
    for (const auto& c : cases) {
        const std::string line = std::string(c.line) + " --edge 3db-peak";
        SCOPED_TRACE(line);
        const std::vector<Measured> variants = measuredVariants(line);
        ASSERT_EQ(variants.size(), 2u);
        for (const Measured& m : variants) {
            EXPECT_NEAR(m.want.f3db, c.edgeHz, 1e-9 * c.edgeHz);
            EXPECT_NEAR(m.got.f3dbHz, c.edgeHz, 1e-9 * c.edgeHz);
        }
    }
    for (const char* refused : {"--response butterworth -n 3 --rs 50 --rl 50 --fc 1M --edge 3db-peak",
                                "--response bessel -n 3 --rs 50 --rl 50 --fc 1M --edge 3db-peak",
                                "--response elliptic -n 3 --ripple 0.1 --stop 2M --rs 50 --rl 50 --fc 1M --edge 3db-peak"}) {
        const CommandRun r = design(words(refused));
        EXPECT_EQ(r.status, 2) << refused;
        EXPECT_NE(r.err.find("--edge"), std::string::npos) << r.err;
    }
    std::vector<std::string> help{"design", "--help"};
    std::ostringstream out, err;
    CommandOutput io{out, err, [](const std::string&, std::string_view) { return std::string(); }};
    runCommandLine(help, io);
    EXPECT_NE(out.str().find("3db-peak"), std::string::npos);
}
