// The response table's number writers against the C library's printf, which
// they must equal byte for byte: halfway cases that a double holds exactly,
// values a hair either side of a halfway point, carries into a new digit,
// signs and zeros, the ends of the fast path, and random values of every size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "export/table_numbers.h"

using namespace exports;

namespace {

std::string printed(const char* format, int precision, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    std::string s = text;
    return s;
}

// printf's %.*f with the sign of a zero result left off.
std::string fixedExpected(int precision, double value) {
    std::string s = printed("%.*f", precision, value);
    if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

std::string written(char* (*write)(char*, double, int), double value, int precision) {
    char text[kTableNumberMax];
    return std::string(text, write(text, value, precision));
}

std::vector<double> awkwardValues() {
    std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, 0.125, 0.0625, 0.00005, 0.00015, 0.00025,
                             1.00005, 2.00025, 0.0005, 0.0015, 9.99995, 99.99995, 999.9995, 9999999.5,
                             0.99999995, 9999999.0, 1e-300, -1e-300, 5e-324, 1.7976931348623157e308, 2147483647.0,
                             2147483648.0, 214748.36475, 1e15, 123456789.0, 1234567890.0, 0.1, 0.7, 1e-5, 9.5e-5,
                             1e-4, 0.00099999999, 1e9, 999999999.5, 1e6, 3.0000005e-7, 1.6747085e-6};
    // Exact binary halfway points of every precision used, and their neighbours.
    for (int k = 0; k < 200; ++k) {
        const double h = (2 * k + 1) / 64.0;
        v.push_back(h);
        v.push_back(std::nextafter(h, 0.0));
        v.push_back(std::nextafter(h, 1e9));
        v.push_back(-h);
    }
    return v;
}

} // namespace

TEST(TableNumbers, EqualPrintfOnAwkwardAndRandomValues) {
    std::vector<double> values = awkwardValues();
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-30, 30), unit(-1, 1);
    for (int i = 0; i < 20000; ++i) values.push_back(unit(random) * std::pow(10.0, exponent(random)));
    std::uniform_real_distribution<double> wide(-320, 308);
    for (int i = 0; i < 5000; ++i) values.push_back(unit(random) * std::pow(10.0, wide(random)));
    // Values at 4 and 3 decimals, nudged by an ulp or two: near their halfway points.
    for (int i = 0; i < 5000; ++i) {
        const double tie = (std::floor(unit(random) * 1e7) + 0.5) / 1e4;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 1e300));
        values.push_back(std::nextafter(tie, -1e300));
    }
    for (double value : values) {
        for (int precision : {0, 3, 4, 9})
            ASSERT_EQ(written(writeFixed, value, precision), fixedExpected(precision, value)) << value;
        for (int precision : {0, 3, 4, 9}) {
            char text[kTableFieldMax + 20];
            const std::string expected = fixedExpected(precision, value);
            ASSERT_EQ(std::string(text, writeFixedField(text, value, precision, 14)),
                      std::string(expected.size() < 14 ? 14 - expected.size() : 0, ' ') + expected)
                << value;
        }
        for (int precision : {1, 6, 8}) {
            char text[kTableFieldMax + 20];
            ASSERT_EQ(std::string(text, writeScientificField(text, value + 0.0, precision, 18)),
                      printed("%18.*e", precision, value + 0.0))
                << value;
        }
        for (int precision : {0, 6, 8})
            ASSERT_EQ(written(writeScientific, value + 0.0, precision), printed("%.*e", precision, value + 0.0))
                << value;
        for (int precision : {0, 1, 6, 9, 12, 17})
            ASSERT_EQ(written(writeGeneral, value, precision), printed("%.*g", precision, value)) << value;
    }
}
