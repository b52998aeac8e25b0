// The fast decimal expansion of a 32-bit real against the first, big-integer
// one: the same 16 digits, point position and sign on patterns from every
// exponent (subnormals included), the neighbours of every power of ten, and
// the values whose cut lands on a half or carries through nines.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "console/number_form.h"
#include "reference_decimal_digits.h"

namespace {

std::string describe(const DecimalDigits& d) {
    return std::string(d.negative ? "-" : "+") + "0." + std::string(d.digit, static_cast<size_t>(d.count)) + "E" +
           std::to_string(d.pointPos);
}

// The number of mismatches, and the first one's text for the failure message.
struct Comparison {
    long mismatches = 0;
    std::string first;

    void check(uint32_t bits) {
        const float value = std::bit_cast<float>(bits);
        const DecimalDigits fast = decimalDigits(value);
        const DecimalDigits slow = reference::decimalDigits(value);
        if (fast.negative == slow.negative && fast.count == slow.count && fast.pointPos == slow.pointPos &&
            std::string(fast.digit, fast.count) == std::string(slow.digit, slow.count))
            return;
        if (mismatches++ == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", bits);
            first = std::string("bits ") + hex + ": " + describe(fast) + " instead of " + describe(slow);
        }
    }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSamplesPerExponent = 1024; // the instrumented build is many times slower
#else
constexpr int kSamplesPerExponent = 8192;
#endif

} // namespace

TEST(DecimalExpansion, EqualsTheBigIntegerExpansionOnEveryExponent) {
    // Each of the 255 finite exponents, both signs: the smallest, largest
    // and a run of random mantissas. About four million patterns.
    std::mt19937 random(16);
    std::uniform_int_distribution<uint32_t> mantissa(0, 0x7FFFFF);
    Comparison comparison;
    for (uint32_t sign = 0; sign <= 1; ++sign) {
        for (uint32_t biased = 0; biased <= 254; ++biased) {
            const uint32_t base = sign << 31 | biased << 23;
            for (uint32_t m : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) comparison.check(base | m);
            for (int i = 0; i < kSamplesPerExponent; ++i) comparison.check(base | mantissa(random));
        }
    }
    EXPECT_EQ(comparison.mismatches, 0) << comparison.first;
}

TEST(DecimalExpansion, EqualsTheBigIntegerExpansionAtTheEdges) {
    Comparison comparison;
    // The floats around every power of ten a float can hold: there the
    // digit count changes and the point position estimate is tight.
    for (int k = -45; k <= 38; ++k) {
        const float near = std::nextafter(static_cast<float>(std::pow(10.0L, k)), 0.0f);
        const uint32_t bits = std::bit_cast<uint32_t>(near);
        for (uint32_t b = bits > 4 ? bits - 4 : 0; b <= bits + 4 && b < 0x7F800000u; ++b) comparison.check(b);
    }
    // Small integers and their halves: exact values with few digits.
    for (int i = 1; i <= 100000; ++i) {
        comparison.check(std::bit_cast<uint32_t>(static_cast<float>(i)));
        comparison.check(std::bit_cast<uint32_t>(static_cast<float>(i) / 1024));
    }
    // Consecutive patterns through values the program prints most: prototype
    // values near 1, inductances near 1E-5, capacitances near 1E-9 and 1E-12.
    for (float centre : {1.0f, 2.9431f, 1E-5f, 2.0699E-9f, 1E-12f, 50.0f, 1E6f}) {
        const uint32_t bits = std::bit_cast<uint32_t>(centre);
        for (uint32_t b = bits - 20000; b <= bits + 20000; ++b) comparison.check(b);
    }
    // The extremes.
    for (uint32_t bits : {0x00000001u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0x80000001u, 0xFF7FFFFFu})
        comparison.check(bits);
    EXPECT_EQ(comparison.mismatches, 0) << comparison.first;
}

TEST(DecimalExpansion, CutToSixteenDigitsHalfUp) {
    // Values whose 17th digit decides: a 5 rounds up, a 4 does not, and a
    // carry through nines moves the point.
    const struct {
        uint32_t bits;
        const char* digits;
        int pointPos;
    } cases[] = {
        {0x3EAAAAABu, "3333333432674408", 0}, // 1/3 = .3333333432674407|958...: the 9 rounds up
        {0x3F80114Fu, "1000528216362", 1},    // 1.000528216361999|5117...: the carry clears the nines
        {0x3F800000u, "1", 1},                // 1 exactly
        {0x00000001u, "1401298464324817", -44}, // 2^-149 = 1.40129846432481707|09...
        {0x7F7FFFFFu, "3402823466385289", 39},  // FLT_MAX = 3.402823466385288|598...E38
        {0x5A0E1BCAu, "1000000027256422", 17},  // 10000000272564224: 17 digits, the last dropped
        {0x5BB1A2BCu, "9999999843067494", 17},  // 9999999843067494|4, just below 1E17: the 4 drops
        {0x7149F2CAu, "1000000015047466", 31},  // 1E30 as a float, 1.000000015047466|2...E30
    };
    for (const auto& c : cases) {
        const DecimalDigits d = decimalDigits(std::bit_cast<float>(c.bits));
        EXPECT_EQ(std::string(d.digit, d.count), c.digits) << std::hex << c.bits;
        EXPECT_EQ(d.pointPos, c.pointPos) << std::hex << c.bits;
    }
}

TEST(DecimalExpansion, EightDigitsOfEveryValueBelowTenToTheEight) {
    // The fixed-point digit writer against a decimal counter, on all 10^8 values.
    char counter[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    long wrong = 0;
    uint32_t first = 0;
    for (uint32_t v = 0; v < 100000000; ++v) {
        char fast[8];
        writeEightDigits(fast, v);
        if (std::memcmp(fast, counter, 8) != 0 && wrong++ == 0) first = v;
        for (int i = 7; i >= 0 && ++counter[i] > '9'; --i) counter[i] = '0';
    }
    EXPECT_EQ(wrong, 0) << "first wrong at " << first;
}
