// The design command's words as a new user types them: a prefix slip
// (30mhz) refused with its hint, unknown options named before missing
// ones with the nearest spelling, stray words in their order, and a help
// page that fits a terminal and whose examples run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/design_help.h"
#include "command_run.h"

namespace {

using Args = std::vector<std::string>;

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The words of a shell command line (no quotes in these).
Args words(const std::string& line) {
    std::istringstream in(line);
    Args w;
    for (std::string word; in >> word;) w.push_back(word);
    return w;
}

} // namespace

TEST(CommandLineWords, ASlipOfMilliIsRefusedAndEveryProperSpellingKept) {
    const struct {
        std::string args;   // after "lcladder design"
        int status;
        std::string err;    // the first line of standard error; empty: none
    } cases[] = {
        {"-n 3 --rs 50 --rl 50 --fc 30mhz", 2,
         "lcladder design: 30mhz: m is milli (30 mHz); for megahertz write 30M or 30MHz"},
        {"-n 3 --rs 50 --rl 50 --fc 30mHZ", 2,
         "lcladder design: 30mHZ: m is milli (30 mHz); for megahertz write 30M or 30MHz"},
        {"-n 3 --rs 50 --rl 50 --fc 1.5mhz", 2,
         "lcladder design: 1.5mhz: m is milli (1.5 mHz); for megahertz write 1.5M or 1.5MHz"},
        {"-n 3 --rs 2mohm --rl 50 --fc 1M", 2,
         "lcladder design: 2mohm: m is milli (2 m\xce\xa9); for megohms write 2M or 2Mohm"},
        {"--bandpass -n 3 --rs 50 --rl 50 --f1 1mhz --f2 2MHz", 2,
         "lcladder design: 1mhz: m is milli (1 mHz); for megahertz write 1M or 1MHz"},
        {"-n 3 --rs 50 --rl 50 --fc 1M --stop 3mhz", 2,
         "lcladder design: 3mhz: m is milli (3 mHz); for megahertz write 3M or 3MHz"},
        {"-n 3 --rs 50 --rl 50 --fc 1M --format response --to 10mhz", 2,
         "lcladder design: 10mhz: m is milli (10 mHz); for megahertz write 10M or 10MHz"},
        // What is kept: milli spelt as its symbol, mega in any case, kilo.
        {"-n 3 --rs 50 --rl 50 --fc 30mHz", 0, ""},
        {"-n 3 --rs 50 --rl 50 --fc 30m", 0, ""},
        {"-n 3 --rs 50 --rl 50 --fc 30MHZ", 0, ""},
        {"-n 3 --rs 50 --rl 50 --fc 30Mhz", 0, ""},
        {"-n 3 --rs 50 --rl 50 --fc 30khz", 0, ""},
        {"-n 3 --rs 50 --rl 50 --fc 30meghz", 0, ""},
        {"-n 3 --rs 50 --rl 50 --ripple 0.5mdb --fc 1M", 0, ""}, // dB has no mega to mistake
    };
    for (const auto& c : cases) {
        Args args{"design"};
        for (const std::string& w : words(c.args)) args.push_back(w);
        const command::Result r = command::run(args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(firstLine(r.err), c.err) << c.args;
    }
}

TEST(CommandLineWords, ThePrefixSlipKeepsTheValuesThatAreRead) {
    // Read back through the json: 30mHz is milli, 30MHZ mega.
    const struct {
        const char* fc;
        const char* json;
    } cases[] = {{"30mHz", "\"fc\": 0.03"}, {"30MHZ", "\"fc\": 30000000"}, {"30khz", "\"fc\": 30000"}};
    for (const auto& c : cases) {
        const command::Result r =
            command::run({"design", "-n", "3", "--rs", "50", "--rl", "50", "--fc", c.fc, "--format", "json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.json), std::string::npos) << c.fc;
    }
}

TEST(CommandLineWords, UnknownOptionsAreNamedFirstWithTheNearestSpelling) {
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"--fcc 1M -n 3 --rs 50", "lcladder: unknown option --fcc (did you mean --fc?)"},
        {"-n 3 --rs 50 --fc 1M --formt json", "lcladder: unknown option --formt (did you mean --format?)"},
        {"-n 3 --rs 50 --fc 1M --fromat=json", "lcladder: unknown option --fromat=json (did you mean --format?)"},
        {"--rs 50 --fc 1M --bogus", "lcladder: unknown option --bogus"},
        {"--ordr 3 --rss 50 --fc 1M",
         "lcladder: unknown options --ordr (did you mean --order?), --rss (did you mean --rs?)"},
        {"-n 3 --rs 50 --fc 1M -x", "lcladder: unknown option -x"},
        // Words that are no option's value, in the order they were typed.
        {"-n 3 --rs 50 --fc 1M extra more",
         "lcladder: unexpected words extra, more (every value follows its option)"},
        // Values that look like options are still values.
        {"-n 3 --rs 50 --rl -50 --fc 1M", "lcladder design: RL/RS must be above 0"},
        {"-n3 --rs=50 --fc 1M --linear --format=response --points 2", ""},
    };
    for (const auto& c : cases) {
        Args args{"design"};
        for (const std::string& w : words(c.args)) args.push_back(w);
        const command::Result r = command::run(args);
        EXPECT_EQ(firstLine(r.err), c.err) << c.args;
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 2) << c.args;
    }
}

TEST(CommandLineWords, SpellingDistanceCountsEditsAndSwaps) {
    const struct {
        const char* a;
        const char* b;
        int distance;
    } cases[] = {{"--fc", "--fc", 0}, {"--fcc", "--fc", 1}, {"--fromat", "--format", 1},
                 {"--rs", "--rl", 1}, {"", "abc", 3}, {"--bogus", "--bw", 4}};
    for (const auto& c : cases) EXPECT_EQ(spellingDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
}

TEST(CommandLineWords, TheHelpPageFitsATerminalNamesEveryOptionAndItsExamplesRun) {
    const command::Result help = command::run({"design", "--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_EQ(firstLine(help.out), "Usage: lcladder design [OPTIONS]");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        for (const char* notation : {":{", "INT in", "Excludes", "TEXT", "REQUIRED"})
            EXPECT_EQ(line.find(notation), std::string::npos) << line;
    }
    for (const char* group : {"\nThe filter:\n", "\nTerminations and frequencies:\n", "\nOutput:\n",
                              "\nStandard values and tolerances:\n", "\nExamples:\n"})
        EXPECT_NE(help.out.find(group), std::string::npos) << group;
    // Every option the parser knows is on the page: the long names of the
    // option words of the examples and the refusals above are all listed.
    for (const char* option : {"--order", "--fc", "--f1", "--format", "--output", "--stop", "--series", "--tolerance",
                               "--threads", "--batch", "--variant", "--z0", "--edge", "--linear"})
        EXPECT_NE(help.out.find(std::string(" ") + option + " "), std::string::npos) << option;
    // The examples, joined where a line ends in a backslash, run as they
    // stand (to standard output instead of the file or the pipe they name).
    const std::string examples = help.out.substr(help.out.find("\nExamples:\n"));
    const std::string joined = std::regex_replace(examples, std::regex(" \\\\\n +"), " ");
    std::istringstream exampleLines(joined);
    int ran = 0;
    for (std::string line; std::getline(exampleLines, line);) {
        if (line.rfind("  lcladder design ", 0) != 0) continue;
        line = line.substr(0, line.find(" |"));
        line = std::regex_replace(line, std::regex(" -o \\S+"), "");
        Args args = words(line);
        args.erase(args.begin());
        const command::Result r = command::run(args);
        EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
        EXPECT_FALSE(r.out.empty()) << line;
        ++ran;
    }
    EXPECT_GE(ran, 3) << examples;
}

TEST(CommandLineWords, TheManPageCoversEveryOptionOfTheHelpPage) {
    const command::Result help = command::run({"design", "--help"});
    std::ifstream in(LCLADDER_MAN_PAGE);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty());
    const std::regex option(R"(--[a-z0-9][a-z0-9-]*)");
    std::set<std::string> options;
    for (std::sregex_iterator i(help.out.begin(), help.out.end(), option), end; i != end; ++i) options.insert(i->str());
    EXPECT_GT(options.size(), 30u);
    for (const std::string& o : options) {
        if (o == "--help") continue;
        // roff writes each hyphen of an option as \-.
        const std::string roff = std::regex_replace(o, std::regex("-"), "\\-");
        EXPECT_NE(page.find(roff), std::string::npos) << o << " is not in the man page";
    }
}
