// The SPICE test bench prints the loss the figures give: `ngspice -b` on the
// netlist as written shows at Fc the json's loss_at_fc_db, for every kind
// of termination, without a correction by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"
#include "outside_judge.h"

TEST(SpiceBenchLoss, NgspicePrintsTheLossOfTheFigures) {
    ASSERT_TRUE(judge::available("ngspice"));
    const struct {
        std::vector<std::string> design;
        const char* fc; // where the json's figure is taken
    } cases[] = {
        {{"-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "100", "--fc", "1MHz"}, "1e6"},     // doubly, unequal
        {{"-n", "5", "--rs", "75", "--rl", "75", "--fc", "10k"}, "1e4"},                         // doubly, equal
        {{"-n", "4", "--ripple", "0.1", "--rs", "50", "--fc", "1M"}, "1e6"},                     // source resistor, open end
        {{"-n", "3", "--ripple", "0.1", "--rs", "50", "--fc", "1M", "--variant", "2"}, "1e6"},   // short end
        {{"-n", "4", "--rl", "600", "--fc", "300", "--highpass"}, "300"},                        // ideal voltage source
        {{"-n", "3", "--rl", "600", "--fc", "300", "--variant", "2"}, "300"},                    // ideal current source
        {{"--response", "elliptic", "-n", "5", "--ripple", "0.1", "--stop", "1.5M", "--rs", "50", "--rl", "50",
          "--fc", "1M"}, "1e6"},
    };
    const judge::ScratchDir dir;
    for (const auto& c : cases) {
        std::string described;
        for (const std::string& w : c.design) described += w + " ";
        SCOPED_TRACE(described);
        std::vector<std::string> args{"design"};
        args.insert(args.end(), c.design.begin(), c.design.end());
        std::vector<std::string> json = args;
        json.insert(json.end(), {"--format", "json"});
        args.insert(args.end(), {"--format", "spice"});
        const command::Result figures = command::run(json);
        const command::Result netlist = command::run(args);
        ASSERT_EQ(figures.status, 0) << figures.err;
        ASSERT_EQ(netlist.status, 0) << netlist.err;
        const nlohmann::json j = nlohmann::json::parse(figures.out);
        int variant = 1;
        for (size_t i = 0; i + 1 < c.design.size(); ++i)
            if (c.design[i] == "--variant") variant = std::stoi(c.design[i + 1]);
        const double loss = j["variants"][variant - 1]["figures"]["loss_at_fc_db"].get<double>();
        // The netlist as written, its sweep narrowed to Fc alone.
        const std::string deck = std::regex_replace(netlist.out, std::regex(R"(\.ac [^\n]*)"),
                                                    std::string(".ac lin 1 ") + c.fc + " " + c.fc);
        ASSERT_EQ(judge::run("ngspice -b " + dir.write("deck.cir", deck) + " >" + dir.file("log") + " 2>&1"), 0)
            << dir.read("log");
        const std::string log = dir.read("log");
        ASSERT_NE(log.find("-db(v(s21))"), std::string::npos) << log;
        std::smatch row;
        ASSERT_TRUE(std::regex_search(log, row, std::regex(R"(\n0\s+(\S+)\s+(\S+)\s)"))) << log;
        EXPECT_NEAR(std::stod(row[2]), loss, 1e-5 + 1e-5 * std::abs(loss)) << log;
    }
}
