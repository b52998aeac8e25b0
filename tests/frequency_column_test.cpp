// The frequency columns of the response table and the Touchstone file: a
// narrow sweep prints as many digits as keep every frequency distinct and
// rising, a plain one keeps its short form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "command_run.h"

namespace {

// The first word of every line that is not a comment.
std::vector<std::string> frequencyWords(const std::string& text, char comment) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == comment || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        words.push_back(word);
    }
    return words;
}

} // namespace

TEST(FrequencyColumn, NarrowSweepsPrintDistinctRisingFrequencies) {
    const struct {
        std::vector<std::string> sweep;
        size_t points;
        size_t longestWord; // the digits needed and no more
    } cases[] = {
        // 2001 points over 40 Hz at 10 MHz: 0.02 Hz apart, 10 significant digits.
        {{"--from", "9999980", "--to", "10000020", "--points", "2001", "--linear"}, 2001, 11},
        // Log spacing over a tenth of a per mille.
        {{"--from", "10M", "--to", "10.001M", "--points", "3001"}, 3001, 10},
        // The default sweep keeps its nine digits at most.
        {{}, 201, 10},
    };
    for (const auto& c : cases) {
        for (const char* format : {"response", "touchstone"}) {
            std::vector<std::string> args{"design", "-n", "5", "--rs", "50", "--rl", "50", "--fc", "10M",
                                          "--format", format};
            args.insert(args.end(), c.sweep.begin(), c.sweep.end());
            const command::Result r = command::run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            const std::vector<std::string> words = frequencyWords(r.out, '!');
            ASSERT_EQ(words.size(), c.points) << format;
            double previous = -1;
            size_t longest = 0;
            for (const std::string& w : words) {
                const double f = std::strtod(w.c_str(), nullptr);
                EXPECT_GT(f, previous) << format << " " << w;
                previous = f;
                longest = std::max(longest, w.size());
            }
            // Touchstone starts from 12 digits, the table from 9.
            if (std::string(format) == "response") {
                EXPECT_EQ(longest, c.longestWord);
            }
        }
    }
}
