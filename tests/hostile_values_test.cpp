// Values an attacker types: empty words, exponents of any length, numbers
// beyond the 32-bit range or too small to be held, fractions where a count
// is wanted, control bytes, many repeats of one option. Each gives its exact
// message and exit status through the real binary, and the same message as
// a batch line's error; none crashes.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <CLI/CLI.hpp>

#include "cli/line_words.h"
#include "command_run.h"

namespace {

using Args = std::vector<std::string>;

const Args kBase{"-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M"};

Args with(const Args& base, const Args& extra) {
    Args args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The options as one batch line, each word in single quotes (none holds one).
std::string batchLine(const Args& args) {
    std::string line;
    for (const std::string& a : args) line += "'" + a + "' ";
    return line;
}

std::string writeTemp(const std::string& content) {
    char name[] = "/tmp/lcladder-hostile-XXXXXX";
    const int fd = mkstemp(name);
    ::close(fd);
    std::ofstream(name, std::ios::binary) << content;
    return name;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

} // namespace

TEST(HostileValues, EachGivesItsExactMessage) {
    const struct {
        Args args;       // after "design"
        std::string err; // the message after "lcladder design: " (or "lcladder: " for CLI11's)
        bool cli11 = false;
        bool batchToo = true; // a batch line drops empty words, as CLI11 splits a line
    } cases[] = {
        // An empty variant with every format (the SPICE and Touchstone writers index by it).
        {with(kBase, {"--variant", "", "--format", "spice"}), "--variant must be 1 or 2", false, false},
        {with(kBase, {"--variant", "", "--format", "touchstone"}), "--variant must be 1 or 2", false, false},
        {with(kBase, {"--variant", "", "--format", "text"}), "--variant must be 1 or 2", false, false},
        {with(kBase, {"--variant", "", "--format", "json"}), "--variant must be 1 or 2", false, false},
        // Exponents of any length; out of range, not malformed and never "must not be 0".
        {{"-n", "3", "--rs", "50", "--fc", "1e99999999999999999999k"},
         "number out of range for --fc: '1e99999999999999999999k'"},
        {{"-n", "3", "--rs", "50", "--fc", "1e-99999999999999999999k"},
         "number out of range for --fc: '1e-99999999999999999999k'"},
        {{"-n", "3", "--rs", "1e+99999999999999999999999999999999999999meg", "--fc", "1k"},
         "number out of range for --rs: '1e+99999999999999999999999999999999999999meg'"},
        {{"-n", "3", "--rs", "50", "--fc", "1e308"}, "number out of range for --fc: '1e308'"},
        {{"-n", "3", "--rs", "50", "--fc", "1e400"}, "number out of range for --fc: '1e400'"},
        {{"-n", "3", "--rs", "50", "--fc", std::string(60, '9')},
         "number out of range for --fc: '" + std::string(60, '9') + "'"},
        {{"-n", "3", "--rs", "50", "--fc", "1e-320"}, "number out of range for --fc: '1e-320'"},
        {{"-n", "3", "--rs", "50", "--fc", "1e-50"}, "number out of range for --fc: '1e-50'"},
        {{"-n", "3", "--rs", "50", "--fc", "0e99999999999999999999k"}, "Fc must not be 0"}, // zero is zero
        {{"-n", "3", "--rs", "50", "--fc", "."}, "malformed number for --fc: '.'"},
        {{"-n", "3", "--rs", "50", "--fc", "&H"}, "malformed number for --fc: '&H'"},
        {{"-n", "3", "--rs", "50", "--fc", "-."}, "malformed number for --fc: '-.'"},
        {with(kBase, {"--ql", "1e400"}), "number out of range for --ql: '1e400'"},
        {with(kBase, {"--points", "1e400"}), "number out of range for --points: '1e400'"},
        // Orders and counts are whole numbers.
        {{"-n", "32768", "--rs", "50", "--fc", "1k"}, "N must be 1 to 12"},
        {{"-n", "-99999", "--rs", "50", "--fc", "1k"}, "N must be 1 to 12"},
        {{"-n", "3.5", "--rs", "50", "--fc", "1k"}, "--order must be a whole number: '3.5'"},
        {{"--order", "5.5", "--rs", "50", "--fc", "1k"}, "--order must be a whole number: '5.5'"},
        {{"--response", "bessel", "-n", "3.5", "--rs", "50", "--fc", "1k"}, "--order must be a whole number: '3.5'"},
        {{"-n", "1e400", "--rs", "50", "--fc", "1k"}, "number out of range for --order: '1e400'"},
        {with(kBase, {"--points", "2.5"}), "--points must be a whole number: '2.5'"},
        {with(kBase, {"--tolerance", "1", "--trials", "1.5"}), "--trials must be a whole number from 1 to 10000000"},
        {with(kBase, {"--tolerance", "1", "--threads", "1.5"}), "--threads: must be a whole number: '1.5'", true},
        {with(kBase, {"--tolerance", "1", "--threads", "&H101"}), "--threads: Value &H101 not in range 1 to 256", true},
        {with(kBase, {"--tolerance", "1", "--threads", "x"}), "--threads: malformed number: 'x'", true},
        // The yield criteria are not negative.
        {with(kBase, {"--tolerance", "1", "--max-ripple", "-1"}), "--max-ripple must not be negative"},
        {with(kBase, {"--tolerance", "1", "--stop", "3M", "--min-attenuation", "-1"}),
         "--min-attenuation must not be negative"},
        // Words in the order typed; control bytes escaped; the article.
        {with(kBase, {"a", "b", "c"}), "unexpected words a, b, c (every value follows its option)", true},
        {{"-n", "3", "--rs", "50", "--fc", "1\x1b[31m\x7f"}, "malformed number for --fc: '1\\x1B[31m\\x7F'"},
        {{"-n", "3", "--rs", "50", "--fc", "1\xc2\x9b" "2\xff"}, "malformed number for --fc: '1\\xC2\\x9B2\\xFF'"},
        {{"-n", "3", "--rs", "50", "--fc", "1\xc2\xb5V"}, "malformed number for --fc: '1\xc2\xb5V'"}, // UTF-8 stays
        {{"--response", "elliptic", "-n", "3", "--rs", "50", "--fc", "1k"}, "an elliptic response needs --ripple above 0"},
        {{"--response", "chebyshev", "-n", "3", "--rs", "50", "--fc", "1k"}, "a chebyshev response needs --ripple above 0"},
    };
    for (const auto& c : cases) {
        const std::string described = batchLine(c.args);
        const command::Result r = command::run(with({"design"}, c.args));
        EXPECT_EQ(r.status, 2) << described << "\n" << r.err;
        EXPECT_EQ(firstLine(r.err), std::string(c.cli11 ? "lcladder: " : "lcladder design: ") + c.err) << described;
        EXPECT_EQ(r.out, "") << described;
    }
    // The same values as batch lines: the same words in the error, no crash
    // (--threads and the part values are the single design's alone).
    std::string lines;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const std::string line = batchLine(c.args);
        if (!c.batchToo || line.find("--threads") != std::string::npos || line.find("--tolerance") != std::string::npos) continue;
        // A batch error is json: control bytes stay as they are, escaped by json itself.
        if (c.err.find("\\x") != std::string::npos) continue;
        lines += line + "\n";
        expected.push_back(c.err);
    }
    const std::string file = writeTemp(lines);
    const command::Result batch = command::run({"design", "--batch", file});
    std::remove(file.c_str());
    EXPECT_EQ(batch.status, 1) << batch.err;
    std::istringstream out(batch.out);
    size_t i = 0;
    for (std::string line; std::getline(out, line); ++i) {
        ASSERT_LT(i, expected.size()) << line;
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j.value("line", 0), static_cast<int>(i + 1));
        EXPECT_EQ(j.value("error", ""), expected[i]) << line;
    }
    EXPECT_EQ(i, expected.size());
}

TEST(HostileValues, AcceptedFormsOfTheSameOptions) {
    for (const Args& extra : {Args{"--tolerance", "1", "--trials", "20", "--threads", "&H10"},
                              Args{"--tolerance", "1", "--trials", "2E1", "--threads", "2"},
                              Args{"--points", "&H10", "--format", "response"}, Args{"--order", "3E0"}}) {
        Args args = with({"design"}, kBase);
        if (extra[0] == "--order") args[2] = extra[1];
        else args = with(args, extra);
        const command::Result r = command::run(args);
        EXPECT_EQ(r.status, 0) << batchLine(extra) << r.err;
        EXPECT_FALSE(r.out.empty());
    }
}

// The batch's words are CLI11's own, quotes, escapes and "=" included.
TEST(HostileValues, BatchLineWordsAreCli11s) {
    auto cli11 = [](std::string line) {
        CLI::detail::trim(line);
        if (!line.empty()) line = CLI::detail::find_and_modify(line, "=", CLI::detail::escape_detect);
        std::vector<std::string> words = CLI::detail::split_up(line);
        std::erase(words, std::string());
        return words;
    };
    for (const char* line : {"-n 3 --fc 1k", "  -n\t3  ", "'a b' \"c d\" `e f`", "\"a\\\"b\" x", "'a'b c",
                             "--fc=\"1 k\" --rs='50'", "=\"x\"", "-a=\"b\" c", "'unended", "\"\" '' x",
                             "\"a\\\"b\\\"c\"", "'x'", "a\\ b", "--f=\"a\\\"b\"", "\"a\"\"b\"", "x\v\fy\r"})
        EXPECT_EQ(lineWords(line), cli11(line)) << line;
}

// A line of one option repeated 140,000 times (as many as the line bound
// of 1 MB allows) is refused at once; CLI11's own splitting of the line
// took seconds, in the square of its length. Under a CPU-time limit of
// 2 s the binary must end by itself.
TEST(HostileValues, RepeatedOptionsInABatchLineTakeLinearTime) {
    std::string line = "-n 3 --rs 50 --fc 1k";
    for (int i = 0; i < 140000; ++i) line += " --rl 5";
    ASSERT_LT(line.size(), 1u << 20);
    const std::string file = writeTemp(line + "\n-n 3 --rs 50 --fc 1k\n");
    const command::Result r = command::run({"design", "--batch", file}, [] {
        struct rlimit limit {2, 2};
        setrlimit(RLIMIT_CPU, &limit);
    });
    std::remove(file.c_str());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(firstLine(r.out), "{\"line\":1,\"error\":\"--rl: At Most 1 required but received 140000\"}");
    EXPECT_NE(r.out.find("{\"line\":2,"), std::string::npos);
}
