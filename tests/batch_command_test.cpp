// The batch of the design command: every line against one design command
// run with that line's options (json, in-process), comments and empty lines
// skipped, the same output on one thread and several, CSV rows with their
// line, the exit status, and the batch's own usage errors through the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "command_run.h"

namespace {

using Args = std::vector<std::string>;
using nlohmann::ordered_json;

// The status starts at -1, so a result that was never filled in does not look like success.
struct InProcess {
    std::string out, err;
    int status = -1;
};

// Runs the command line inside the test process with string streams for its output, which spares a
// new process for each of the many single designs. The callback only returns its message and
// writes nothing.
InProcess runInProcess(const Args& args) {
    std::ostringstream out, err;
    CommandOutput io{out, err, [](const std::string&, std::string_view) { return std::string("no files here"); }};
    InProcess r;
    r.status = runCommandLine(args, io);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Splits at white space only, with no quoting. A blank line gives an empty list, which is how the
// test below recognises one.
Args words(const std::string& line) {
    Args w;
    std::istringstream in(line);
    for (std::string word; in >> word;) w.push_back(word);
    return w;
}

// Lines of options, good and bad mixed: every option of a design (band-pass
// and band-stop too), values in and out of range, malformed numbers,
// unknown options, comments, blanks.
std::vector<std::string> randomLines(size_t count, unsigned seed) {
    // The seed is passed in, so a failing set of lines can be produced again.
    std::mt19937 random(seed);
    // The list must not be empty: choices.size() - 1 would wrap around to a huge upper bound.
    auto pick = [&](std::initializer_list<const char*> choices) {
        std::uniform_int_distribution<size_t> d(0, choices.size() - 1);
        return std::string(*(choices.begin() + d(random)));
    };
    // Draws 0 to 99, so chance(3) is true for 0, 1 and 2.
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) {
        if (chance(3)) {
            // These still take up a line number, though the batch writes nothing for them.
            lines.push_back(chance(50) ? "# a comment" : "   ");
            continue;
        }
        std::string line;
        const bool band = chance(15);
        if (band) {
            line += chance(50) ? " --bandpass" : " --bandstop";
            if (chance(50))
                line += " --f1 " + pick({"1E6", "900k", "2E6", "0"}) + " --f2 " + pick({"1.1E6", "1.2MHz", "800k"});
            else
                line += " --f0 " + pick({"1E6", "10.7M", "455k"}) + " --bw " + pick({"100k", "1E5", "2E7", "0"});
        } else if (chance(30)) {
            line += " --highpass";
        }
        if (chance(95)) line += " -n " + pick({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "0", "13", "x"});
        if (chance(50)) line += " --ripple " + pick({"0.01", "0.1", "0.5", "1", "3", "0", "-1", "2.5dB"});
        if (chance(30)) line += " --edge " + pick({"ripple", "3db", "6db"});
        // One draw decides both ends: 0 gives neither, 1 to 4 only --rs, 5 to 8 both, and 9 only
        // --rl.
        const int ends = std::uniform_int_distribution<int>(0, 9)(random);
        if (ends != 0 && ends != 9) line += " --rs " + pick({"50", "75", "600", "1k", "0", "-5", "2.2k"});
        if (ends >= 5) line += " --rl " + pick({"50", "100", "25", "1E3", "0", "75ohm"});
        // A band line has its frequencies already. The few other lines left without --fc test a
        // missing answer.
        if (!band && chance(97)) line += " --fc " + pick({"1E6", "2.5MHz", "1k", "10", "3E3", "0", "-1", "1e40"});
        if (chance(2)) line += " --bogus";
        lines.push_back(line);
    }
    return lines;
}

// mkstemp creates the file and puts its unique name into the array. The stream is closed on
// return, so the text is complete before a caller opens the path. The caller removes the file.
std::string writeTemp(const std::vector<std::string>& lines) {
    char name[] = "/tmp/lcladder-batch-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    std::ofstream file(name);
    for (const std::string& l : lines) file << l << "\n";
    return name;
}

} // namespace

TEST(BatchCommand, EveryLineIsTheDesignCommandsJsonWithItsLine) {
    // LCLADDER_BATCH_LINES makes the batch longer (the quick suite: 1500).
    const char* wanted = std::getenv("LCLADDER_BATCH_LINES");
    const std::vector<std::string> lines = randomLines(wanted ? std::strtoul(wanted, nullptr, 10) : 1500, 16);
    const std::string path = writeTemp(lines);
    const InProcess batch = runInProcess({"design", "--batch", path});
    const InProcess parallel = runInProcess({"design", "--batch", path, "--threads", "4"});
    std::remove(path.c_str());
    // With both outputs equal byte for byte, the line-by-line checks below need to read only one
    // of them.
    EXPECT_EQ(parallel.out, batch.out) << "the output of several threads is in input order";
    EXPECT_EQ(parallel.status, batch.status);

    std::istringstream out(batch.out);
    std::string got;
    bool anyFailed = false;
    // Walks input and output together: the number counts every input line, but an output line is
    // taken only for a design, so the two stay in step across comments and blanks.
    for (size_t i = 0; i < lines.size(); ++i) {
        const long lineNumber = static_cast<long>(i) + 1;
        Args args{"design"};
        for (const std::string& w : words(lines[i])) args.push_back(w);
        if (args.size() == 1 || args[1][0] == '#') continue; // no output for comments and blanks
        ASSERT_TRUE(std::getline(out, got)) << "no output for line " << lineNumber;
        const ordered_json j = ordered_json::parse(got);
        // This and the text comparison below need ordered_json, which keeps keys in the order they
        // were written; plain json would sort them.
        ASSERT_EQ(j.begin().key(), "line");
        EXPECT_EQ(j["line"], lineNumber);
        args.push_back("--format");
        args.push_back("json");
        const InProcess single = runInProcess(args);
        if (single.status == 0) {
            // Builds the expected object with "line" first and the design's keys after it in their
            // own order, because the comparison is of the dumped text.
            ordered_json expected = ordered_json::object();
            expected["line"] = lineNumber;
            const ordered_json design = ordered_json::parse(single.out);
            for (const auto& [key, value] : design.items()) expected[key] = value;
            EXPECT_EQ(got, expected.dump()) << lines[i];
        } else {
            anyFailed = true;
            ASSERT_TRUE(j.contains("error")) << lines[i];
            // A failed line holds its number and its message, and no part of a design.
            EXPECT_EQ(j.size(), 2u);
            // The design's own refusals and failures read as on standard error.
            if (single.err.rfind("lcladder design: ", 0) == 0) {
                // The batch leaves out the command's prefix and the newline, so both are put back
                // before comparing.
                EXPECT_EQ("lcladder design: " + j["error"].get<std::string>() + "\n", single.err) << lines[i];
            }
        }
    }
    EXPECT_FALSE(std::getline(out, got)) << "more output than design lines";
    // Makes sure the status of 1 expected next has a cause in the input.
    EXPECT_TRUE(anyFailed) << "the random lines hold refused ones";
    EXPECT_EQ(batch.status, 1) << "a failed line makes the batch's status 1";
}

TEST(BatchCommand, CsvRowsCarryTheirLineAndFailuresTheirMessage) {
    const std::string path = writeTemp({"-n 2 --rs 50 --rl 50 --fc 1E6", "# skipped", "-n 2 --rs 50 --rl 50 --fc 0"});
    const InProcess r = runInProcess({"design", "--batch", path, "--format", "csv"});
    std::remove(path.c_str());
    // The single design's rows, each after "1," and before an empty error.
    const InProcess single = runInProcess({"design", "-n", "2", "--rs", "50", "--rl", "50", "--fc", "1E6", "--format", "csv"});
    ASSERT_EQ(single.out.substr(0, single.out.find("\r\n")), "variant,position,name,kind,placement,value");
    std::string rows;
    // Starts after the header and steps over each \r\n. A row R becomes 1,R, with the last comma
    // opening the empty error column.
    for (size_t at = single.out.find("\r\n") + 2; at < single.out.size();) {
        const size_t end = single.out.find("\r\n", at);
        rows += "1," + single.out.substr(at, end - at) + ",\r\n";
        at = end + 2;
    }
    // The failed row has eight columns like the header: its line number, six empty design columns
    // and the quoted message.
    EXPECT_EQ(r.out, "line,variant,position,name,kind,placement,value,error\r\n" + rows + "3,,,,,,,\"Fc must not be 0\"\r\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << "a header, four parts and the failed line";
    EXPECT_EQ(r.status, 1);
}

TEST(BatchCommand, StatusAndUsageThroughTheBinary) {
    // Two designs among four lines, so two lines of output are expected.
    const std::string good = writeTemp({"# two good designs", "-n 3 --rs 50 --rl 100 --fc 1E6", "",
                                        "--highpass -n 4 --ripple 1 --rs 600 --fc 3E3"});
    const command::Result ok = command::run({"design", "--batch", good, "--threads", "2"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    size_t count = 0;
    std::istringstream out(ok.out);
    // rfind with position 0 looks only at the start of the string, so this tests a prefix.
    for (std::string l; std::getline(out, l); ++count) EXPECT_EQ(l.rfind("{\"line\":", 0), 0u) << l;
    EXPECT_EQ(count, 2u);

    // Status 2 stands for options a batch does not accept, status 1 for an input that cannot be
    // opened.
    const struct {
        Args args;
        int status;
        const char* errStart;
    } cases[] = {
        {{"design", "--batch", good, "-n", "3"}, 2, "lcladder design: --order belongs in the lines"},
        {{"design", "--batch", good, "--format", "spice"}, 2, "lcladder design: a batch is written as json or csv"},
        {{"design", "--batch", good, "--threads", "0"}, 2, "lcladder: --threads"},
        {{"design", "--batch", "/nonexistent/lines"}, 1, "lcladder design: cannot read /nonexistent/lines"},
    };
    for (const auto& c : cases) {
        const command::Result r = command::run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
        // Each refusal must come before anything is written to standard output.
        EXPECT_EQ(r.out, "");
    }
    // Removed only here, because the usage cases above still name this file.
    std::remove(good.c_str());
}
