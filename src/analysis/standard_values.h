// Standard part values: the IEC 60063 series E6 to E192 as published (with
// the values that differ from the rounded geometric formula: 2.7, 3.0, 3.3,
// 3.6, 3.9, 4.3, 4.7, 8.2 in E6..E24, 9.20 in E192), repeated in every
// decade, and the choice of a series value for an exact one.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace analysis {

enum class Series { E6, E12, E24, E48, E96, E192 };

// "E6" .. "E192" (the letter in either case); nothing for another name.
std::optional<Series> seriesNamed(std::string_view name);
const char* seriesName(Series series);

// The published entries of one decade as integers: tenths for E6..E24
// (10, 15, 22, ...) and hundredths for E48..E192 (100, 105, 110, ...).
std::span<const int> seriesEntries(Series series);
// 10 or 100: what an entry is divided by to give its value in [1, 10).
int seriesScale(Series series);

// The series value entry/scale * 10^exponent, rounded once to the nearest
// double (so 4.7e-9 is the double nearest 4.7e-9, not 4.7 * 1e-9).
double seriesValue(int entry, int scale, int exponent);

// The series values around a positive finite value: below <= value < above.
struct Neighbours {
    double below;
    double above;
};
Neighbours seriesNeighbours(double value, Series series);

// The series value nearest on a log scale: below or above, whichever has
// the smaller ratio to the value. A value exactly at their geometric mean
// (value^2 == below * above, compared in long double) takes the smaller.
double snapToSeries(double value, Series series);

} // namespace analysis
