// The design command run on many threads at once, as the web page's server
// runs it: every run writes what it writes alone, for designs that reach the
// dialogue's record, the synthesis engine, the coupled forms, standard values
// and Monte Carlo runs (which start threads of their own), and refusals.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "in_process_design.h"

namespace {

using Args = std::vector<std::string>;

// Shared by all the threads and only read. A command's position here is the number the failure
// messages print, and it pairs the command with its entry in `alone`.
const std::vector<Args> kCommands = {
    {"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "10M", "--format", "json"},
    {"-n", "3", "--ripple", "0.5", "--rs", "50", "--rl", "100", "--fc", "1MHz"},
    {"--highpass", "-n", "4", "--rl", "600", "--fc", "300Hz", "--format", "spice"},
    {"--response", "elliptic", "-n", "auto", "--ripple", "0.1", "--stop", "1.5MHz", "--attenuation", "60", "--rs",
     "50", "--rl", "50", "--fc", "1MHz", "--format", "svg"},
    {"--bandpass", "-n", "3", "--ripple", "0.1", "--rs", "50", "--rl", "50", "--f0", "100M", "--bw", "1M",
     "--topology", "top-c", "--format", "schematic-svg"},
    {"--response", "bessel", "-n", "7", "--rs", "50", "--rl", "50", "--fc", "1M", "--format", "touchstone"},
    {"-n", "5", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1M", "--series", "E12", "--retune",
     "--tolerance", "5", "--trials", "300", "--threads", "3", "--format", "json"},
    {"-n", "14", "--ripple", "0.2", "--rs", "50", "--rl", "50", "--fc", "1M", "--format", "csv"},
    {"-n", "3", "--rs", "50", "--rl", "50", "--fc", "abc"},
    {"--bandpass", "-n", "5", "--ripple", "0.1", "--rs", "50", "--rl", "50", "--f1", "50M", "--f2", "150M",
     "--topology", "top-c"},
};

} // namespace

TEST(ConcurrentCommands, EachRunOnItsOwnThreadWritesWhatItWritesAlone) {
    std::vector<CommandRun> alone;
    // The baseline is taken one run after another before any thread starts, in the order of
    // kCommands. The test compares runs with each other only, so output that is wrong in the same
    // way every time still passes.
    for (const Args& args : kCommands) alone.push_back(design(args));
    constexpr size_t kThreads = 12;
    constexpr size_t kRounds = 3;
    // Sized before the threads start: each appends to its own inner vector and the outer one never
    // reallocates, so no lock is needed.
    std::vector<std::vector<CommandRun>> seen(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it while the thread runs.
        threads.emplace_back([t, &seen] {
            for (size_t round = 0; round < kRounds; ++round) {
                for (size_t i = 0; i < kCommands.size(); ++i) {
                    // Starting at command t makes different commands overlap; with ten commands,
                    // threads 10 and 11 start on 0 and 1 again, beside threads 0 and 1.
                    seen[t].push_back(design(kCommands[(i + t) % kCommands.size()]));
                }
            }
        });
    }
    // Reading `seen` has to wait for every join.
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < kThreads; ++t) {
        for (size_t k = 0; k < seen[t].size(); ++k) {
            // Undoes the shift: for t = 4, k = 27 is step 7 of the third round, (7 + 4) % 10 =
            // command 1.
            const size_t i = (k % kCommands.size() + t) % kCommands.size();
            EXPECT_EQ(seen[t][k].status, alone[i].status) << "thread " << t << ", command " << i;
            EXPECT_EQ(seen[t][k].out, alone[i].out) << "thread " << t << ", command " << i;
            EXPECT_EQ(seen[t][k].err, alone[i].err) << "thread " << t << ", command " << i;
        }
    }
}
