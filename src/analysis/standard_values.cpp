// The series tables as IEC 60063 publishes them, and the search for the
// series values around a value in any decade.
#include "analysis/standard_values.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

// Entries have two digits in the first three tables and three in the others, and seriesScale has
// to agree with that split. Each table stops short of the next decade's first value, which comes
// from the next exponent.
constexpr std::array<int, 6> kE6{10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> kE12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> kE24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                   33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 48> kE48{100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
                                   215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
                                   464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr std::array<int, 96> kE96{
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150, 154, 158,
    162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255,
    261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
    422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
constexpr std::array<int, 192> kE192{
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124, 126,
    127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160,
    162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
    205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328,
    332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530,
    536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

// 10^n for the n where it is an exact double.
double exactPowerOfTen(int n) {
    // Exact at each step up to n = 22, because 5^22 is below 2^53 and so fits a double's
    // significand.
    double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

} // namespace

std::optional<Series> seriesNamed(std::string_view name) {
    // The length is tested first so that name[0] exists; a lone "E" is refused. The cast matters
    // because toupper is undefined for a negative char.
    if (name.size() < 2 || std::toupper(static_cast<unsigned char>(name[0])) != 'E') return std::nullopt;
    const std::string_view digits = name.substr(1);
    // The + 1 skips the E, and the remaining digits must match in full: "e96" gives E96, while
    // "E096" and "E9" give nothing.
    for (Series s : {Series::E6, Series::E12, Series::E24, Series::E48, Series::E96, Series::E192})
        if (digits == seriesName(s) + 1) return s;
    return std::nullopt;
}

const char* seriesName(Series series) {
    switch (series) {
    case Series::E6: return "E6";
    case Series::E12: return "E12";
    case Series::E24: return "E24";
    case Series::E48: return "E48";
    case Series::E96: return "E96";
    case Series::E192: return "E192";
    }
    return "E24";
}

std::span<const int> seriesEntries(Series series) {
    // The spans view constexpr tables of static lifetime, so callers may keep them.
    switch (series) {
    case Series::E6: return kE6;
    case Series::E12: return kE12;
    case Series::E24: return kE24;
    case Series::E48: return kE48;
    case Series::E96: return kE96;
    case Series::E192: return kE192;
    }
    return kE24;
}

int seriesScale(Series series) {
    return series == Series::E6 || series == Series::E12 || series == Series::E24 ? 10 : 100;
}

double seriesValue(int entry, int scale, int exponent) {
    // The entry already carries one or two extra digits, so the exponent drops by as many: 47 with
    // scale 10 and exponent -9 gives n = -10, hence 47 / 10^10 = 4.7e-9.
    const int n = exponent - (scale == 10 ? 1 : 2);
    // Up to 10^22 the power is exact and the one product or quotient is
    // the only rounding; beyond, no part is made anyway.
    if (n >= 0 && n <= 22) return entry * exactPowerOfTen(n);
    // Divides because 10^-n is not an exact double; multiplying by it would round twice.
    if (n < 0 && n >= -22) return entry / exactPowerOfTen(-n);
    return entry * std::pow(10.0, n);
}

Neighbours seriesNeighbours(double value, Series series) {
    // The value must be positive and finite, since the logarithm is converted to an int below.
    const std::span<const int> entries = seriesEntries(series);
    const int scale = seriesScale(series);
    // log10 may land on the wrong side of a decade's edge; the decades on
    // both sides are searched as well.
    const int decade = static_cast<int>(std::floor(std::log10(value)));
    Neighbours n{0, std::numeric_limits<double>::infinity()};
    // The decade above is needed even when the logarithm is right: for 9.5 in E24, below is 9.1
    // but above is 10, from the next exponent.
    for (int exponent = decade - 1; exponent <= decade + 1; ++exponent) {
        for (int entry : entries) {
            const double v = seriesValue(entry, scale, exponent);
            // A value equal to a series value becomes below, never above, so snapping leaves it
            // unchanged.
            if (v <= value && v > n.below) n.below = v;
            if (v > value && v < n.above) n.above = v;
        }
    }
    return n;
}

double snapToSeries(double value, Series series) {
    const Neighbours n = seriesNeighbours(value, series);
    // value / below <= above / value, rearranged to need no logarithm or root. In E6, 12 gives 144
    // <= 10 * 15 and snaps to 10; 12.3 gives 151.29 and snaps to 15, although 10 is nearer by
    // difference.
    const long double square = static_cast<long double>(value) * value;
    return square <= static_cast<long double>(n.below) * n.above ? n.below : n.above;
}

} // namespace analysis
