// A physical check of every ladder variant listing: the listing is read off
// the screen as a user reads it (letters, positions and values at the
// precision shown, the terminations from its heading), the ladder is built
// from the source end (low-pass: L in series, C in shunt; high-pass: C in
// series, L in shunt), and its transfer, computed with chain matrices, must
// have the intended Butterworth or Chebyshev response with its band edge at
// Fc. This proves the element kinds and their order, for every column of the
// first-element table and every order from 1 to 12.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "design_steps.h"
#include "record/design_record.h"
#include "ladder_network.h"
#include "report/screen_report.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279503L;

struct Response {
    float am;           // 0: Butterworth
    int16_t bandAnswer; // 1 ripple band edge, 2 the 3 dB point (Chebyshev only)
};

struct Design {
    int16_t termination;
    int16_t type;
    int16_t order;
    Response response;
    float rs, rl;   // doubly: both; singly: rs is the one resistor
    int16_t side;   // singly: Source or Load
    float fc;
};

std::string describe(const Design& d) {
    std::ostringstream out;
    out << (d.termination == Doubly ? "doubly" : "singly") << (d.type == LowPass ? " low-pass" : " high-pass")
        << " N=" << d.order;
    if (d.response.am > 0)
        out << " Chebyshev " << d.response.am << " dB " << (d.response.bandAnswer == 1 ? "ripple BW" : "3 dB BW");
    else
        out << " Butterworth";
    if (d.termination == Doubly)
        out << " RS=" << d.rs << " RL=" << d.rl;
    else
        out << " R=" << d.rs << (d.side == Source ? " at source" : " at load");
    return out.str();
}

// The design steps in the order the design loop runs them, up to the scaling.
void runDesign(DesignRecord& r, Console& console, const Design& d) {
    steps::synthesizeAndScale(r, console, {d.order, d.response.am, d.response.bandAnswer, d.termination, d.rs, d.rl,
                                           d.type, d.fc, d.side});
}

// Sets the listing's table column as the design loop does, shows the variant
// block on a cleared screen and returns its rows.
std::vector<std::string> listVariant(DesignRecord& r, Console& console, VirtualScreen& screen, int variant) {
    r.loopI = static_cast<int16_t>(variant);
    if (r.termination == Singly) {
        r.headingIndex = static_cast<int16_t>(2 * (r.caseCode - 1) + variant);
        r.tableColumn = static_cast<int16_t>(8 * (r.Type - 1) + 4 * r.orderParity + r.headingIndex);
    } else {
        r.tableColumn = static_cast<int16_t>(8 * (r.Type - 1) + 4 * (r.resistorOrder - 1) + 2 * r.orderParity + variant);
    }
    screen.clear();
    showVariantReport(r, console, static_cast<int16_t>(variant));
    std::vector<std::string> rows;
    for (int line = 1; line <= kScreenLines; ++line) rows.push_back(screen.row(line));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// One listed element as read off the screen.
struct Entry {
    char letter;
    int position;
    long double value;
};

struct Listing {
    long double source = 0, load = 0; // from the heading; kInfinite for an ideal end of infinite impedance
    std::vector<Entry> entries;
    std::string problem; // empty when the listing reads well
};

// An end of the heading: "RS infinite" / "RL infinite", or the value after "RS=" / "RL=".
long double headingTermination(const std::string& heading, const std::string& name, std::string& problem) {
    if (heading.find(name + " infinite") != std::string::npos) return chain::kInfinite;
    const size_t at = heading.find(name + "=");
    if (at == std::string::npos) {
        problem = "no " + name + " in the heading [" + heading + "]";
        return 0;
    }
    return std::strtold(heading.c_str() + at + name.size() + 1, nullptr);
}

Listing readListing(const std::vector<std::string>& rows) {
    Listing out;
    if (rows.size() < 3 || !rows[0].empty()) {
        out.problem = "the block is not an empty line, a heading and a listing";
        return out;
    }
    out.source = headingTermination(rows[1], "RS", out.problem);
    out.load = headingTermination(rows[1], "RL", out.problem);
    for (size_t line = 2; line < rows.size(); ++line) {
        const std::string& row = rows[line];
        for (size_t column = 0; column < row.size(); column += 20) {
            const std::string cell = row.substr(column, 15);
            if (cell.size() != 15 || (cell[0] != 'L' && cell[0] != 'C') || cell[3] != '=') {
                out.problem = "unreadable entry [" + cell + "] in [" + row + "]";
                return out;
            }
            out.entries.push_back({cell[0], std::atoi(cell.substr(1, 2).c_str()),
                                   std::strtold(cell.c_str() + 4, nullptr)});
        }
    }
    return out;
}

// The ladder a user builds from the listing.
chain::Network buildLadder(const Listing& listing, int16_t type) {
    chain::Network net;
    net.source = listing.source;
    net.load = listing.load;
    for (const Entry& e : listing.entries) {
        const bool inductor = e.letter == 'L';
        const bool series = type == LowPass ? inductor : !inductor;
        net.elements.push_back({series, inductor, e.value});
    }
    return net;
}

// The response a design promises, relative to the transmission at the far
// end of the pass band (zero frequency for the low-pass prototype), at the
// prototype frequency w (1 = the band edge Fc).
long double idealRelativeGain(const Response& response, int order, long double w) {
    if (response.am <= 0) return chain::butterworthGain(w, order);
    const long double epsilon = std::sqrt(std::pow(10.0L, response.am / 10.0L) - 1);
    const bool even = order % 2 == 0;
    // Zero frequency lies on a ripple peak for odd orders and in a valley for even ones.
    const long double valley = even ? 1 / (1 + epsilon * epsilon) : 1;
    long double scale = 1; // the ripple band edge relative to Fc
    if (response.bandAnswer == 2) {
        // Fc is where the transmission is 3 dB (a power ratio of 2) below its zero-frequency value.
        const long double t = std::sqrt(2 / valley - 1) / epsilon;
        scale = std::cosh(std::acosh(t) / order);
    }
    return chain::chebyshevGain(w * scale, order, epsilon) / valley;
}

// The ladder's gain relative to the far end of its pass band, at prototype frequency w.
long double relativeGain(const chain::Network& net, int16_t type, long double fc, long double w) {
    const long double omegaC = 2 * kPi * fc;
    const long double reference = type == LowPass ? omegaC * 1e-7L : omegaC * 1e7L;
    const long double omega = type == LowPass ? omegaC * w : omegaC / w;
    const long double h = std::abs(chain::transfer(net, omega));
    const long double h0 = std::abs(chain::transfer(net, reference));
    return (h * h) / (h0 * h0);
}

// Prototype frequencies from deep in the pass band to well into the stop band.
std::vector<long double> sampleFrequencies() {
    std::vector<long double> w;
    for (int i = 0; i <= 160; ++i) w.push_back(0.02L * std::pow(150.0L, i / 160.0L)); // 0.02 to 3
    w.push_back(1);
    return w;
}

struct Check {
    long double worstDb = 0; // largest deviation from the ideal response, dB
    long double worstAt = 0;
    long double edgeDb = 0;  // the gain at Fc against the promised band-edge level, dB
    std::string problem;
};

Check checkVariant(const DesignRecord& r, const Design& d, const std::vector<std::string>& rows) {
    Check check;
    const Listing listing = readListing(rows);
    if (!listing.problem.empty()) {
        check.problem = listing.problem;
        return check;
    }
    if (static_cast<int>(listing.entries.size()) != d.order) {
        check.problem = "the listing has " + std::to_string(listing.entries.size()) + " entries";
        return check;
    }
    for (int k = 0; k < d.order; ++k) {
        if (listing.entries[k].position != k + 1) check.problem = "entries out of order";
        if (k > 0 && listing.entries[k].letter == listing.entries[k - 1].letter) check.problem = "letters do not alternate";
    }
    if (!check.problem.empty()) return check;
    const chain::Network net = buildLadder(listing, d.type);
    for (long double w : sampleFrequencies()) {
        const long double deviation =
            std::fabs(10 * std::log10(relativeGain(net, d.type, r.Fc, w) / idealRelativeGain(d.response, d.order, w)));
        if (deviation > check.worstDb) {
            check.worstDb = deviation;
            check.worstAt = w;
        }
    }
    // The band edge, stated on its own: 3 dB below zero-frequency transmission
    // for Butterworth and 3 dB designs, the ripple depth below the peak for a
    // ripple band edge.
    long double edgeLevel = 0.5L;
    if (d.response.am > 0 && d.response.bandAnswer == 1)
        edgeLevel = d.order % 2 == 0 ? 1.0L : std::pow(10.0L, -d.response.am / 10.0L);
    check.edgeDb = std::fabs(10 * std::log10(relativeGain(net, d.type, r.Fc, 1) / edgeLevel));
    return check;
}

std::vector<Design> allDesigns() {
    const Response responses[] = {{0, 0}, {0.5f, 1}, {0.1f, 1}, {1.0f, 2}, {0.5f, 2}};
    // Equal resistors (even Chebyshev orders then get a replaced, larger RL),
    // RL above RS, RL below RS, and RL slightly below RS (replaced by a smaller one).
    const float resistorPairs[][2] = {{50, 50}, {50, 150}, {600, 75}, {100, 80}};
    std::vector<Design> designs;
    for (int16_t type : {LowPass, HighPass})
        for (int16_t order = 1; order <= kMaxOrder; ++order)
            for (const Response& response : responses) {
                for (const auto& pair : resistorPairs)
                    designs.push_back({Doubly, type, order, response, pair[0], pair[1], 0, 1e6f});
                for (int16_t side : {Source, Load})
                    designs.push_back({Singly, type, order, response, 75, 0, side, 2.5e4f});
            }
    return designs;
}

std::string family(const Design& d) {
    std::string name = d.termination == Doubly ? "doubly " : "singly ";
    if (d.response.am <= 0) return name + "Butterworth";
    return name + (d.response.bandAnswer == 1 ? "Chebyshev ripple BW" : "Chebyshev 3 dB BW");
}

// The listed values carry five significant digits (a relative error up to
// 5E-05 each); their effect on the response stays below this.
constexpr long double kToleranceDb = 0.02L;

} // namespace

TEST(VariantPhysics, EveryListedLadderHasTheIntendedResponse) {
    std::map<std::string, long double> worstByFamily;
    std::map<std::pair<int, int>, int> columnsSeen; // (termination, column) -> designs checked
    int failures = 0;
    for (const Design& d : allDesigns()) {
        steps::Bench bench;
        DesignRecord& r = bench.record;
        runDesign(r, bench.console, d);
        for (int variant = 1; variant <= 2; ++variant) {
            const std::vector<std::string> rows = listVariant(r, bench.console, bench.screen, variant);
            ++columnsSeen[{r.termination, r.tableColumn}];
            const Check check = checkVariant(r, d, rows);
            long double& worst = worstByFamily[family(d)];
            worst = std::max({worst, check.worstDb, check.edgeDb});
            if (!check.problem.empty() || check.worstDb > kToleranceDb || check.edgeDb > kToleranceDb) {
                if (++failures <= 20) {
                    std::string shown;
                    for (const auto& row : rows) shown += "\n    " + row;
                    ADD_FAILURE() << describe(d) << ", variant " << variant << ": " << check.problem
                                  << " deviation " << check.worstDb << " dB at w = " << check.worstAt
                                  << ", band edge off by " << check.edgeDb << " dB" << shown;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    for (int termination : {Doubly, Singly})
        for (int column = 1; column <= 16; ++column)
            EXPECT_GT((columnsSeen[{termination, column}]), 0) << "row " << termination << " column " << column;
    for (const auto& [name, worst] : worstByFamily) {
        std::cout << "[ physics  ] " << name << ": largest deviation " << static_cast<double>(worst) << " dB\n";
        ::testing::Test::RecordProperty(name, std::to_string(static_cast<double>(worst)));
    }
}

// The worked design: Chebyshev 0.5 dB, N = 3, RS = 50, RL = 100, low-pass, 1 MHz.
TEST(VariantPhysics, WorkedDesignGivesTwoGoodLadders) {
    const Design d{Doubly, LowPass, 3, {0.5f, 1}, 50, 100, 0, 1e6f};
    steps::Bench bench;
    DesignRecord& r = bench.record;
    runDesign(r, bench.console, d);
    EXPECT_NEAR(r.protoValue[1], 2.9431, 5e-5);
    EXPECT_NEAR(r.protoValue[2], 0.6503, 5e-5);
    EXPECT_NEAR(r.protoValue[3], 2.1903, 5e-5);
    for (int variant = 1; variant <= 2; ++variant) {
        const Check check = checkVariant(r, d, listVariant(r, bench.console, bench.screen, variant));
        EXPECT_EQ(check.problem, "");
        EXPECT_LT(check.worstDb, kToleranceDb) << "variant " << variant;
        EXPECT_LT(check.edgeDb, kToleranceDb) << "variant " << variant;
    }
}

// Listing rows in the screen layout, for hand-made listings.
std::vector<std::string> listingRows(const std::string& heading, const std::vector<Entry>& entries) {
    std::vector<std::string> rows = {"", heading};
    for (size_t k = 0; k < entries.size(); ++k) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%c%2d= %.4LE", entries[k].letter, static_cast<int>(k + 1), entries[k].value);
        if (k % 3 == 0)
            rows.push_back(cell);
        else
            rows.back() += std::string("     ") + cell;
    }
    return rows;
}

// The check itself: a ladder known by hand passes, and the same listing with
// its kinds swapped, its order reversed or its ends exchanged fails.
TEST(VariantPhysics, TheCheckTellsAGoodLadderFromABadOne) {
    // Butterworth N = 3 between 1-ohm ends at 1 rad/s is L 1, C 2, L 1; at
    // 1 Hz and 50 ohms L = 50 / (2 pi) and C = 2 / (2 pi 50).
    const long double w0 = 2 * kPi;
    const Design butterworth{Doubly, LowPass, 3, {0, 0}, 50, 50, 0, 1};
    DesignRecord r;
    r.Fc = 1;
    const std::string equalEnds = "RS= 50              RL= 50";
    const Check good = checkVariant(r, butterworth,
                                    listingRows(equalEnds, {{'L', 1, 50 / w0}, {'C', 2, 2 / (w0 * 50)}, {'L', 3, 50 / w0}}));
    EXPECT_EQ(good.problem, "");
    EXPECT_LT(good.worstDb, kToleranceDb);
    EXPECT_LT(good.edgeDb, kToleranceDb);
    const Check swapped = checkVariant(r, butterworth,
                                       listingRows(equalEnds, {{'C', 1, 50 / w0}, {'L', 2, 2 / (w0 * 50)}, {'C', 3, 50 / w0}}));
    EXPECT_GT(swapped.worstDb, 1);

    // An unequal design read with its element order reversed, or its ends exchanged.
    const Design unequal{Doubly, LowPass, 3, {0.5f, 1}, 50, 100, 0, 1e6f};
    steps::Bench bench;
    DesignRecord& u = bench.record;
    runDesign(u, bench.console, unequal);
    const std::vector<std::string> rows = listVariant(u, bench.console, bench.screen, 1);
    EXPECT_LT(checkVariant(u, unequal, rows).worstDb, kToleranceDb);
    const Listing listing = readListing(rows);
    ASSERT_EQ(listing.entries.size(), 3u);
    std::vector<Entry> reversed(listing.entries.rbegin(), listing.entries.rend());
    EXPECT_GT(checkVariant(u, unequal, listingRows(rows[1], reversed)).worstDb, 0.2);
    EXPECT_GT(checkVariant(u, unequal, listingRows("RS= 100             RL= 50", listing.entries)).worstDb, 0.2);
}
