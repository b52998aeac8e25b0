// The batch's own reading of plain lines against CLI11 reading the same
// line with the design command's options: what it reads must be what CLI11
// reads, and every line it cannot read alike it must leave to CLI11.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "cli/plain_line.h"

namespace {

// The options CLI11 reads from the line, or nothing when it refuses it.
std::optional<DesignOptions> cli11Options(const std::string& line) {
    DesignOptions options;
    CLI::App app{"a batch line", "design"};
    app.set_help_flag();
    addDesignOptions(app, options);
    try {
        app.parse(line, false);
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
    return options;
}

TEST(PlainLine, ReadsWhatCli11Reads) {
    const char* lines[] = {
        "-n 5 --ripple 0.5 --rs 50 --rl 100 --fc 1E6",
        "--highpass -n 12 --ripple 0.25 --edge 3db --rs 75 --rl 50 --fc 2.5E5",
        "  -n 7\t--rl 600   --fc 1E4 \r",
        "--bandpass --order 4 --f1 900k --f2 1.1MHz --rs 50 --rl 50",
        "--bandstop -n 3 --f0 10.7M --bw 100k --rl 75ohm",
        "--lowpass -n 5 --response elliptic --ripple 0.1 --stop 2M --rs 50 --rl 50 --fc 1M",
        "-n auto --attenuation 40 --stop 3E6 --fc 1E6 --rs 50 --rl 50 --response bessel",
        "-n 3 --rs 50 --rl 50 --fc 1E6 --ql 100 --qc 200 --from 1k --to 1G --points 11 --linear --z0 75",
        // Values the design refuses later are still read as typed.
        "-n x --rs 0 --fc 1e40#",
        "--bandpass -n 3 --fc 1E6 --rs 50", // a band with --fc: the design's refusal, not the parser's
    };
    for (const std::string line : lines) {
        DesignOptions plain;
        ASSERT_TRUE(readPlainLine(line, plain)) << line;
        const std::optional<DesignOptions> full = cli11Options(line);
        ASSERT_TRUE(full.has_value()) << line;
        EXPECT_TRUE(plain == *full) << line;
    }
}

TEST(PlainLine, LeavesEveryOtherLineToCli11) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"-n 5 --rs 50 --fc \"1E6\"", "quotes"},
        {"-n 5 --rs 50 --fc '1E6'", "single quotes"},
        {"-n 5 --rs 50 --fc `1E6`", "back quotes"},
        {"-n 5 --rs 50 --fc=1E6", "an option with '='"},
        {"-n5 --rs 50 --fc 1E6", "a short option with its value attached"},
        {"-n 5 --rs 50 --fc 1E6 --fc 2E6", "an option given twice"},
        {"-n 5 --order 5 --rs 50 --fc 1E6", "one option under both its names"},
        {"--highpass --highpass -n 5 --rs 50 --fc 1E6", "a filter type given twice"},
        {"--highpass --bandpass -n 5 --rs 50 --f0 1E6 --bw 1E5", "two filter types"},
        {"-n 5 --rs 50 --fc 1E6 --linear --linear", "a flag given twice"},
        {"-n 5 --rs 50 --fc -1", "a value that starts with '-'"},
        {"-n 5 --rs 50 --fc", "a missing value"},
        {"-n 5 --rs 50 --fc 1E6 extra", "a word that is no option"},
        {"-n 5 --rs 50 --fc 1E6 --bogus 1", "an unknown option"},
        {"-n 5 --rs 50 --fc 1E6 -- --rl 5", "the end of the options"},
        {"-n 5 --edge 6db --rs 50 --fc 1E6", "a word that is not one of the option's"},
        {"-n 5 --response Chebyshev --rs 50 --fc 1E6", "a response spelled otherwise"},
        {"--rs 50 --fc 1E6", "no order"},
        {"-n 5 --rs 50", "no cut-off for a low-pass"},
        {"--highpass -n 5 --rs 50", "no cut-off for a high-pass"},
        {"-n 5 --rs 50 --fc 1E6 --format csv", "the batch's own --format"},
        {"-n 5 --rs 50 --fc 1E6 -o out.json", "the batch's own --output"},
        {"-n 5 --rs 50 --fc 1E6 --variant 2", "the variant"},
        {"-n 5 --rs 50 --fc 1E6 --series E12", "standard values"},
        {"-n 5 --rs 50 --fc 1E6 --tolerance 5", "tolerances"},
        {"-n 5 --rs 50 --fc 1E6 --help", "help"},
        {"-n 5 --rs 50\xce\xa9 --fc 1E6", "a byte outside ASCII"},
        {"-n 5 --rs 50 --fc 1E6\\", "a backslash"},
        {"", "an empty line"},
    };
    for (const auto& c : cases) {
        DesignOptions plain;
        EXPECT_FALSE(readPlainLine(c.line, plain)) << c.why << ": " << c.line;
    }
}

} // namespace
