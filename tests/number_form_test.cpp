// The plain number form: integers, reals in fixed and exponent form, the
// rounding from the stored 32-bit value, and a cross-check of random floats
// against the C library's correctly rounded conversion.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "console/number_form.h"
#include "console/output.h"
#include "console/run_time_error.h"

namespace {

float fromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

} // namespace

TEST(NumberForm, Integers) {
    const struct {
        int16_t value;
        const char* text;
    } cases[] = {
        {5, " 5"}, {-12, "-12"}, {0, " 0"}, {100, " 100"}, {32767, " 32767"}, {-32768, "-32768"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberForm, Reals) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {50.0f, " 50"},
        {-1.5f, "-1.5"},
        {0.125f, " .125"},
        {123.4f, " 123.4"}, // stored 123.4000015..., the eighth digit is dropped
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {0.0000123f, " .0000123"},
        {0.00000123f, " 1.23E-06"},
        {1E+20f, " 1E+20"},
        {1.0f / 3.0f, " .3333333"},
        {-2.0f / 3.0f, "-.6666667"},
        {1E-07f, " .0000001"},  // exponent -7 still takes the fixed form
        {1E-08f, " 1E-08"},     // stored 9.99999994E-09: rounding carries to 1E-08
        {0.1f, " .1"},
        {1000000.0f, " 1000000"},
        {10000000.0f, " 1E+07"}, // 8 digits before the point
        {1.5E+07f, " 1.5E+07"},
        {0.01f, " .01"},         // stored .00999999977...: the carry makes a shorter text
        {1E-06f, " .000001"},
        {0.0999999940395355f, " 9.999999E-02"}, // 7 digits ending 8 places down: too long for fixed
        {0.012345f, " .012345"},
        {99999992.0f, " 9.999999E+07"},
        {4194304.5f, " 4194305"}, // a tie at the eighth digit rounds up
        {-4194304.5f, "-4194305"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {FLT_MAX, " 3.402823E+38"},
        {fromBits(1), " 1.401298E-45"}, // the smallest subnormal
        {-FLT_MIN, "-1.175494E-38"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberForm, DigitsAreTheStoredValueCutTo16) {
    // 1/3 is stored as .333333343267440795898...; 16 digits, the 17th (7) rounds up.
    DecimalDigits third = decimalDigits(1.0f / 3.0f);
    EXPECT_EQ(std::string(third.digit, third.count), "3333333432674408");
    EXPECT_EQ(third.pointPos, 0);
    EXPECT_FALSE(third.negative);

    // 1.005 is stored just below it: 1.00499999523162841796875.
    DecimalDigits below = decimalDigits(1.005f);
    EXPECT_EQ(std::string(below.digit, below.count), "1004999995231628");
    EXPECT_EQ(below.pointPos, 1);

    // The cut carries through a run of 9s: 1.000528216361999|5117... (bits
    // 0x3F80114F) becomes 1.000528216362000, and the zeros go.
    DecimalDigits carried = decimalDigits(fromBits(0x3F80114F));
    EXPECT_EQ(std::string(carried.digit, carried.count), "1000528216362");
    EXPECT_EQ(carried.pointPos, 1);

    // Exact values lose their trailing zeros; an integer value keeps its point position.
    DecimalDigits large = decimalDigits(static_cast<int16_t>(-32000));
    EXPECT_EQ(std::string(large.digit, large.count), "32");
    EXPECT_EQ(large.pointPos, 5);
    EXPECT_TRUE(large.negative);

    EXPECT_TRUE(decimalDigits(-0.0f).isZero());
    EXPECT_FALSE(decimalDigits(-0.0f).negative);
}

TEST(NumberForm, RoundingKeepsTheSignAndCarries) {
    const struct {
        float value;
        int keep;
        const char* digits;
        int pointPos;
    } cases[] = {
        {9.99996f, 5, "1", 2},      // 9.9999|6 carries to 10.000
        {0.125f, 2, "13", 0},       // exact 5 rounds up
        {1.005f, 3, "1", 1},        // 1.00|4999... stays 1.00
        {0.0004f, 0, "", 0},        // stored .000399999...: nothing kept, first dropped digit 3: zero
        {0.0006f, 0, "1", -2},      // nothing kept, first dropped digit 6: .001
        {0.0006f, -1, "", 0},       // keeping fewer than none: zero
    };
    for (const auto& c : cases) {
        DecimalDigits number = decimalDigits(c.value);
        roundToDigits(number, c.keep);
        EXPECT_EQ(std::string(number.digit, number.count), c.digits) << c.value << " keep " << c.keep;
        if (!number.isZero()) {
            EXPECT_EQ(number.pointPos, c.pointPos) << c.value << " keep " << c.keep;
        }
    }
    DecimalDigits negative = decimalDigits(-0.00001f);
    roundToDigits(negative, negative.pointPos + 4);
    EXPECT_TRUE(negative.isZero());
    EXPECT_TRUE(negative.negative);
}

TEST(NumberForm, NonFiniteValueIsOverflow) {
    for (float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        try {
            numberText(value);
            ADD_FAILURE() << "no error for " << value;
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.message, "Overflow");
        }
    }
}

namespace {

// The exact decimal digits of a float as the C library writes them (glibc
// prints every digit exactly): the mantissa digits without point and the
// decimal exponent of the first.
struct ExactDigits {
    std::string digits;
    int exponent;
};

ExactDigits exactDigits(float value) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(std::fabs(value)));
    ExactDigits exact;
    exact.digits += buffer[0];
    const char* p = buffer + 2;
    while (*p != 'e') exact.digits += *p++;
    exact.exponent = std::atoi(p + 1);
    return exact;
}

// The one place where rounding the 16-digit expansion half up differs from
// rounding the exact value to nearest: the digits after the seventh read as
// exactly a half ("5" then zeros) after the 16-digit cut.
bool isHalfAfterCut(const ExactDigits& exact) {
    std::string sixteen = exact.digits.substr(0, 17);
    // Cut to 16 digits, half up.
    int carry = sixteen[16] >= '5' ? 1 : 0;
    sixteen.resize(16);
    for (int i = 15; i >= 0 && carry; --i) {
        if (sixteen[i] == '9') {
            sixteen[i] = '0';
        } else {
            ++sixteen[i];
            carry = 0;
        }
    }
    if (carry) return false; // 99...9 to 100...0: no half
    return sixteen.substr(7) == "500000000";
}

} // namespace

TEST(NumberForm, RandomFloatsReadBackAsTheirSevenDigitRounding) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<uint32_t> anyBits;
    std::uniform_real_distribution<float> typical(-1000.0f, 1000.0f);
    for (int i = 0; i < 6000; ++i) {
        float value;
        if (i % 3 == 0) {
            value = typical(random);
        } else {
            do value = fromBits(anyBits(random));
            while (!std::isfinite(value));
        }
        const std::string text = numberText(value);
        ASSERT_TRUE(text[0] == ' ' || text[0] == '-') << text;
        EXPECT_EQ(text[0] == '-', value < 0) << text;
        char* end = nullptr;
        const double shown = std::strtod(text.c_str() + 1, &end);
        ASSERT_EQ(*end, '\0') << text;

        char reference[40];
        std::snprintf(reference, sizeof reference, "%.6e", static_cast<double>(std::fabs(value)));
        const double expected = std::strtod(reference, nullptr);
        if (shown == expected) continue;
        // Only a half rounds otherwise, and then away from zero.
        const ExactDigits exact = exactDigits(value);
        EXPECT_TRUE(isHalfAfterCut(exact)) << value << " shown " << text << " expected " << reference;
        EXPECT_GT(shown, expected) << text;
    }
}
