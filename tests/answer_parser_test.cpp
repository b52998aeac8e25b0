// Answer lines split and converted: integer, real and text fields, the
// splitting at commas, and which failure rejects a line.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/answer_parser.h"

namespace {

using F = AnswerFailure;

struct IntegerCase {
    std::string line;
    AnswerFailure failure;
    int16_t value;
};

TEST(AnswerParser, IntegerFields) {
    const IntegerCase cases[] = {
        {"", F::None, 0}, // an empty field reads as 0
        {"12", F::None, 12},
        {" \t\n12 \t\n", F::None, 12},
        {"-5", F::None, -5},
        {"+7", F::None, 7},
        {"- 5", F::None, -5}, // blanks inside a decimal number are passed over
        {"1 000", F::None, 1000},
        {"1\t0\n0\r0", F::None, 1000},
        {"00012", F::None, 12},
        {"-", F::None, 0},
        {".", F::None, 0},
        // Rounding to the nearest whole number, halves to the even neighbour.
        {"2.6", F::None, 3},
        {"2.4999", F::None, 2},
        {"2.5", F::None, 2},
        {"3.5", F::None, 4},
        {"0.5", F::None, 0},
        {"-2.5", F::None, -2},
        {"-2.6", F::None, -3},
        {"25E-1", F::None, 2},
        {"15e-1", F::None, 2},
        {"1E-30", F::None, 0},
        // Exponents: E or D in either case, the sign optional, no digits is 0.
        {"1E3", F::None, 1000},
        {"1d2", F::None, 100},
        {"1 E - 2 0 0 ", F::None, 0},
        {"1E", F::None, 1},
        {"1E+", F::None, 1},
        {"0E99999", F::None, 0},
        {".5E1", F::None, 5},
        // The range of a 16-bit integer, after rounding.
        {"32767", F::None, 32767},
        {"-32768", F::None, -32768},
        {"32767.4", F::None, 32767},
        {"-32768.5", F::None, -32768},
        {"32768", F::Overflow, 0},
        {"40000", F::Overflow, 0},
        {"-32769", F::Overflow, 0},
        {"32767.5", F::Overflow, 0},
        {"1E5", F::Overflow, 0},
        {"99999999999999999999999", F::Overflow, 0},
        {"1E99999999999999999999", F::Overflow, 0},
        // Radix prefixes, letters in either case; the value is the digits'
        // plain value, so &H8000 is 32768.
        {"&H10", F::None, 16},
        {"&h1f", F::None, 31},
        {"&HFF", F::None, 255},
        {"&H7FFF", F::None, 32767},
        {"&O17", F::None, 15},
        {"&o17", F::None, 15},
        {"&17", F::None, 15},
        {"&", F::None, 0},
        {"&H", F::None, 0},
        {"&H0000000000000000000001", F::None, 1},
        {"&H8000", F::Overflow, 0},
        {"&H10000000000000000000", F::Overflow, 0},
        // Type suffixes.
        {"12%", F::None, 12},
        {"12 %", F::None, 12},
        {"-32768%", F::None, -32768},
        {"&H10%", F::None, 16},
        {"12&", F::None, 12},
        {"2.6!", F::None, 3},
        {"2.6#", F::None, 3},
        {"1.5%", F::TypeMismatch, 0},
        {"1E2%", F::TypeMismatch, 0},
        {"40000%", F::TypeMismatch, 0},
        {"40000&", F::Overflow, 0}, // a 32-bit whole number, but not a 16-bit one
        {"2147483647&", F::Overflow, 0},
        {"2147483648&", F::TypeMismatch, 0},
        {"1.5&", F::TypeMismatch, 0},
        // What a number cannot take.
        {"abc", F::RedoFromStart, 0},
        {"1.5x", F::RedoFromStart, 0},
        {"1.2.3", F::RedoFromStart, 0}, // a second point ends the number
        {"1E3.5", F::RedoFromStart, 0},
        {"--5", F::RedoFromStart, 0},
        {"E5", F::RedoFromStart, 0},
        {"12%%", F::RedoFromStart, 0},
        {"&H1 0", F::RedoFromStart, 0}, // no blanks inside a radix number
        {"&8", F::RedoFromStart, 0},
        {"1,2", F::RedoFromStart, 0},
        {"1\r", F::RedoFromStart, 0},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const ParsedAnswer parsed = parseAnswer(c.line, {FieldKind::IntegerField});
        EXPECT_EQ(parsed.failure, c.failure);
        if (c.failure == F::None) {
            ASSERT_EQ(parsed.values.size(), 1u);
            EXPECT_EQ(std::get<int16_t>(parsed.values[0]), c.value);
        } else {
            EXPECT_TRUE(parsed.values.empty());
        }
    }
}

TEST(AnswerParser, IntegerFieldsTakeEighteenSignificantDigits) {
    // Half exactly, once the 19th digit is dropped: to the even neighbour 0.
    const std::string half19 = "0.5" + std::string(17, '0') + "1";
    // The 18th digit still counts: just above one half.
    const std::string above18 = "0.5" + std::string(16, '0') + "1";
    EXPECT_EQ(std::get<int16_t>(parseAnswer(half19, {FieldKind::IntegerField}).values.at(0)), 0);
    EXPECT_EQ(std::get<int16_t>(parseAnswer(above18, {FieldKind::IntegerField}).values.at(0)), 1);
    // Digits beyond the 18th before the point still place it.
    EXPECT_EQ(parseAnswer("1234567890123456789", {FieldKind::IntegerField}).failure, F::Overflow);
    EXPECT_EQ(std::get<int16_t>(parseAnswer("0.0000000000000000000000000000123E31", {FieldKind::IntegerField})
                                    .values.at(0)),
              123);
}

struct RealCase {
    std::string line;
    AnswerFailure failure;
    float value;
};

TEST(AnswerParser, RealFieldsTakeTheNearest32BitReal) {
    const float oneUp = std::nextafter(1.0f, 2.0f);
    const RealCase cases[] = {
        {"", F::None, 0.0f},
        {"0.5", F::None, 0.5f},
        {"0.1", F::None, 0.1f},
        {"-.5", F::None, -0.5f},
        {"1 000", F::None, 1000.0f},
        {"1.5D2", F::None, 150.0f},
        {"1E", F::None, 1.0f},
        {"1E-3", F::None, 0.001f},
        {"12%", F::None, 12.0f},
        {"2.5!", F::None, 2.5f},
        {"&HFFFF", F::None, 65535.0f},
        {"&O777", F::None, 511.0f},
        // 2^24 + 1 lies halfway between two reals: to the even one.
        {"16777217", F::None, 16777216.0f},
        {"&H1000001", F::None, 16777216.0f},
        {"&H1000003", F::None, 16777220.0f},
        {"123456789012345678901234567890", F::None, 1.23456789012345678e29f},
        // 1 + 2^-24 is the halfway point between 1 and the next real. A
        // decimal just above it must not be rounded to it first.
        {"1.00000005960464478", F::None, oneUp},
        {"1.00000005960464477", F::None, 1.0f},
        // Only 18 digits count: this is 1.00000005960464477, below the halfway point.
        {"1.000000059604644775390625", F::None, 1.0f},
        {"3.4028235E38", F::None, FLT_MAX},
        {"-3.4028235E38", F::None, -FLT_MAX},
        {"1E-45", F::None, std::nextafter(0.0f, 1.0f)},
        {"1E-50", F::None, 0.0f},
        // Beyond the 32-bit range, and beyond the 64-bit range.
        {"3.4028236E38", F::Overflow, 0.0f},
        {"-1E39", F::Overflow, 0.0f},
        {"1E308", F::Overflow, 0.0f},
        {"1E400", F::Overflow, 0.0f},
        {"1.5%", F::TypeMismatch, 0.0f},
        {"1,000", F::RedoFromStart, 0.0f}, // the comma makes a second field
        {"abc", F::RedoFromStart, 0.0f},
        {"1.5x", F::RedoFromStart, 0.0f},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const ParsedAnswer parsed = parseAnswer(c.line, {FieldKind::RealField});
        EXPECT_EQ(parsed.failure, c.failure);
        if (c.failure == F::None) {
            ASSERT_EQ(parsed.values.size(), 1u);
            EXPECT_EQ(std::get<float>(parsed.values[0]), c.value);
        }
    }
}

TEST(AnswerParser, ShortDecimalsAreTheNearestReal) {
    // Up to 7 digits with a power of ten up to 10^10 either way, and just
    // past those limits, against the C library's correctly rounded reader:
    // every digit count, every exponent and every digit value of a field.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int digits = 1; digits <= 9; ++digits) {
        for (int exponent = -12; exponent <= 12; ++exponent) {
            for (int trial = 0; trial < 200; ++trial) {
                std::string mantissa;
                for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + next() % 10);
                if (trial == 0) mantissa.assign(static_cast<size_t>(digits), '9');
                const bool negative = next() % 2 == 1;
                const std::string line = (negative ? "-" : "") + mantissa + "E" + std::to_string(exponent);
                SCOPED_TRACE(line);
                const ParsedAnswer parsed = parseAnswer(line, {FieldKind::RealField});
                ASSERT_EQ(parsed.failure, F::None);
                float expected = std::strtof(line.c_str(), nullptr);
                if (expected == 0.0f) expected = 0.0f; // zero without a sign
                EXPECT_EQ(std::get<float>(parsed.values.at(0)), expected);
            }
        }
    }
    // Written with a point and leading zeros the same digits scale alike.
    for (const char* line : {"0.0000001", "1234.567", "-.0012345", "9999999.", "0.3", "16777217", "0.1E-9"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::get<float>(parseAnswer(line, {FieldKind::RealField}).values.at(0)),
                  std::strtof(line, nullptr));
    }
}

TEST(AnswerParser, ParsingIntoAKeptVectorEmptiesItOnFailure) {
    std::vector<AnswerValue> values{int16_t{9}, int16_t{9}, int16_t{9}, int16_t{9}};
    const FieldKind kinds[] = {FieldKind::IntegerField, FieldKind::RealField, FieldKind::TextField};
    EXPECT_EQ(parseAnswerInto("1, 2.5, x", kinds, values), F::None);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(std::get<int16_t>(values[0]), 1);
    EXPECT_EQ(std::get<float>(values[1]), 2.5f);
    EXPECT_EQ(std::get<std::string>(values[2]), "x");
    for (const char* refused : {"1, 2.5", "1, 1E39, x", "99999, 1, x", "1, 2, x, y"}) {
        SCOPED_TRACE(refused);
        EXPECT_NE(parseAnswerInto(refused, kinds, values), F::None);
        EXPECT_TRUE(values.empty());
    }
}

TEST(AnswerParser, ZeroIsStoredWithoutASign) {
    for (const char* line : {"-0", "-0.0E5", "-1E-50"}) {
        SCOPED_TRACE(line);
        const ParsedAnswer parsed = parseAnswer(line, {FieldKind::RealField});
        ASSERT_EQ(parsed.failure, F::None);
        EXPECT_FALSE(std::signbit(std::get<float>(parsed.values.at(0))));
    }
}

struct TextCase {
    std::string line;
    AnswerFailure failure;
    std::string value;
};

TEST(AnswerParser, TextFields) {
    const TextCase cases[] = {
        {"", F::None, ""},
        {"  no  ", F::None, "no"},
        {"\t\nYes", F::None, "Yes"},
        {"Yes\t", F::None, "Yes\t"}, // only blanks are taken off the end
        {"MiXed CaSe", F::None, "MiXed CaSe"},
        {"a\"b", F::None, "a\"b"},
        {"\"a, b\"", F::None, "a, b"},
        {" \"  x \"  ", F::None, "  x "},
        {"\"open to the end, ", F::None, "open to the end, "},
        {"\"\"", F::None, ""},
        {"No, thanks", F::RedoFromStart, ""},
        {"\"ab\"x", F::RedoFromStart, ""},
        {std::string(255, 'z'), F::None, std::string(255, 'z')},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const ParsedAnswer parsed = parseAnswer(c.line, {FieldKind::TextField});
        EXPECT_EQ(parsed.failure, c.failure);
        if (c.failure == F::None) {
            EXPECT_EQ(std::get<std::string>(parsed.values.at(0)), c.value);
        }
    }
}

TEST(AnswerParser, SeveralFieldsSplitAtCommas) {
    const std::vector<FieldKind> design = {FieldKind::IntegerField, FieldKind::IntegerField, FieldKind::RealField};
    const ParsedAnswer good = parseAnswer("1, 5, 0.5", design);
    ASSERT_EQ(good.failure, F::None);
    EXPECT_EQ(std::get<int16_t>(good.values.at(0)), 1);
    EXPECT_EQ(std::get<int16_t>(good.values.at(1)), 5);
    EXPECT_EQ(std::get<float>(good.values.at(2)), 0.5f);

    const ParsedAnswer zeros = parseAnswer(",,", design);
    ASSERT_EQ(zeros.failure, F::None);
    EXPECT_EQ(std::get<int16_t>(zeros.values.at(0)), 0);
    EXPECT_EQ(std::get<int16_t>(zeros.values.at(1)), 0);
    EXPECT_EQ(std::get<float>(zeros.values.at(2)), 0.0f);

    struct Case {
        std::string line;
        AnswerFailure failure;
    };
    const Case rejected[] = {
        {"", F::RedoFromStart}, // ends before the second field
        {"1,5", F::RedoFromStart},
        {"1,5,0.5,7", F::RedoFromStart},
        {"1,5,0.5,", F::RedoFromStart},
        {"1;5;0.5", F::RedoFromStart},
        {"1 5 0.5", F::RedoFromStart}, // one number 150.5, then the line ends
        {"1,x,0.5", F::RedoFromStart},
        // The first field that fails decides the message.
        {"40000,x,0", F::Overflow},
        {"x,40000,0", F::RedoFromStart},
        {"1,5%,1E400", F::Overflow},
        {"1,2.5%,1E400", F::TypeMismatch},
    };
    for (const Case& c : rejected) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const ParsedAnswer parsed = parseAnswer(c.line, design);
        EXPECT_EQ(parsed.failure, c.failure);
        EXPECT_TRUE(parsed.values.empty());
    }

    const ParsedAnswer mixed = parseAnswer(" \"x, y\" , 3 ,, last ", {FieldKind::TextField, FieldKind::IntegerField,
                                                                     FieldKind::TextField, FieldKind::TextField});
    ASSERT_EQ(mixed.failure, F::None);
    EXPECT_EQ(std::get<std::string>(mixed.values.at(0)), "x, y");
    EXPECT_EQ(std::get<int16_t>(mixed.values.at(1)), 3);
    EXPECT_EQ(std::get<std::string>(mixed.values.at(2)), "");
    EXPECT_EQ(std::get<std::string>(mixed.values.at(3)), "last");
}

TEST(AnswerParser, FailureMessages) {
    EXPECT_EQ(failureMessage(F::Overflow), "Overflow");
    EXPECT_EQ(failureMessage(F::TypeMismatch), "Type mismatch");
    EXPECT_EQ(failureMessage(F::RedoFromStart), "");
}

} // namespace
