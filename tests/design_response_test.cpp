// The design command's Bessel and elliptic designs and --order auto through
// the real binary: the ladder the json lists has the attenuation and edge
// it states, ngspice gives that ladder's response from the netlist, the
// order search picks the order that then designs as if it had been given,
// the closed-form path is untouched, and what cannot be designed is
// refused (exit 2) or reported as not realisable (exit 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/response.h"
#include "command_run.h"
#include "ladder_response.h"
#include "ngspice_run.h"

namespace {

using Args = std::vector<std::string>;

// The subcommand has to come first, so callers pass only the options and must not add "design"
// themselves.
Args designArgs(const Args& extra) {
    Args args{"design"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Recursive: a node with a "value" is a single part and ends the descent, any other node must have
// "parts", which are built first and then joined. The two choices have defaults, so a kind other
// than "L" becomes a capacitor and a combination other than "series" becomes parallel.
ladder::Network networkOf(const nlohmann::json& j) {
    if (j.contains("value"))
        return ladder::Network::part(j["kind"] == "L" ? ladder::PartKind::Inductor : ladder::PartKind::Capacitor,
                                     j["value"].get<double>());
    std::vector<ladder::Network> parts;
    for (const nlohmann::json& p : j["parts"]) parts.push_back(networkOf(p));
    return ladder::Network::combination(
        j["combination"] == "series" ? ladder::Network::Form::Series : ladder::Network::Form::Parallel, parts);
}

// A "resistance" key decides on its own and "ideal" is then not read. Without it "ideal" must be
// present as a string, and any word other than voltage, current or short ends up as Open.
ladder::End endOf(const nlohmann::json& j) {
    using Kind = ladder::End::Kind;
    if (j.contains("resistance")) return ladder::End::resistor(j["resistance"].get<double>());
    const std::string ideal = j["ideal"];
    return ladder::End::ideal(ideal == "voltage" ? Kind::IdealVoltage
                              : ideal == "current" ? Kind::IdealCurrent
                              : ideal == "short"   ? Kind::Short
                                                   : Kind::Open);
}

ladder::Ladder ladderOf(const nlohmann::json& variant) {
    ladder::Ladder l;
    l.source = endOf(variant["source"]);
    l.load = endOf(variant["load"]);
    // Arms keep the order of the json list, which is the order along the ladder. The element
    // itself goes to networkOf, because its kind and value, or its combination and parts, sit
    // beside its name and placement.
    for (const nlohmann::json& e : variant["elements"])
        l.arms.push_back({e["name"], e["placement"] == "series" ? ladder::Placement::Series : ladder::Placement::Shunt,
                          networkOf(e)});
    return l;
}

// Attenuation in dB below the DC level at f Hz.
double lossAt(const ladder::Ladder& l, double hz) {
    // The minus sign turns a relative level into a loss, so 3 dB down reads as +3. The frequency
    // becomes radians per second in long double, which keeps rounding well below the 1e-9 dB that
    // the tightest caller allows.
    return static_cast<double>(-response_check::relativeDb(l, 2 * std::numbers::pi_v<long double> * hz));
}

nlohmann::json designJson(const Args& args) {
    Args full = designArgs(args);
    full.insert(full.end(), {"--format", "json"});
    // Uses EXPECT below because a gtest ASSERT can only be used in a function returning void. A
    // failed run therefore goes on, and empty output is parsed as an empty object rather than
    // throwing, which leaves the caller to notice the absent keys.
    const command::Result r = command::run(full);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out.empty() ? "{}" : r.out);
}

} // namespace

// Low- and high-pass, doubly and singly terminated, odd and even orders,
// edge or attenuation given: the listed ladder has what the design states.
TEST(DesignResponses, EllipticLadderHasTheStatedStopBand) {
    // A case gives either --stop or --attenuation, never both. The test reads both figures back
    // from the json, so the one the program worked out is checked as strictly as the one it was
    // given.
    const Args cases[] = {
        {"-n", "5", "--ripple", "0.1", "--stop", "1.2MHz", "--rs", "50", "--rl", "50", "--fc", "1MHz"},
        {"-n", "6", "--ripple", "0.5", "--attenuation", "60", "--rs", "50", "--rl", "120", "--fc", "10k"},
        {"--highpass", "-n", "7", "--ripple", "0.2", "--stop", "700", "--rs", "600", "--fc", "1k"},
        {"--highpass", "-n", "4", "--ripple", "1", "--attenuation", "35", "--rl", "75", "--fc", "100MHz"},
        {"--bandpass", "-n", "5", "--ripple", "0.1", "--stop", "12MHz", "--rs", "50", "--rl", "50", "--f1", "9M",
         "--f2", "11M"},
    };
    for (const Args& c : cases) {
        Args args{"--response", "elliptic"};
        args.insert(args.end(), c.begin(), c.end());
        const nlohmann::json j = designJson(args);
        // Has to be an ASSERT: j is const, and indexing a const json object with an absent key is
        // undefined behaviour.
        ASSERT_TRUE(j.contains("design"));
        const nlohmann::json& d = j["design"];
        EXPECT_EQ(d["response"], "elliptic");
        const double stop = d["stop_hz"], attenuation = d["attenuation_db"], ripple = d["ripple_db"];
        // Only a high-pass has its stop band below the stop edge. The band-pass case is swept
        // upwards like a low-pass, so its lower stop band is not looked at.
        const bool high = d["type"] == "highpass";
        // The pass-band edges: Fc, or both edges of the band.
        std::vector<double> edges;
        if (d.contains("fc"))
            edges = {d["fc"].get<double>()};
        else
            edges = {d["f1"].get<double>(), d["f2"].get<double>()};
        for (const nlohmann::json& v : j["variants"]) {
            const ladder::Ladder l = ladderOf(v);
            // A band-pass ladder passes its centre whole, not DC.
            const double reference = d["type"] == "bandpass" ? lossAt(l, d["f0"].get<double>()) : 0;
            // At a pass-band edge the loss must equal the ripple, not merely stay within it. For
            // the band-pass case this holds at both 9 MHz and 11 MHz, measured from the loss at
            // f0.
            for (double edge : edges) EXPECT_NEAR(lossAt(l, edge) - reference, ripple, 1e-6);
            EXPECT_NEAR(lossAt(l, stop) - reference, attenuation, 1e-6) << v.dump();
            for (int i = 1; i <= 400; ++i) {
                // Covers two decades away from the stop edge in equal ratios. With a stop of 1.2
                // MHz, i = 200 gives 12 MHz and i = 400 gives 120 MHz; the high-pass at 700 Hz
                // goes down to 70 Hz and then 7 Hz. It starts at i = 1 because the edge itself was
                // checked just before.
                const double f = high ? stop / std::pow(100.0, i / 400.0) : stop * std::pow(100.0, i / 400.0);
                // An elliptic stop band comes back to exactly the stated attenuation between its
                // notches, so the comparison needs the small slack to survive rounding.
                EXPECT_GE(lossAt(l, f) - reference, attenuation - 1e-6) << f;
            }
        }
        // Resonator arms in the combination form, in that key order (a
        // band design has combinations in every arm).
        if (d.contains("f1")) continue;
        // The design is run again because j cannot show key order: nlohmann::json sorts its keys,
        // while ordered_json keeps them as they were written.
        Args json = designArgs(args);
        json.insert(json.end(), {"--format", "json"});
        const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(command::run(json).out);
        for (const auto& v : ordered["variants"]) {
            int resonators = 0;
            for (const auto& e : v["elements"]) {
                // A single part has its value directly in the element, so what remains is an arm
                // made of two parts.
                if (e.contains("value")) continue;
                ++resonators;
                std::vector<std::string> keys;
                for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
                EXPECT_EQ(keys, (std::vector<std::string>{"name", "placement", "combination", "parts"}));
                EXPECT_EQ(e["parts"].size(), 2u);
            }
            // Integer division gives the count for odd and even orders alike: order 5 has 2
            // resonators, order 6 also 2, order 7 has 3 and order 4 has 1.
            EXPECT_EQ(resonators, (d["order"].get<int>() - 1) / 2) << v.dump();
        }
    }
}

// The simulator judges the netlists of a Bessel and an elliptic design.
TEST(DesignResponses, NgspiceGivesTheEngineLaddersResponse) {
    const Args cases[] = {
        {"--response", "elliptic", "-n", "7", "--ripple", "0.1", "--stop", "1.3MHz", "--rs", "50", "--rl", "50",
         "--fc", "1MHz"},
        {"--response", "bessel", "-n", "6", "--rs", "50", "--rl", "200", "--fc", "1MHz"},
        {"--response", "elliptic", "-n", "4", "--ripple", "0.5", "--attenuation", "40", "--rs", "50", "--fc", "1MHz"},
        // Above the dialogue's orders.
        {"--response", "elliptic", "-n", "20", "--ripple", "0.1", "--stop", "1.05MHz", "--rs", "50", "--rl", "50",
         "--fc", "1MHz"},
        {"--response", "chebyshev", "-n", "16", "--ripple", "0.2", "--edge", "3db", "--rs", "50", "--rl", "150",
         "--fc", "1MHz"},
        {"--response", "bessel", "-n", "20", "--rl", "50", "--fc", "1MHz"},
        {"--response", "gaussian", "-n", "9", "--highpass", "--rs", "50", "--rl", "120", "--fc", "1MHz"},
        {"--response", "gaussian", "-n", "6", "--bandpass", "--rs", "50", "--f1", "1MHz", "--f2", "1.5MHz"},
        {"--response", "inverse-chebyshev", "-n", "7", "--stop", "1.6MHz", "--rs", "50", "--rl", "50", "--fc", "1MHz"},
        {"--response", "legendre", "-n", "11", "--rs", "50", "--rl", "100", "--fc", "1MHz"},
        {"--response", "legendre", "-n", "8", "--bandpass", "--rl", "50", "--f1", "1MHz", "--f2", "2MHz"},
        {"--response", "inverse-chebyshev", "-n", "6", "--attenuation", "60", "--highpass", "--rl", "50", "--fc",
         "1MHz"},
        {"--response", "inverse-chebyshev", "-n", "5", "--attenuation", "50", "--bandstop", "--rs", "50", "--rl",
         "75", "--f0", "10MHz", "--bw", "2MHz"},
    };
    // Counts across all cases and variants, so each simulation gets a name of its own: engine1 and
    // engine2 for the first case, engine3 and engine4 for the second.
    int name = 0;
    for (const Args& c : cases) {
        const nlohmann::json j = designJson(c);
        // The --variant option counts from 1 while the json array counts from 0, hence the variant
        // - 1 further down. Both must point to the same ladder or the netlist is compared with the
        // wrong one.
        for (int variant = 1; variant <= 2; ++variant) {
            Args spice = designArgs(c);
            spice.insert(spice.end(), {"--format", "spice", "--variant", std::to_string(variant)});
            const command::Result netlist = command::run(spice);
            ASSERT_EQ(netlist.status, 0) << netlist.err;
            const auto points = ngspice::simulate(netlist.out, "engine" + std::to_string(++name));
            // With no points the loop below would not run, worst would stay 0 and the test would
            // pass without comparing anything.
            ASSERT_FALSE(points.empty());
            const ladder::Ladder l = ladderOf(j["variants"][variant - 1]);
            double worst = 0;
            for (const auto& p : points) {
                // This is the absolute transfer and not the level relative to DC that lossAt uses,
                // so a constant gain error between the netlist and the ladder shows up too.
                const double expected = static_cast<double>(
                    20 * std::log10(std::abs(response_check::transfer(l, 2 * std::numbers::pi_v<long double> * p.hz))));
                // Points at or below -200 dB are left out. Near a notch the output is almost zero,
                // where tiny numerical differences become large ones in dB, and an exact zero
                // would give minus infinity. The worst of the remaining points decides.
                if (expected > -200) worst = std::max(worst, std::fabs(20 * std::log10(std::abs(p.output)) - expected));
            }
            // c[1] is the response name only because every case starts with --response; keep that
            // order when adding cases.
            EXPECT_LT(worst, 1e-4) << c[1] << " variant " << variant;
        }
    }
}

// The Bessel design: 3 dB at Fc, its g-values in the prototype, and the
// delay at DC in the listing.
TEST(DesignResponses, BesselDesignIsThreeDbDownAtFc) {
    const nlohmann::json j =
        designJson({"--response", "bessel", "-n", "5", "--rs", "50", "--rl", "50", "--fc", "2MHz"});
    EXPECT_EQ(j["design"]["response"], "bessel");
    EXPECT_EQ(j["design"]["edge"], "3db");
    // A stop-band attenuation belongs to designs that have a stop edge, so the key must be absent
    // here, not zero.
    EXPECT_FALSE(j["design"].contains("attenuation_db"));
    EXPECT_EQ(j["prototype"]["g"].size(), 5u);
    // The exact half-power loss is 10 log10(2) = 3.0103 dB. A plain 3 would miss the 1e-9
    // tolerance.
    for (const nlohmann::json& v : j["variants"]) EXPECT_NEAR(lossAt(ladderOf(v), 2e6), 10 * std::log10(2.0), 1e-9);
    const command::Result text =
        command::run(designArgs({"--response", "bessel", "-n", "5", "--rs", "50", "--rl", "50", "--fc", "2MHz"}));
    const size_t at = text.out.find("Group delay at DC: ");
    // Needed before the substr below: npos + 19 would wrap round to 18 and a number would be
    // sought in unrelated text.
    ASSERT_NE(at, std::string::npos) << text.out;
    // The key figures measure the same delay on the ladder's own response.
    const double listed = std::stod(text.out.substr(at + 19));
    for (const nlohmann::json& v : j["variants"]) {
        const analysis::KeyFigures k = analysis::keyFigures(ladderOf(v), {ladder::FilterKind::LowPass, 2e6, 0, {}});
        // The tolerance is a fraction of the listed delay. Delays at 2 MHz are far below a second,
        // so a fixed bound such as 1e-4 would accept nearly anything.
        EXPECT_NEAR(k.delayAtCentreS, listed, 1e-4 * listed);
    }
}

// --order auto: the note names the order, and the design is the one that
// order gives when asked for directly (closed forms to the bit).
TEST(DesignResponses, OrderAutoDesignsThePickedOrder) {
    // Every case has both --stop and --attenuation, since the order search refuses to start
    // without the pair, and none has -n, which is added below in two different forms.
    const Args cases[] = {
        {"--stop", "2MHz", "--attenuation", "45", "--rs", "50", "--rl", "50", "--fc", "1MHz"},
        {"--ripple", "0.5", "--stop", "1.5MHz", "--attenuation", "40", "--rs", "50", "--rl", "50", "--fc", "1MHz"},
        {"--response", "chebyshev", "--ripple", "0.1", "--edge", "3db", "--highpass", "--stop", "400",
         "--attenuation", "30", "--rl", "600", "--fc", "1k"},
        {"--response", "bessel", "--stop", "4MHz", "--attenuation", "30", "--rs", "50", "--fc", "1MHz"},
        {"--response", "elliptic", "--ripple", "0.2", "--stop", "1.1MHz", "--attenuation", "50", "--rs", "50",
         "--rl", "50", "--fc", "1MHz"},
        {"--bandpass", "--ripple", "0.5", "--stop", "12MHz", "--attenuation", "30", "--rs", "50", "--rl", "50",
         "--f1", "9M", "--f2", "11M"},
        {"--bandstop", "--response", "elliptic", "--ripple", "0.5", "--stop", "10.5MHz", "--attenuation", "40",
         "--rs", "50", "--f0", "10M", "--bw", "3M"},
        {"--response", "gaussian", "--stop", "4MHz", "--attenuation", "40", "--rs", "50", "--rl", "50", "--fc", "1MHz"},
        {"--response", "inverse-chebyshev", "--stop", "1.5MHz", "--attenuation", "60", "--rs", "50", "--rl", "50",
         "--fc", "1MHz"},
        {"--response", "legendre", "--highpass", "--stop", "500kHz", "--attenuation", "50", "--rs", "50", "--fc",
         "1MHz"},
        // Orders above 12, through the engine.
        {"--stop", "1.5MHz", "--attenuation", "60", "--rs", "50", "--rl", "50", "--fc", "1MHz"},
        {"--response", "elliptic", "--ripple", "0.1", "--stop", "1.02MHz", "--attenuation", "90", "--rs", "50",
         "--rl", "50", "--fc", "1MHz"},
    };
    for (const Args& c : cases) {
        Args automatic{"-n", "auto"};
        automatic.insert(automatic.end(), c.begin(), c.end());
        const command::Result text = command::run(designArgs(automatic));
        ASSERT_EQ(text.status, 0) << text.err;
        // rfind with position 0 can only match at the very start, so this is a prefix test. The
        // note must come before anything else in the output.
        ASSERT_EQ(text.out.rfind("Order ", 0), 0u) << text.out;
        // Skips the six characters of "Order "; std::stoi then reads the digits and stops at the
        // first character after them.
        const int order = std::stoi(text.out.substr(6));
        // The note ends with an empty line. Adding 2 takes in both newlines, so that what is left
        // of the text begins exactly where the output of the direct run begins.
        const std::string note = text.out.substr(0, text.out.find("\n\n") + 2);
        EXPECT_NE(note.find("the smallest with"), std::string::npos) << note;
        // The same design asked with that order: text after the note, json
        // whole. --stop stays (the edge of an elliptic design, where the
        // figures give the attenuation for every design).
        Args direct{"-n", std::to_string(order)};
        for (size_t i = 0; i < c.size(); ++i) {
            // --attenuation has to go because most responses accept it only together with an
            // automatic order. The extra ++i drops its value as well: from "--stop 2MHz
            // --attenuation 45 --rs 50" there remains "--stop 2MHz --rs 50".
            if (c[i] == "--attenuation") {
                ++i;
                continue;
            }
            direct.push_back(c[i]);
        }
        const command::Result given = command::run(designArgs(direct));
        ASSERT_EQ(given.status, 0) << given.err;
        // Compared as text, so every printed digit and space after the note has to agree.
        EXPECT_EQ(text.out.substr(note.size()), given.out);
        // Parsed objects are equal only if all keys and numbers are, with no tolerance for
        // doubles. It also means the json may not reveal that the order was chosen automatically.
        EXPECT_EQ(designJson(automatic), designJson(direct));
    }
}

TEST(DesignResponses, RefusalsAndUnrealisableDesigns) {
    // Appended to every case, so that the terminations and Fc are complete and the refusal comes
    // from the options in the case itself. The stop frequencies in the cases are to be read
    // against this 1 MHz: 900k and 0.5MHz lie on the wrong side for a low-pass.
    const Args ends{"--rs", "50", "--rl", "50", "--fc", "1MHz"};
    const struct {
        Args args;
        int status;
        // The text without the "lcladder design: " prefix and the closing newline, which the loop
        // adds. Numbers appear as the program formats them, so 1.2MHz comes back as 1.2e+06 Hz.
        std::string message;
    } cases[] = {
        {{"--response", "chebyshev", "-n", "3"}, 2, "a chebyshev response needs --ripple above 0"},
        {{"--response", "bessel", "-n", "3", "--ripple", "0.5"}, 2, "a bessel response takes no --ripple"},
        {{"--response", "elliptic", "-n", "3", "--ripple", "0.5"}, 2,
         "an elliptic response needs --stop or --attenuation"},
        {{"--response", "elliptic", "-n", "3", "--ripple", "0.5", "--stop", "900k"}, 2, "--stop must lie above Fc"},
        {{"--response", "elliptic", "-n", "3", "--ripple", "0.5", "--attenuation", "0.3"}, 2,
         "the attenuation must exceed the ripple"},
        {{"--response", "elliptic", "-n", "1", "--ripple", "0.5", "--stop", "2MHz"}, 2,
         "N must be 2 to 20 for an elliptic response"},
        {{"--response", "elliptic", "-n", "3", "--ripple", "0.5", "--stop", "2MHz", "--edge", "3db"}, 2,
         "an elliptic response takes --edge ripple only"},
        {{"--response", "bessel", "-n", "21"}, 2, "N must be 1 to 20"},
        {{"-n", "3", "--attenuation", "20"}, 2,
         "--attenuation goes with --response elliptic or inverse-chebyshev, or --order auto"},
        {{"--response", "inverse-chebyshev", "-n", "5", "--ripple", "0.5", "--stop", "2MHz"}, 2,
         "an inverse-chebyshev response takes no --ripple"},
        {{"--response", "inverse-chebyshev", "-n", "5"}, 2, "an inverse Chebyshev response needs --stop or --attenuation"},
        {{"--response", "legendre", "-n", "21"}, 2, "N must be 1 to 20"},
        {{"-n", "auto", "--stop", "2MHz"}, 2, "--order auto needs --stop and --attenuation"},
        {{"-n", "auto", "--stop", "1.2MHz", "--attenuation", "200", "--response", "bessel"}, 2,
         "no order up to 20 reaches 200 dB at 1.2e+06 Hz; the most is 4.5079 dB"},
        {{"-n", "auto", "--stop", "0.5MHz", "--attenuation", "20"}, 2, "--stop must lie above Fc"},
    };
    for (const auto& c : cases) {
        // A copy, because the table is const and the common options still have to be added.
        Args args = c.args;
        args.insert(args.end(), ends.begin(), ends.end());
        const command::Result r = command::run(designArgs(args));
        EXPECT_EQ(r.status, c.status) << c.message;
        // The whole of the error output is compared, so a reworded message or a second line fails.
        // Output must stay empty as well, so that a script never takes a refusal for a design.
        EXPECT_EQ(r.err, "lcladder design: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    // A sharp singly terminated elliptic ladder of order 3 has no positive
    // elements: a run-time failure, said plainly.
    const command::Result r = command::run(designArgs(
        {"--response", "elliptic", "-n", "3", "--ripple", "0.2", "--stop", "1.1MHz", "--rs", "50", "--fc", "1MHz"}));
    // Status 1 and not 2: the options are valid and pass the checks, and only the calculation
    // finds that no ladder exists.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lcladder design: the ladder cannot be realised: some element would be negative or infinite\n");
    EXPECT_EQ(r.out, "");
}

// An elliptic design asked by its attenuation keeps it when --stop asks
// for the figures elsewhere.
TEST(DesignResponses, EllipticAttenuationDecidesWhenStopOnlyAsksForFigures) {
    // Both figures are given, and they disagree on purpose: 45 dB fixes the design, while 3 MHz is
    // just a frequency to report on.
    const nlohmann::json j = designJson({"--response", "elliptic", "-n", "5", "--ripple", "0.2", "--attenuation", "45",
                                         "--stop", "3MHz", "--rs", "50", "--rl", "50", "--fc", "1MHz"});
    EXPECT_NEAR(j["design"]["attenuation_db"].get<double>(), 45, 1e-9);
    for (const nlohmann::json& v : j["variants"]) {
        // The reported figure is checked against a loss computed here from the listed elements,
        // not against a stored number.
        EXPECT_NEAR(v["figures"]["attenuation_at_stop_db"].get<double>(), lossAt(ladderOf(v), 3e6), 1e-6);
        // 3 MHz lies inside the stop band of this design, where the loss may not drop below the 45
        // dB that was asked for.
        EXPECT_GE(v["figures"]["attenuation_at_stop_db"].get<double>(), 45 - 1e-6);
    }
}

// Naming the closed-form responses changes nothing.
TEST(DesignResponses, NamedClosedFormResponsesAreTheDialoguesDesigns) {
    // The json format is part of the shared options, so the comparisons below work on the raw
    // output and cover the digits and the key order too.
    const Args ends{"-n", "4", "--rs", "50", "--rl", "75", "--fc", "1MHz", "--format", "json"};
    // With no --response the ripple decides: none given means Butterworth, and a ripple, as in the
    // second pair, means Chebyshev.
    Args plain = designArgs(ends), named = designArgs({"--response", "butterworth"});
    named.insert(named.end(), ends.begin(), ends.end());
    EXPECT_EQ(command::run(plain).out, command::run(named).out);
    Args rippled = designArgs({"--ripple", "0.5"});
    Args chebyshev = designArgs({"--response", "chebyshev", "--ripple", "0.5"});
    rippled.insert(rippled.end(), ends.begin(), ends.end());
    chebyshev.insert(chebyshev.end(), ends.begin(), ends.end());
    EXPECT_EQ(command::run(rippled).out, command::run(chebyshev).out);
}

// Butterworth and Chebyshev to 12 are the calculator's 32-bit values; above,
// the engine's doubles, and the json says which.
TEST(DesignResponses, OrdersAboveTwelveSayTheirPrecision) {
    // 12 and 13 lie on either side of the change in precision, and 20 is the highest order
    // accepted.
    const struct {
        const char* order;
        const char* precision;
    } cases[] = {{"12", "single"}, {"13", "double"}, {"20", "double"}};
    for (const auto& c : cases) {
        for (const char* response : {"butterworth", "chebyshev"}) {
            Args args{"--response", response, "-n", c.order, "--rs", "50", "--rl", "200", "--fc", "1MHz"};
            // Chebyshev is refused without a ripple above 0, whereas the Butterworth run must go
            // without one.
            if (std::string(response) == "chebyshev") args.insert(args.end(), {"--ripple", "0.1"});
            const nlohmann::json j = designJson(args);
            EXPECT_EQ(j["design"]["precision"], c.precision) << response << " " << c.order;
            EXPECT_EQ(j["design"]["response"], response);
            EXPECT_EQ(j["design"]["order"], std::stoi(c.order));
            // The list holds one g-value per element and none for the terminations, so its length
            // is the order itself.
            EXPECT_EQ(j["prototype"]["g"].size(), static_cast<size_t>(std::stoi(c.order)));
        }
    }
}
