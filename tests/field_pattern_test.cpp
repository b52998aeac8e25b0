// Field patterns: the program's own patterns, numeric fields in fixed and
// exponent form with their rounding and "%" overflow, text fields, reuse of
// the pattern for extra items, and the pattern errors.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/output.h"
#include "console/printer_device.h"
#include "console/run_time_error.h"
#include "console/virtual_screen.h"

namespace {

// A virtual screen that also keeps every character written, trailing
// blanks included.
class CapturingScreen : public VirtualScreen {
public:
    void putChar(unsigned char c) override {
        written_ += static_cast<char>(c);
        VirtualScreen::putChar(c);
    }
    const std::string& written() const { return written_; }

private:
    std::string written_;
};

struct Written {
    std::string text;
    std::string error; // the run-time error's message, "" when none
};

Written throughPattern(const std::string& pattern, const std::vector<PatternItem>& items) {
    CapturingScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
    Written result;
    try {
        writePattern(console, OutputChannel::Screen, pattern, items);
    } catch (const RunTimeError& error) {
        result.error = error.message;
    }
    result.text = screen.written();
    return result;
}

std::string patternText(const std::string& pattern, const std::vector<PatternItem>& items) {
    Written w = throughPattern(pattern, items);
    EXPECT_EQ(w.error, "") << pattern;
    return w.text;
}

struct Case {
    const char* pattern;
    std::vector<PatternItem> items;
    const char* text;
};

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(patternText(c.pattern, c.items), c.text) << "pattern \"" << c.pattern << "\"";
}

} // namespace

TEST(FieldPattern, TheProgramsOwnPatterns) {
    expectAll({
        {"RS=1   RL=##.####", {1.0f}, "RS=1   RL= 1.0000"},
        {"RS=1   RL=##.####", {50.0f}, "RS=1   RL=50.0000"},
        {"RS=1   RL=##.####", {123.4f}, "RS=1   RL=%123.4000"},
        {" or #.#####", {0.5f}, " or 0.50000"},
        {" or #.#####", {0.02f}, " or 0.02000"},
        {" or #.#####", {0.000001f}, " or 0.00000"},
        {"Insertion loss=##.## dB", {0.5115f}, "Insertion loss= 0.51 dB"},
        {"Insertion loss=##.## dB", {12.3456f}, "Insertion loss=12.35 dB"},
        {"##.####     ", {1.5963f}, " 1.5963     "},
        {"##.####     ", {0.00004f}, " 0.0000     "},
        {"##.####     ", {0.00006f}, " 0.0001     "},
        {"##.####     ", {100.0f}, "%100.0000     "}, // 13 characters, one more than the cell
        {"!##=##.####^^^^", {std::string("L"), int16_t{1}, 0.000000159155f}, "L 1= 1.5915E-07"},
        {"!##=##.####^^^^", {std::string("C"), int16_t{12}, 0.000123f}, "C12= 1.2300E-04"},
        {"!##=##.####^^^^", {std::string("L"), int16_t{3}, -2250.8f}, "L 3=-2.2508E+03"},
        {"RS=\\     \\          RL infinite", {std::string(" 50")}, "RS= 50              RL infinite"},
        {"RS infinite         RL=\\     \\", {std::string(" 1000")}, "RS infinite         RL= 1000  "},
    });
}

TEST(FieldPattern, FixedFormRoundingAndSign) {
    expectAll({
        {"##.####", {99.99996f}, "%100.0000"}, // rounds up into a third integer digit
        {"##.####", {99.99994f}, "99.9999"},
        {"##.##", {-9.5f}, "-9.50"},           // sign and digit fill the field exactly
        {"##.##", {-10.5f}, "%-10.50"},
        {"##.####", {-0.00001f}, "-0.0000"},   // rounds to zero, keeps its sign
        {"##.####", {0.0f}, " 0.0000"},
        {"##.####", {-0.0f}, " 0.0000"},       // a negative zero counts as positive
        {"##.####", {0.5f}, " 0.5000"},
        {"#.##", {-0.5f}, "-.50"},             // no room for the zero before the point
        {"#.##", {1.005f}, "1.00"},            // stored 1.00499999...
        {"#.##", {0.125f}, "0.13"},            // stored exactly: the half rounds up
        {"#.##", {9.996f}, "%10.00"},
        {"###", {0.4f}, "  0"},
        {"###", {0.5f}, "  1"},
        {"###", {-0.4f}, " -0"},
        {"#", {-0.3f}, "%-0"},                 // no room for the sign and the 0
        {"#.", {-0.3f}, "%-0."},
        {"#", {0.3f}, "0"},
        {"##.", {12.4f}, "12."},               // a point without decimals
        {".##", {0.5f}, ".50"},                // no position before the point
        {".##", {-0.5f}, "%-.50"},
        {"###.#", {int16_t{12}}, " 12.0"},     // an integer item works like a real
        {"######", {int16_t{-32768}}, "-32768"},
        {"##", {int16_t{-5}}, "-5"},
        // More decimals than the 16 digits kept: the rest are zeros.
        {"#.######################", {1.0f / 3.0f}, "0.3333333432674408000000"},
    });
}

TEST(FieldPattern, FixedFormOverflow) {
    expectAll({
        {"##.####", {123.456f}, "%123.4560"},      // 1 over: the whole text
        {"##", {123456.0f}, "%123456"},            // 4 over: still the whole text
        {"##", {-12345.0f}, "%-12345"},            // the sign counts as a position
        {"##.####", {1234567.0f}, "% 1.2346E+06"}, // 5 over: exponent form of the same field
        {"##", {1234567.0f}, "% 1E+06"},
        {"##", {-123456.0f}, "%-1E+05"},
        {"#", {int16_t{32767}}, "%32767"},
        {"#", {int16_t{-32768}}, "%-3E+04"},       // 5 over, and no room for the sign either
    });
}

TEST(FieldPattern, ExponentForm) {
    expectAll({
        {"##.####^^^^", {0.0f}, " 0.0000E+00"},
        {"##.####^^^^", {-0.0f}, " 0.0000E+00"},
        {"##.####^^^^", {9.99996E-07f}, " 1.0000E-06"}, // the carry raises the exponent
        {"##.####^^^^", {1.0f}, " 1.0000E+00"},
        {"##.####^^^^", {-0.000123f}, "-1.2300E-04"},
        {"##.####^^^^", {FLT_MAX}, " 3.4028E+38"},
        {"###.##^^^^", {12345.0f}, " 12.35E+03"},    // two mantissa digits, the half rounds up
        {"#.##^^^^", {0.5f}, "0.50E+00"},            // no mantissa digit before the point
        {"#.##^^^^", {-0.5f}, "-.50E+00"},
        {"##^^^^", {0.000123f}, " 1E-04"},
        {"#^^^^", {5.0f}, "5E+00"},
        {"#^^^^", {-5.0f}, "%-5E+00"},               // no room for the sign
        {"##.##^^^^^", {2.5f}, " 2.50E+00^"},        // a fifth caret is literal
        {"##.##^^^", {2.5f}, " 2.50^^^"},            // three carets are literal
    });
}

TEST(FieldPattern, TextFields) {
    expectAll({
        {"!", {std::string("L")}, "L"},
        {"!", {std::string("")}, " "},
        {"!", {std::string("Cap")}, "C"},
        {"\\     \\", {std::string(" 50")}, " 50    "},
        {"\\     \\", {std::string(" 1000000")}, " 100000"},
        {"\\\\", {std::string("abc")}, "ab"},  // no blanks: 2 wide
        {"a\\b\\!", {std::string("x")}, "a\\b\\x"}, // a backslash not closing over blanks is literal
    });
}

TEST(FieldPattern, ItemsShareThePatternAndReuseIt) {
    expectAll({
        {"A## B## C", {int16_t{1}}, "A 1 B"},                       // stops at the next field
        {"A## B## C", {int16_t{1}, int16_t{2}}, "A 1 B 2 C"},
        {"A## B## C", {int16_t{1}, int16_t{2}, int16_t{3}}, "A 1 B 2 CA 3 B"},
        {"<##>", {int16_t{1}, int16_t{2}, int16_t{3}}, "< 1>< 2>< 3>"},
        {"##", {1.0f, 22.0f}, " 122"},
        {"V=## .", {int16_t{5}}, "V= 5 ."},                       // a point before no "#" is literal
        {"##", {}, ""},
    });
}

TEST(FieldPattern, PatternErrors) {
    const struct {
        const char* pattern;
        std::vector<PatternItem> items;
        const char* error;
        const char* before; // what is written before the error ends the run
    } cases[] = {
        {"no field here", {1.0f}, "Illegal function call", ""},
        {"", {1.0f}, "Illegal function call", ""},
        {"#########################", {1.0f}, "Illegal function call", ""},  // 25 positions
        {"############.############", {1.0f}, "Illegal function call", ""}, // 12 + point + 12
        {"x ############.############", {}, "Illegal function call", ""},
        {"##", {std::string("5")}, "Type mismatch", ""},
        {"!", {1.0f}, "Type mismatch", ""},
        {"\\ \\", {int16_t{1}}, "Type mismatch", ""},
        {"N=## !", {int16_t{1}, int16_t{2}}, "Type mismatch", "N= 1 "},
    };
    for (const auto& c : cases) {
        Written w = throughPattern(c.pattern, c.items);
        EXPECT_EQ(w.error, c.error) << "pattern \"" << c.pattern << "\"";
        EXPECT_EQ(w.text, c.before) << "pattern \"" << c.pattern << "\"";
    }
    // 24 digit and point positions are allowed; "^^^^" does not count.
    EXPECT_EQ(patternText("############.###########^^^^", {1.0f}).size(), 28u);
    EXPECT_EQ(patternText("########################", {int16_t{7}}), std::string(23, ' ') + "7");
}

namespace {

// The C library's rounding of the exact value disagrees with ours only at a
// half after the 16-digit cut; such values are left out of the comparison.
bool nearHalf(double scaled) {
    const double fraction = scaled - std::floor(scaled);
    return std::fabs(fraction - 0.5) < 1e-6;
}

} // namespace

TEST(FieldPattern, RandomValuesAgreeWithTheCLibrary) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> fixedRange(-9.99f, 99.99f);
    std::uniform_real_distribution<float> exponentDigits(-40.0f, 38.0f);
    for (int i = 0; i < 3000; ++i) {
        // "##.####" holds what printf's "%7.4f" writes, for values that fit.
        const float value = fixedRange(random);
        if (!nearHalf(std::fabs(static_cast<double>(value)) * 1e4)) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%7.4f", static_cast<double>(value));
            EXPECT_EQ(patternText("##.####", {value}), expected) << value;
        }
        // "##.####^^^^" holds a sign position and printf's "%.4E".
        float big = std::pow(10.0f, exponentDigits(random)) * (i % 2 ? -1.0f : 1.0f) * fixedRange(random);
        if (big == 0.0f || !std::isfinite(big)) continue;
        const double mantissa = std::fabs(static_cast<double>(big)) / std::pow(10.0, std::floor(std::log10(std::fabs(big))));
        if (nearHalf(mantissa * 1e4)) continue;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.4E", static_cast<double>(big));
        EXPECT_EQ(patternText("##.####^^^^", {big}), (big < 0 ? "" : " ") + std::string(expected)) << big;
    }
}
