// The json value of a 32-bit number is the double that its shortest text
// reads back as (with strtod, the C library's reader), and its json text
// is what nlohmann-json writes for that double: on a spread of bit
// patterns over every exponent, both signs, and the edges of the ranges
// where the value is made by one multiplication or division.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "command_run.h"

#include "export/number_text.h"

namespace {

double readBack(float value) {
    char text[64];
    *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general).ptr = '\0';
    return std::strtod(text, nullptr);
}

std::vector<float> spreadOfFloats() {
    std::vector<float> values;
    // Every 4099th pattern: all exponents, mantissas all over.
    for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 4099) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : {0.0f, -0.0f, 1.0f, 50.0f, 0.1f, 831100032.0f, 2.5645844e-05f, std::numeric_limits<float>::min(),
                    std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), 1e22f, 1e23f, 1e-22f,
                    1e-23f, 123456789e13f, 123456789e-31f, 9.99999944e-23f})
        for (float g : {f, std::nextafter(f, 0.0f), std::nextafter(f, INFINITY), -f})
            if (std::isfinite(g)) values.push_back(g);
    return values;
}

TEST(JsonValue, IsTheDoubleTheShortestTextReadsBackAs) {
    for (float f : spreadOfFloats()) {
        const double got = exports::jsonValue(f, ladder::Precision::Single);
        const double expected = readBack(f);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << f << " " << std::bit_cast<uint32_t>(f);
        char text[64];
        const std::string written(text, exports::jsonNumberText(text, f, ladder::Precision::Single));
        ASSERT_EQ(written, nlohmann::json(expected).dump()) << f;
    }
}

TEST(JsonValue, DoublesAndValuesThatAreNoNumbers) {
    for (double d : {0.1, 1e300, -2.5e-310, 1059254.087450452})
        EXPECT_EQ(exports::jsonValue(d, ladder::Precision::Double), d);
    for (double d : {NAN, INFINITY, -INFINITY}) {
        EXPECT_EQ(exports::jsonValue(d, ladder::Precision::Single), 0.0);
        char text[64];
        EXPECT_EQ(std::string(text, exports::jsonNumberText(text, d, ladder::Precision::Double)), "0.0");
    }
}

} // namespace

TEST(NegativeZero, NoNumberIsWrittenAsMinusZero) {
    using ladder::Precision;
    const struct {
        const char* printed;
        const char* written;
    } fixed[] = {{"-0.0000", "0.0000"}, {"-0.00", "0.00"}, {"-0", "0"}, {"-0.0000E+00", "0.0000E+00"},
                 {"-0.0001", "-0.0001"}, {"-1.0000E-300", "-1.0000E-300"}, {"-5", "-5"}, {"0.00", "0.00"},
                 {"-", "-"}, {"", ""}};
    for (const auto& c : fixed) EXPECT_EQ(exports::withoutNegativeZero(c.printed), c.written) << c.printed;
    for (Precision p : {Precision::Single, Precision::Double}) {
        EXPECT_EQ(exports::shortestText(-0.0, p), "0");
        EXPECT_EQ(exports::exponentText(-0.0, p), "0e+00");
    }
}

TEST(NegativeZero, NoDesignOutputShowsMinusZero) {
    // Equal resistors (an insertion loss of exactly nothing), figures of
    // nothing, and sweeps through every writer.
    const std::vector<std::string> designs[] = {
        {"-n", "3", "--rs", "50", "--rl", "50", "--fc", "1M"},
        {"-n", "4", "--ripple", "0.5", "--rs", "50", "--rl", "50", "--fc", "1M", "--stop", "3M"},
        {"--highpass", "-n", "5", "--rl", "600", "--fc", "300"},
        {"--bandpass", "-n", "3", "--ripple", "0.1", "--rs", "50", "--rl", "50", "--f1", "9M", "--f2", "11M"},
        {"--response", "elliptic", "-n", "4", "--ripple", "0.1", "--stop", "1.5M", "--rs", "50", "--rl", "50", "--fc",
         "1M"},
    };
    const std::regex minusZero(R"((^|[^\w.])-0(\.0*)?([eE][+-]?\d+)?(?![\d.]))");
    for (const auto& design : designs) {
        for (const char* format : {"text", "json", "csv", "spice", "response", "svg", "touchstone", "plot"}) {
            std::vector<std::string> args{"design"};
            args.insert(args.end(), design.begin(), design.end());
            args.insert(args.end(), {"--format", format});
            const command::Result r = command::run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            std::istringstream lines(r.out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_FALSE(std::regex_search(line, minusZero)) << format << ": " << line;
        }
    }
}
