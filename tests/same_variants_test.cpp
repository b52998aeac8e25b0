// A design whose two variants are one ladder (an even order between equal
// resistors) says so once: "same_as" in the json, a line after a listing of
// the design command's own; a design with two different variants does not.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_run.h"

namespace {

// The elements of a variant as the json lists them, compared at 10 ppm.
bool sameElements(const nlohmann::json& a, const nlohmann::json& b) {
    // Equal sizes come first, because the loop indexes b with positions taken from a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The default given to value() lets an element without the key be compared instead of
        // throwing.
        if (a[i].value("kind", "") != b[i].value("kind", "") || a[i].value("placement", "") != b[i].value("placement", "") ||
            a[i].value("combination", "") != b[i].value("combination", ""))
            return false;
        // An element has either nested parts or a value. Once both sides agree on which, the
        // branches below can read the same key from each.
        if (a[i].contains("parts") != b[i].contains("parts")) return false;
        // Nested parts are compared by recursion. A plain value may differ by 1e-5 of the one in
        // a: for 50 that is 0.0005, and for 0 the two must be equal.
        if (a[i].contains("parts")) {
            if (!sameElements(a[i]["parts"], b[i]["parts"])) return false;
        } else if (std::fabs(a[i]["value"].get<double>() - b[i]["value"].get<double>()) >
                   1e-5 * std::fabs(a[i]["value"].get<double>())) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(SameVariants, AnIdenticalSecondVariantIsNamedOnce) {
    // The true rows have an even order and equal resistors. The false ones show what breaks the
    // identity: an odd order, unequal resistors, no load given, or an elliptic response, for which
    // even order and equal resistors are not enough.
    const struct {
        std::vector<std::string> design;
        bool same;
    } cases[] = {
        {{"-n", "4", "--rs", "50", "--rl", "50", "--fc", "1M"}, true},
        {{"-n", "6", "--rs", "75", "--rl", "75", "--fc", "10k", "--highpass"}, true},
        {{"-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M"}, false},
        {{"-n", "4", "--rs", "50", "--rl", "100", "--fc", "1M"}, false},
        {{"-n", "4", "--rs", "50", "--fc", "1M"}, false},
        {{"--bandpass", "-n", "4", "--rs", "50", "--rl", "50", "--f1", "9M", "--f2", "11M"}, true},
        {{"--response", "elliptic", "-n", "4", "--ripple", "0.1", "--stop", "1.5M", "--rs", "50", "--rl", "50",
          "--fc", "1M"}, false},
    };
    for (const auto& c : cases) {
        std::string described;
        for (const std::string& w : c.design) described += w + " ";
        SCOPED_TRACE(described);
        std::vector<std::string> args{"design"};
        args.insert(args.end(), c.design.begin(), c.design.end());
        // A copy, so that args stays without a format for the text listing further down.
        std::vector<std::string> json = args;
        json.insert(json.end(), {"--format", "json"});
        const command::Result r = command::run(json);
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json v = nlohmann::json::parse(r.out)["variants"];
        ASSERT_EQ(v.size(), 2u);
        // Compares the ladders themselves with the table first, so same_as is checked against the
        // elements, source and load and not merely against an expected flag.
        EXPECT_EQ(sameElements(v[0]["elements"], v[1]["elements"]) && v[0]["source"] == v[1]["source"] &&
                      v[0]["load"] == v[1]["load"],
                  c.same);
        EXPECT_FALSE(v[0].contains("same_as"));
        EXPECT_EQ(v[1].contains("same_as"), c.same);
        if (c.same) {
            // Variants are numbered from 1, so this points at v[0].
            EXPECT_EQ(v[1]["same_as"], 1);
        }
        if (c.design[0] == "--bandpass") {
            const command::Result text = command::run(args);
            EXPECT_NE(text.out.find("\nVariant 2 is the same ladder as variant 1.\n"), std::string::npos) << text.out;
        }
    }
}
