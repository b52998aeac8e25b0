// Standard values and tolerances through the real binary: the refusals,
// the json and csv additions, the chosen ladder judged by ngspice against
// the key figures reported for it, and Monte Carlo output that depends on
// the seed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include <nlohmann/json.hpp>

#include "analysis/standard_values.h"
#include "command_run.h"
#include "ngspice_run.h"

namespace {

using Args = std::vector<std::string>;

// The extra arguments follow the shared base, a doubly terminated 50 ohm ladder with N = 5, 0.5 dB
// ripple and Fc = 1 MHz, so a test states just what it changes. The list starts with "design",
// without a program name, as command::run takes it here.
Args designArgs(Args extra) {
    Args args{"design", "-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1MHz"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Without a line feed, find gives npos and substr returns the whole text, so an empty output gives
// an empty line and no exception. A carriage return before the line feed is kept, which the csv
// header check relies on.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A value belongs to the series when snapping leaves it unchanged. The comparison is exact, so a
// value that lost its last bits on the way through the json would not count as a member.
bool isSeriesValue(double value, analysis::Series series) { return analysis::snapToSeries(value, series) == value; }

} // namespace

TEST(PartValuesCommand, RefusalsExitTwoWithTheirMessage) {
    // Each row holds the arguments added to the base design and the complete first line expected
    // on standard error. Both ends of a range are covered where it has two: 0 and 10000001 lie one
    // step outside the 1 to 10000000 trials allowed, and a tolerance of exactly 100 is already too
    // large.
    const struct {
        Args extra;
        std::string err;
    } cases[] = {
        {{"--series", "E36"}, "lcladder design: unknown series for --series: 'E36' (E6, E12, E24, E48, E96 or E192)"},
        {{"--series-l", "E12x"}, "lcladder design: unknown series for --series-l: 'E12x' (E6, E12, E24, E48, E96 or E192)"},
        {{"--series-c", ""}, "lcladder design: unknown series for --series-c: '' (E6, E12, E24, E48, E96 or E192)"},
        {{"--retune"}, "lcladder design: --retune needs --series, --series-l or --series-c"},
        {{"--tolerance", "-1"}, "lcladder design: --tolerance must be at least 0 and below 100 %"},
        {{"--tolerance", "100"}, "lcladder design: --tolerance must be at least 0 and below 100 %"},
        {{"--tolerance-l", "150%"}, "lcladder design: --tolerance-l must be at least 0 and below 100 %"},
        {{"--tolerance-c", "five"}, "lcladder design: malformed number for --tolerance-c: 'five'"},
        {{"--tolerance", "1", "--trials", "0"}, "lcladder design: --trials must be a whole number from 1 to 10000000"},
        {{"--tolerance", "1", "--trials", "10000001"},
         "lcladder design: --trials must be a whole number from 1 to 10000000"},
        {{"--tolerance", "1", "--trials", "2.5"}, "lcladder design: --trials must be a whole number from 1 to 10000000"},
        {{"--tolerance", "1", "--seed", "-1"}, "lcladder design: malformed number for --seed: '-1'"},
        {{"--tolerance", "1", "--threads", "0"}, "lcladder: --threads: Value 0 not in range 1 to 256"},
        {{"--threads", "4"},
         "lcladder design: --trials, --seed, --threads and the yield criteria (--max-ripple, --min-attenuation, "
         "--max-loss-at-fc, --min-return-loss) need --tolerance, --tolerance-l or --tolerance-c"},
        {{"--tolerance", "1", "--max-ripple", "x"}, "lcladder design: malformed number for --max-ripple: 'x'"},
        {{"--tolerance", "1", "--max-loss-at-fc", "0.5x"}, "lcladder design: malformed number for --max-loss-at-fc: '0.5x'"},
        {{"--tolerance", "1", "--min-return-loss", ""}, "lcladder design: malformed number for --min-return-loss: ''"},
        {{"--max-loss-at-fc", "1"},
         "lcladder design: --trials, --seed, --threads and the yield criteria (--max-ripple, --min-attenuation, "
         "--max-loss-at-fc, --min-return-loss) need --tolerance, --tolerance-l or --tolerance-c"},
        {{"--tolerance", "1", "--min-attenuation", "40"}, "lcladder design: --min-attenuation needs --stop"},
        {{"--tolerance", "1", "--stop", "2M", "--min-attenuation", "4O"},
         "lcladder design: malformed number for --min-attenuation: '4O'"},
        {{"--trials", "100"},
         "lcladder design: --trials, --seed, --threads and the yield criteria (--max-ripple, --min-attenuation, "
         "--max-loss-at-fc, --min-return-loss) need --tolerance, --tolerance-l or --tolerance-c"},
    };
    for (const auto& c : cases) {
        const command::Result r = command::run(designArgs(c.extra));
        // The expected message doubles as the label of a failed check, since the arguments
        // themselves are not printed. Besides status 2, standard output must stay empty, so a
        // refused command leaves no partial design for a pipe to pick up.
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(firstLine(r.err), c.err);
        EXPECT_EQ(r.out, "");
    }
    // In a batch line they would be lost: each such line is refused.
    const std::string dir = std::filesystem::temp_directory_path() / ("lcladder-batch-" + std::to_string(getpid()));
    // The process id in the folder's name keeps test processes that run at the same time from
    // overwriting each other's batch file.
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. That
    // has to happen before the next command opens the file. The second line is the same design
    // without --series and shows that the refused line does not stop the batch.
    std::ofstream(dir + "/lines") << "-n 3 --rs 50 --rl 50 --fc 1M --series E12\n-n 3 --rs 50 --rl 50 --fc 1M\n";
    const command::Result batch = command::run({"design", "--batch", dir + "/lines"});
    std::filesystem::remove_all(dir);
    // A batch with a refused line ends with status 1, not with the 2 of a refused command line.
    // The error is an entry on standard output, numbered like its input line, so results and
    // errors stay in step with the input.
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(firstLine(batch.out),
              R"({"line":1,"error":"standard values and tolerances are for a single design, not a batch line"})");
    EXPECT_NE(batch.out.find("{\"line\":2,"), std::string::npos);
    // The edges that are taken.
    for (const Args& extra : {Args{"--tolerance", "0"}, Args{"--tolerance", "99.9", "--trials", "1"},
                              Args{"--tolerance", "1%", "--trials", "1e2", "--seed", "18446744073709551615"},
                              Args{"--series", "e192"},
                              Args{"--tolerance", "1", "--trials", "10", "--stop", "2M", "--min-attenuation", "30"}}) {
        // These inputs sit on the accepted side of the limits: a tolerance of 0 is included, 99.9
        // is still below 100, and 1e2 counts as the whole number 100. The seed
        // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, and e192 shows that
        // the series name may be in lower case.
        const command::Result r = command::run(designArgs(extra));
        EXPECT_EQ(r.status, 0) << extra[0] << " " << extra[1] << ": " << r.err;
    }
}

// Inductors and capacitors get different series here, so a mix-up of the two options would show in
// the membership check of each element. The same arguments then go through csv, which has to carry
// the same relation between exact value, chosen value and error.
TEST(PartValuesCommand, JsonAndCsvCarryExactAndChosenValues) {
    const Args extra{"--series-l", "E12", "--series-c", "E96"};
    Args json = designArgs(extra);
    json.insert(json.end(), {"--format", "json"});
    const command::Result r = command::run(json);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["standard_values"]["inductors"], "E12");
    EXPECT_EQ(j["standard_values"]["capacitors"], "E96");
    EXPECT_EQ(j["standard_values"]["choice"], "log-nearest");

    // The same design without standard values supplies the reference: its "value" has to equal the
    // "exact" of the rounded design to the last bit, element by element in both variants.
    const command::Result plain = command::run(designArgs({"--format", "json"}));
    const nlohmann::json p = nlohmann::json::parse(plain.out);
    for (size_t v = 0; v < 2; ++v) {
        const nlohmann::json& variant = j["variants"][v];
        for (size_t e = 0; e < variant["elements"].size(); ++e) {
            const nlohmann::json& element = variant["elements"][e];
            const double chosen = element["value"], exact = element["exact"];
            EXPECT_EQ(exact, p["variants"][v]["elements"][e]["value"].get<double>());
            // The element's kind picks the series to test against, E12 for "L" and E96 for the
            // rest. Testing every value against one series would reject correct parts, since E96
            // holds values that E12 lacks.
            EXPECT_TRUE(isSeriesValue(chosen, element["kind"] == "L" ? analysis::Series::E12 : analysis::Series::E96))
                << chosen;
            // The error is signed and relative to the exact value: an exact 100 built as 120 gives
            // (120 / 100 - 1) * 100 = 20 %, and one built as 82 gives -18 %.
            EXPECT_NEAR(element["error_percent"].get<double>(), (chosen / exact - 1) * 100, 1e-9);
        }
        for (const char* key : {"figures", "figures_exact"})
            for (const char* figure : {"loss_at_fc_db", "f3db_hz", "ripple_db", "min_return_loss_db"})
                EXPECT_TRUE(variant[key][figure].is_number()) << key << " " << figure;
        // Only the exact ladder is held to the 0.5 dB of the design. Rounding moves the loss at
        // Fc, so the figures of the chosen ladder are checked for being numbers and no more.
        EXPECT_NEAR(variant["figures_exact"]["loss_at_fc_db"].get<double>(), 0.5, 1e-3); // the ripple edge
        // The variant is a const json, whose operator[] requires the key to exist. The output
        // therefore has to carry "tolerance" as an explicit null when no tolerance was asked for,
        // and leaving the key out would break this line.
        EXPECT_TRUE(variant["tolerance"].is_null());
    }

    Args csv = designArgs(extra);
    csv.insert(csv.end(), {"--format", "csv"});
    const command::Result c = command::run(csv);
    ASSERT_EQ(c.status, 0);
    std::istringstream rows(c.out);
    std::string row;
    std::getline(rows, row);
    // Rows end in CR LF. getline removes the line feed alone, so the carriage return stays at the
    // end of the header and of each last field.
    EXPECT_EQ(row, "variant,position,name,kind,placement,value,exact,error_percent\r");
    int count = 0;
    while (std::getline(rows, row)) {
        std::vector<std::string> fields;
        std::stringstream s(row);
        for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
        // The rows are split at plain commas, so this count has to hold before fields 5 to 7 are
        // indexed. The last field still ends in a carriage return, which does no harm because stod
        // stops at the first character that is not part of the number.
        ASSERT_EQ(fields.size(), 8u) << row;
        const double chosen = std::stod(fields[5]), exact = std::stod(fields[6]);
        EXPECT_NEAR(std::stod(fields[7]), (chosen / exact - 1) * 100, 1e-6) << row;
        ++count;
    }
    // Two variants of five elements each give ten rows.
    EXPECT_EQ(count, 10);
    // Without standard values the csv keeps its columns.
    EXPECT_EQ(firstLine(command::run(designArgs({"--format", "csv"})).out), "variant,position,name,kind,placement,value\r");
}

// One run uses a single thread and two use eight with the same seed, and the complete outputs are
// compared as text. For them to agree, a trial's random values must not depend on the thread that
// computes it or on the order in which threads finish, and the output must not mention the thread
// count.
TEST(PartValuesCommand, MonteCarloOutputDependsOnTheSeedAlone) {
    const Args mc{"--series", "E24", "--tolerance", "2", "--trials", "3000", "--max-ripple", "0.6", "--format", "json"};
    Args one = designArgs(mc), eight = designArgs(mc), again = designArgs(mc), other = designArgs(mc);
    one.insert(one.end(), {"--threads", "1", "--seed", "7"});
    eight.insert(eight.end(), {"--threads", "8", "--seed", "7"});
    again.insert(again.end(), {"--threads", "8", "--seed", "7"});
    other.insert(other.end(), {"--threads", "8", "--seed", "8"});
    const command::Result a = command::run(one), b = command::run(eight), c = command::run(again), d = command::run(other);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(b.out, c.out);
    EXPECT_NE(a.out, d.out);
    const nlohmann::json j = nlohmann::json::parse(a.out);
    const nlohmann::json& t = j["variants"][0]["tolerance"];
    EXPECT_EQ(t["trials"], 3000);
    EXPECT_EQ(t["seed"], 7);
    for (const char* figure : {"loss_at_fc_db", "f3db_hz", "ripple_db", "min_return_loss_db"}) {
        // The three entries are the 1st, 50th and 99th percentile in rising order, so index 1 is
        // the median that the later checks compare with the ladder's own figures.
        const nlohmann::json& p = t["percentiles"][figure];
        ASSERT_EQ(p.size(), 3u);
        EXPECT_LE(p[0].get<double>(), p[1].get<double>());
        EXPECT_LE(p[1].get<double>(), p[2].get<double>());
    }
    // The median trial is near the chosen ladder itself.
    EXPECT_NEAR(t["percentiles"]["ripple_db"][1].get<double>(), j["variants"][0]["figures"]["ripple_db"].get<double>(),
                0.05);
    // The yield is a share with an interval around it, and the estimate itself may never lie
    // outside that interval.
    const nlohmann::json& y = t["yield"];
    EXPECT_LE(y["low"].get<double>(), y["share"].get<double>());
    EXPECT_GE(y["high"].get<double>(), y["share"].get<double>());

    // With a stop frequency: its attenuation too, and a yield on it alone.
    const command::Result stop = command::run(designArgs(
        {"--tolerance", "5", "--trials", "400", "--stop", "1.6MHz", "--min-attenuation", "30.3", "--format", "json"}));
    ASSERT_EQ(stop.status, 0) << stop.err;
    const nlohmann::json s = nlohmann::json::parse(stop.out)["variants"][0];
    const nlohmann::json& attenuation = s["tolerance"]["percentiles"]["attenuation_at_stop_db"];
    ASSERT_EQ(attenuation.size(), 3u);
    // No series is given in this run, so the figures are those of the ladder as designed. The
    // median of 400 trials at 5 % is allowed 0.5 dB of distance from them.
    EXPECT_NEAR(attenuation[1].get<double>(), s["figures"]["attenuation_at_stop_db"].get<double>(), 0.5);
    const double share = s["tolerance"]["yield"]["share"];
    EXPECT_GT(share, 0.0); // 30.3 dB lies inside the spread of the attenuation
    EXPECT_LT(share, 1.0);
    // The criterion has to fall between the 1st and 99th percentile, otherwise all or nearly all
    // trials would land on one side and the share would say little. If a change to the design
    // moves the spread, the 30.3 in the command and in these two checks must move together.
    EXPECT_LT(attenuation[0].get<double>(), 30.3);
    EXPECT_GT(attenuation[2].get<double>(), 30.3);
}

namespace {

// The three vectors run in parallel: index i is the same frequency in each, in the order of the
// sweep.
struct Simulated {
    std::vector<double> hz;
    std::vector<double> lossDb, returnLossDb;
};

// ngspice on the netlist with its sweep replaced: the transducer loss from
// V(out) (source of 1 V behind RS, RS = RL) and the return loss from V(in)
// (S11 = 2 V(in) - 1).
Simulated simulate(const std::string& netlist, const std::string& sweep) {
    // The order of the names fixes the columns: values[i][0] is v(out) and values[i][1] is v(in).
    // Swapping them here without the lines below would exchange the two losses.
    const ngspice::SimulatedRows rows = ngspice::simulateVectors(netlist, "values", {"v(out)", "v(in)"}, sweep);
    Simulated s;
    for (size_t i = 0; i < rows.hz.size(); ++i) {
        s.hz.push_back(rows.hz[i]);
        // A matched load receives half of the 1 V source, so V(out) = 0.5 gives 2 * 0.5 = 1 and 0
        // dB. With V(out) = 0.25 the loss is 6.02 dB.
        s.lossDb.push_back(-20 * std::log10(2 * std::abs(rows.values[i][0])));
        // V(in) = 1 means full reflection and a return loss of 0 dB. A perfect match, V(in) = 0.5,
        // makes S11 zero and the result positive infinity, which the later search for a minimum
        // passes over.
        s.returnLossDb.push_back(-20 * std::log10(std::abs(2.0 * rows.values[i][1] - 1.0)));
    }
    return s;
}

} // namespace

TEST(PartValuesCommand, NgspiceReproducesTheChosenLaddersKeyFigures) {
    // The pass band (ripple, return loss), the walk from the middle of the
    // band outwards to the 3 dB point, the frequency of the loss figure.
    const double f0 = std::sqrt(900e3 * 1.1e6);
    // For the low-pass cases the figure "loss at Fc" belongs to the band edge, 1 MHz, while for
    // the band-pass it belongs to the geometric centre f0, about 994.99 kHz. The band-pass walk
    // also starts at f0, because a start below the band would meet the lower skirt first.
    const struct {
        Args args;
        double stopHz, bandFrom, bandTo, walkFrom, walkTo, centreHz;
    } cases[] = {
        {designArgs({"--series", "E12", "--retune", "--stop", "2.5MHz"}), 2.5e6, 50, 1e6, 50, 2e6, 1e6},
        {designArgs({"--series-l", "E6", "--series-c", "E24", "--stop", "1.7MHz"}), 1.7e6, 50, 1e6, 50, 2e6, 1e6},
        // Band-pass resonators rounded to standard values, the ripple wrecked by it.
        {{"design", "--bandpass", "-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--f1", "900k", "--f2",
          "1.1MHz", "--series", "E24", "--stop", "1.5MHz"},
         1.5e6, 900e3, 1.1e6, f0, 2.2e6, f0},
    };
    for (const auto& c : cases) {
        Args json = c.args, spice = c.args;
        json.insert(json.end(), {"--format", "json"});
        const nlohmann::json j = nlohmann::json::parse(command::run(json).out);
        for (int variant = 1; variant <= 2; ++variant) {
            // The trace names a case by its second argument, "-n" or "--bandpass", and by the one
            // just before --stop, "--retune" or "E24". New cases should keep --stop and its value
            // last for this label to stay useful.
            SCOPED_TRACE(c.args[1] + " " + c.args[c.args.size() - 3] + " variant " + std::to_string(variant));
            Args spiceVariant = spice;
            spiceVariant.insert(spiceVariant.end(), {"--format", "spice", "--variant", std::to_string(variant)});
            const command::Result netlist = command::run(spiceVariant);
            ASSERT_EQ(netlist.status, 0);
            // --variant counts from 1 and the json array from 0.
            const nlohmann::json& figures = j["variants"][variant - 1]["figures"];
            // to_string writes a double in fixed notation with six decimals, so f0 becomes
            // 994987.437107 and the sweep line contains no exponents.
            const auto sweep = [](int points, double from, double to) {
                return ".ac lin " + std::to_string(points) + " " + std::to_string(from) + " " + std::to_string(to);
            };
            // With 20001 points the samples lie about 50 Hz apart in the low-pass band and 10 Hz
            // apart in the band-pass one, dense enough to find the ripple's extremes within 0.001
            // dB.
            const Simulated pass = simulate(netlist.out, sweep(20001, c.bandFrom, c.bandTo));
            const Simulated walk = simulate(netlist.out, sweep(40001, c.walkFrom, c.walkTo));
            const Simulated centre = simulate(netlist.out, sweep(1, c.centreHz, c.centreHz));
            ASSERT_EQ(pass.hz.size(), 20001u);
            ASSERT_EQ(centre.hz.size(), 1u);
            EXPECT_NEAR(centre.lossDb[0], figures["loss_at_fc_db"].get<double>(), 1e-4);
            const double passMin = *std::min_element(pass.lossDb.begin(), pass.lossDb.end());
            // Ripple is measured from the lowest loss to the highest interior peak. The two end
            // points are left out, so a loss that is still climbing at the band edge is not taken
            // for a peak. With >= on the left and > on the right, a flat top counts once: in 0.1,
            // 0.5, 0.5, 0.2 the second 0.5 is the peak.
            double peak = -1e300;
            for (size_t i = 1; i + 1 < pass.lossDb.size(); ++i)
                if (pass.lossDb[i] >= pass.lossDb[i - 1] && pass.lossDb[i] > pass.lossDb[i + 1])
                    peak = std::max(peak, pass.lossDb[i]);
            EXPECT_NEAR(peak - passMin, figures["ripple_db"].get<double>(), 1e-3);
            // Unlike the ripple, the worst return loss is taken over all samples, band edges
            // included.
            EXPECT_NEAR(*std::min_element(pass.returnLossDb.begin(), pass.returnLossDb.end()),
                        figures["min_return_loss_db"].get<double>(), 1e-3);
            // The 3 dB point is counted from the smallest loss in the pass band and not from 0 dB,
            // so a ladder with some loss everywhere is judged by its own best level.
            const double level = passMin + 3.01;
            double f3db = 0;
            // The walk stops at the first upward crossing and interpolates linearly: for a level
            // of 3.01, losses of 2.90 at 1100000 Hz and 3.12 at 1100050 Hz give 1100025 Hz. The
            // tolerance below is about 10 Hz at 1 MHz, finer than the sample spacing, so the
            // nearest sample would not do. Without a crossing f3db stays 0 and the comparison with
            // a real frequency fails.
            for (size_t i = 1; i < walk.hz.size() && f3db == 0; ++i)
                if (walk.lossDb[i] >= level && walk.lossDb[i - 1] < level)
                    f3db = walk.hz[i - 1] + (walk.hz[i] - walk.hz[i - 1]) * (level - walk.lossDb[i - 1]) /
                                                (walk.lossDb[i] - walk.lossDb[i - 1]);
            EXPECT_NEAR(f3db, figures["f3db_hz"].get<double>(), 1e-5 * f3db);
            const Simulated atStop = simulate(netlist.out, sweep(1, c.stopHz, c.stopHz));
            ASSERT_EQ(atStop.hz.size(), 1u);
            EXPECT_NEAR(atStop.lossDb[0], figures["attenuation_at_stop_db"].get<double>(), 1e-4);
        }
    }
}

TEST(PartValuesCommand, ATrialPassesWhenItMeetsEveryCriterionGiven) {
    // The passed counts of each criterion alone and of both together: both
    // can pass no more trials than either alone, and no fewer than the two
    // counts overlap at least; a bound that every trial or none meets
    // passes all or none.
    const auto passed = [](Args criteria) {
        // No seed is given, so the calls share the default one and judge the same 2000 trials.
        // Without that the counts of separate runs could not be compared with each other.
        Args args{"--tolerance", "5", "--trials", "2000", "--format", "json"};
        args.insert(args.end(), criteria.begin(), criteria.end());
        const command::Result r = command::run(designArgs(args));
        EXPECT_EQ(r.status, 0) << r.err;
        const nlohmann::json y = nlohmann::json::parse(r.out)["variants"][0]["tolerance"]["yield"];
        EXPECT_LE(y["low"].get<double>(), y["share"].get<double>());
        EXPECT_LE(y["share"].get<double>(), y["high"].get<double>());
        return y["passed"].get<long>();
    };
    const long loss = passed({"--max-loss-at-fc", "0.55"});
    const long returnLoss = passed({"--min-return-loss", "9"});
    const long both = passed({"--max-loss-at-fc", "0.55", "--min-return-loss", "9"});
    EXPECT_GT(loss, 0);
    EXPECT_LT(loss, 2000);
    EXPECT_GT(returnLoss, 0);
    EXPECT_LT(returnLoss, 2000);
    EXPECT_LE(both, std::min(loss, returnLoss));
    // If 1500 trials pass one criterion and 1200 the other, at least 1500 + 1200 - 2000 = 700 must
    // pass both, and at most 1200 can.
    EXPECT_GE(both, loss + returnLoss - 2000);
    EXPECT_LT(both, std::min(loss, returnLoss)) << "the two criteria fail different trials";
    EXPECT_EQ(passed({"--max-loss-at-fc", "100"}), 2000);
    EXPECT_EQ(passed({"--min-return-loss", "1000"}), 0);
    // A bound that the trials meet is paired with one that none meets. The result has to be 0,
    // which it would not be if meeting either criterion were enough.
    EXPECT_EQ(passed({"--max-ripple", "100", "--min-return-loss", "1000"}), 0);
    // The text names every criterion.
    const command::Result text = command::run(designArgs(
        {"--tolerance", "5", "--trials", "100", "--max-loss-at-fc", "0.5", "--min-return-loss", "15"}));
    EXPECT_NE(text.out.find("  Yield (loss at Fc <= 0.5 dB, return loss >= 15 dB): "), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  Over the trials, percentile       1st           50th (median) 99th\n"),
              std::string::npos)
        << text.out;
}

TEST(PartValuesCommand, TextKeepsTheDialoguesBlocksAndAddsOneAfter) {
    const command::Result plain = command::run(designArgs({}));
    const command::Result built =
        command::run(designArgs({"--series", "E12", "--retune", "--tolerance", "1", "--trials", "200", "--max-ripple", "1"}));
    ASSERT_EQ(built.status, 0) << built.err;
    // This has to stop the test on failure: the next line cuts the output at the length of the
    // plain text, and substr throws when the output is shorter than that.
    ASSERT_EQ(built.out.substr(0, plain.out.size()), plain.out);
    const std::string block = built.out.substr(plain.out.size());
    for (const char* line : {"Standard values: inductors E12, capacitors E12, re-tuned\n",
                             "Re-tuning minimised 10 x the largest loss deviation (dB) from the exact ladder over the "
                             "pass band, plus the largest one beyond its edge to 2e+06 Hz.\n",
                             "Tolerances: inductors 1 %, capacitors 1 %; 200 trials, seed 1\n", "\nVariant 1\n",
                             "\nVariant 2\n", "  Part      Exact           Chosen          Error %\n"}) {
        EXPECT_NE(block.find(line), std::string::npos) << line << "\n" << block;
    }
    // The chosen values in the text are the ones the json gives.
    const nlohmann::json j = nlohmann::json::parse(
        command::run(designArgs({"--series", "E12", "--retune", "--format", "json"})).out);
    EXPECT_EQ(j["standard_values"]["choice"], "retuned");
    for (const nlohmann::json& e : j["variants"][0]["elements"]) {
        std::ostringstream row;
        row << "  " << e["name"].get<std::string>();
        // The search finds the first row with this name, which belongs to variant 1 because its
        // block comes first. That is why the loop goes over variants[0] alone.
        const size_t at = block.find(row.str());
        ASSERT_NE(at, std::string::npos) << row.str();
        std::istringstream fields(block.substr(at));
        std::string name;
        double exact, chosen;
        // The exact column is read only to step over it. The chosen value is compared without a
        // tolerance, so the text must print enough digits to give back the same double as the
        // json.
        fields >> name >> exact >> chosen;
        EXPECT_EQ(chosen, e["value"].get<double>()) << name;
    }
    EXPECT_NE(block.find("  Yield (ripple <= 1 dB): "), std::string::npos);
}
