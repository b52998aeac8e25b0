// The standard series against the values IEC 60063 publishes, written here
// as the tables print them, and the choice of the log-nearest value in any
// decade.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/standard_values.h"

using namespace analysis;

namespace {

struct PublishedTable {
    Series series;
    const char* name;
    const char* values; // one decade, as printed
    // The entries where the published table leaves the rounded formula
    // 10^(i/n): the exceptions everyone who types the table must keep.
    std::vector<const char*> exceptions;
};

const PublishedTable kPublished[] = {
    {Series::E6, "E6", "1.0 1.5 2.2 3.3 4.7 6.8", {"3.3", "4.7"}},
    {Series::E12, "E12", "1.0 1.2 1.5 1.8 2.2 2.7 3.3 3.9 4.7 5.6 6.8 8.2", {"2.7", "3.3", "3.9", "4.7", "8.2"}},
    {Series::E24, "E24",
     "1.0 1.1 1.2 1.3 1.5 1.6 1.8 2.0 2.2 2.4 2.7 3.0 3.3 3.6 3.9 4.3 4.7 5.1 5.6 6.2 6.8 7.5 8.2 9.1",
     {"2.7", "3.0", "3.3", "3.6", "3.9", "4.3", "4.7", "8.2"}},
    {Series::E48, "E48",
     "1.00 1.05 1.10 1.15 1.21 1.27 1.33 1.40 1.47 1.54 1.62 1.69 1.78 1.87 1.96 2.05 "
     "2.15 2.26 2.37 2.49 2.61 2.74 2.87 3.01 3.16 3.32 3.48 3.65 3.83 4.02 4.22 4.42 "
     "4.64 4.87 5.11 5.36 5.62 5.90 6.19 6.49 6.81 7.15 7.50 7.87 8.25 8.66 9.09 9.53",
     {}},
    {Series::E96, "E96",
     "1.00 1.02 1.05 1.07 1.10 1.13 1.15 1.18 1.21 1.24 1.27 1.30 1.33 1.37 1.40 1.43 "
     "1.47 1.50 1.54 1.58 1.62 1.65 1.69 1.74 1.78 1.82 1.87 1.91 1.96 2.00 2.05 2.10 "
     "2.15 2.21 2.26 2.32 2.37 2.43 2.49 2.55 2.61 2.67 2.74 2.80 2.87 2.94 3.01 3.09 "
     "3.16 3.24 3.32 3.40 3.48 3.57 3.65 3.74 3.83 3.92 4.02 4.12 4.22 4.32 4.42 4.53 "
     "4.64 4.75 4.87 4.99 5.11 5.23 5.36 5.49 5.62 5.76 5.90 6.04 6.19 6.34 6.49 6.65 "
     "6.81 6.98 7.15 7.32 7.50 7.68 7.87 8.06 8.25 8.45 8.66 8.87 9.09 9.31 9.53 9.76",
     {}},
    {Series::E192, "E192",
     "1.00 1.01 1.02 1.04 1.05 1.06 1.07 1.09 1.10 1.11 1.13 1.14 1.15 1.17 1.18 1.20 "
     "1.21 1.23 1.24 1.26 1.27 1.29 1.30 1.32 1.33 1.35 1.37 1.38 1.40 1.42 1.43 1.45 "
     "1.47 1.49 1.50 1.52 1.54 1.56 1.58 1.60 1.62 1.64 1.65 1.67 1.69 1.72 1.74 1.76 "
     "1.78 1.80 1.82 1.84 1.87 1.89 1.91 1.93 1.96 1.98 2.00 2.03 2.05 2.08 2.10 2.13 "
     "2.15 2.18 2.21 2.23 2.26 2.29 2.32 2.34 2.37 2.40 2.43 2.46 2.49 2.52 2.55 2.58 "
     "2.61 2.64 2.67 2.71 2.74 2.77 2.80 2.84 2.87 2.91 2.94 2.98 3.01 3.05 3.09 3.12 "
     "3.16 3.20 3.24 3.28 3.32 3.36 3.40 3.44 3.48 3.52 3.57 3.61 3.65 3.70 3.74 3.79 "
     "3.83 3.88 3.92 3.97 4.02 4.07 4.12 4.17 4.22 4.27 4.32 4.37 4.42 4.48 4.53 4.59 "
     "4.64 4.70 4.75 4.81 4.87 4.93 4.99 5.05 5.11 5.17 5.23 5.30 5.36 5.42 5.49 5.56 "
     "5.62 5.69 5.76 5.83 5.90 5.97 6.04 6.12 6.19 6.26 6.34 6.42 6.49 6.57 6.65 6.73 "
     "6.81 6.90 6.98 7.06 7.15 7.23 7.32 7.41 7.50 7.59 7.68 7.77 7.87 7.96 8.06 8.16 "
     "8.25 8.35 8.45 8.56 8.66 8.76 8.87 8.98 9.09 9.20 9.31 9.42 9.53 9.65 9.76 9.88",
     {"9.20"}},
};

std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "4.7" -> 47, "9.20" -> 920: the printed digits without the point.
int digitsOf(const std::string& printed) {
    std::string d;
    for (char c : printed)
        if (c != '.') d += c;
    return std::stoi(d);
}

std::string printedEntry(int entry, int scale) {
    std::string s = std::to_string(entry);
    return s.substr(0, 1) + "." + s.substr(1, scale == 10 ? 1 : 2);
}

} // namespace

TEST(StandardValues, EveryEntryOfEverySeriesIsThePublishedOne) {
    for (const PublishedTable& t : kPublished) {
        SCOPED_TRACE(t.name);
        const std::vector<std::string> published = words(t.values);
        const auto entries = seriesEntries(t.series);
        const int scale = seriesScale(t.series);
        ASSERT_EQ(entries.size(), published.size());
        for (size_t i = 0; i < published.size(); ++i) {
            EXPECT_EQ(printedEntry(entries[i], scale), published[i]) << "entry " << i;
            EXPECT_EQ(entries[i], digitsOf(published[i]));
        }
        EXPECT_EQ(seriesName(t.series), std::string(t.name));
        EXPECT_EQ(seriesNamed(t.name), t.series);
    }
}

// The rounded formula gives the table everywhere but at the exceptions; a
// table that matched the formula at an exception, or left it elsewhere,
// would be mistyped.
TEST(StandardValues, TheTablesLeaveTheRoundedFormulaExactlyAtTheirExceptions) {
    for (const PublishedTable& t : kPublished) {
        SCOPED_TRACE(t.name);
        const auto entries = seriesEntries(t.series);
        const int scale = seriesScale(t.series);
        std::vector<std::string> differing;
        for (size_t i = 0; i < entries.size(); ++i) {
            const long formula = std::lround(scale * std::pow(10.0, double(i) / double(entries.size())));
            if (formula != entries[i]) differing.push_back(printedEntry(entries[i], scale));
        }
        std::vector<std::string> expected(t.exceptions.begin(), t.exceptions.end());
        EXPECT_EQ(differing, expected);
    }
}

// E12 and E6 are every second and fourth value of E24, E96 and E48 of E192.
TEST(StandardValues, SmallerSeriesAreEveryKthValueOfTheLargerOne) {
    const struct {
        Series small, large;
        size_t step;
    } cases[] = {{Series::E12, Series::E24, 2}, {Series::E6, Series::E24, 4},
                 {Series::E96, Series::E192, 2}, {Series::E48, Series::E192, 4}};
    for (const auto& c : cases) {
        const auto small = seriesEntries(c.small), large = seriesEntries(c.large);
        ASSERT_EQ(small.size() * c.step, large.size());
        for (size_t i = 0; i < small.size(); ++i) EXPECT_EQ(small[i], large[i * c.step]) << seriesName(c.small);
    }
}

TEST(StandardValues, SeriesNamesOutsideTheListAreNotSeries) {
    EXPECT_EQ(seriesNamed("e24"), Series::E24);
    for (const char* bad : {"", "E", "E5", "E36", "E240", "24", "F24", "E24 ", "E024"})
        EXPECT_FALSE(seriesNamed(bad).has_value()) << bad;
}

TEST(StandardValues, SnappingTakesTheLogNearestValueInAnyDecade) {
    const struct {
        double value;
        Series series;
        double expected;
    } cases[] = {
        {1.3574e-06, Series::E12, 1.5e-06},  // 1.5/1.3574 = 1.105 < 1.3574/1.2 = 1.131
        {1.3574e-06, Series::E24, 1.3e-06},
        {1.3574e-06, Series::E96, 1.37e-06},
        {4.5e-9, Series::E6, 4.7e-9},
        {2.85e-12, Series::E24, 3.0e-12},    // E24's 3.0, not the formula's 2.9
        {9.5e-13, Series::E6, 1.0e-12},      // below 1 pF: the series repeats
        {9.6, Series::E24, 10},              // the next decade's first value
        {9.5, Series::E24, 9.1},
        {1.0e-9, Series::E12, 1.0e-9},       // on a value and on a decade's edge
        {2.2e3, Series::E6, 2.2e3},          // above 1 H
        {9.15e-4, Series::E192, 9.20e-4},    // E192's 9.20
        {1.0e-20, Series::E48, 1.0e-20},     // far outside any part's range
        {0.99999999999, Series::E192, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snapToSeries(c.value, c.series), c.expected) << c.value << " in " << seriesName(c.series);
    }
}

// On a log scale the boundary between two neighbours is their geometric
// mean; a value on it takes the smaller one.
TEST(StandardValues, TheBoundaryBetweenNeighboursIsTheirGeometricMean) {
    const struct {
        Series series;
        double below, above;
    } pairs[] = {{Series::E6, 1.0e-9, 1.5e-9}, {Series::E24, 2.7e-6, 3.0e-6}, {Series::E24, 9.1e-12, 1.0e-11},
                 {Series::E192, 9.20e-3, 9.31e-3}};
    for (const auto& p : pairs) {
        const double mean = std::sqrt(p.below * p.above);
        EXPECT_EQ(snapToSeries(mean * (1 - 1e-12), p.series), p.below);
        EXPECT_EQ(snapToSeries(mean * (1 + 1e-12), p.series), p.above);
        const Neighbours n = seriesNeighbours(mean, p.series);
        EXPECT_EQ(n.below, p.below);
        EXPECT_EQ(n.above, p.above);
    }
}

TEST(StandardValues, SeriesValuesAreTheNearestDoublesOfTheirDecimals) {
    EXPECT_EQ(seriesValue(47, 10, -9), 4.7e-9);
    EXPECT_EQ(seriesValue(920, 100, -3), 9.20e-3);
    EXPECT_EQ(seriesValue(10, 10, 0), 1.0);
    EXPECT_EQ(seriesValue(33, 10, 3), 3300.0);
    EXPECT_EQ(seriesValue(100, 100, -12), 1e-12);
}
