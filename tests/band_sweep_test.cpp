// The default sweep of a band design is centred on the band: log-symmetric
// about f0, wide enough for the skirts to fall to about 60 dB, with at
// least 60 points inside the band; given sweep options still rule.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"

namespace {

struct Row {
    double hz, lossDb;
};

std::vector<Row> responseRows(const std::vector<std::string>& design) {
    std::vector<std::string> args{"design"};
    args.insert(args.end(), design.begin(), design.end());
    args.insert(args.end(), {"--format", "response"});
    const command::Result r = command::run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Row> rows;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row row{};
        fields >> row.hz >> row.lossDb;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(BandSweep, TheDefaultSweepIsCentredOnTheBandAndShowsItsSkirts) {
    const struct {
        std::vector<std::string> design;
        double f1, f2;
        bool pass;
    } cases[] = {
        {{"--bandpass", "-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--f1", "9M", "--f2", "11M"}, 9e6, 11e6,
         true},
        {{"--bandpass", "-n", "6", "--rs", "50", "--rl", "50", "--f1", "10.6M", "--f2", "10.8M"}, 10.6e6, 10.8e6, true},
        {{"--bandpass", "-n", "2", "--rs", "50", "--rl", "50", "--f1", "1k", "--f2", "10k"}, 1e3, 1e4, true},
        {{"--bandstop", "-n", "4", "--rs", "50", "--rl", "50", "--f1", "900k", "--f2", "1.1M"}, 9e5, 1.1e6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design[0] + " " + c.design[2] + " " + std::to_string(c.f1));
        const std::vector<Row> rows = responseRows(c.design);
        ASSERT_GE(rows.size(), 2u);
        const double f0 = std::sqrt(c.f1 * c.f2);
        EXPECT_NEAR(rows.front().hz * rows.back().hz / (f0 * f0), 1, 1e-6) << "log-symmetric about f0";
        int inside = 0;
        for (const Row& r : rows) inside += r.hz >= c.f1 && r.hz <= c.f2;
        EXPECT_GE(inside, 60);
        if (c.pass) {
            // Both skirts fall to about 60 dB by the ends of the sweep.
            EXPECT_GT(rows.front().lossDb, 50);
            EXPECT_GT(rows.back().lossDb, 50);
        } else {
            EXPECT_LT(rows.front().lossDb, 1);
            EXPECT_LT(rows.back().lossDb, 1);
        }
    }
    // The sweep options still rule.
    const std::vector<Row> given = responseRows({"--bandpass", "-n", "3", "--rs", "50", "--rl", "50", "--f1", "9M",
                                                 "--f2", "11M", "--from", "1M", "--to", "100M", "--points", "11"});
    ASSERT_EQ(given.size(), 11u);
    EXPECT_EQ(given.front().hz, 1e6);
    EXPECT_EQ(given.back().hz, 1e8);
}
