// An exact integer rounding is taken from a double only below 2^31, where
// the scaled value's own rounding error (at most 2^-23) is far below the
// margin of 2^-20 kept from every halfway point.
#include "export/table_numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace exports {

namespace {

// The powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kMargin = 0x1p-20;

// The integer nearest to a (>= 0, below 2^31), when a's rounding cannot
// have moved it across a halfway point.
bool nearestWhole(double a, uint64_t& n) {
    // Written as a negation so that NaN, for which both comparisons are false, is refused along
    // with values out of range.
    if (!(a >= 0 && a < 0x1p31)) return false;
    const uint64_t whole = static_cast<uint64_t>(a); // floor, a being >= 0
    const double frac = a - static_cast<double>(whole);
    // 0.125 at two decimals scales to 12.5, exactly halfway, and is refused; the callers then
    // leave the rounding to std::to_chars.
    if (!(std::fabs(frac - 0.5) > kMargin)) return false;
    n = whole + (frac > 0.5 ? 1 : 0);
    return true;
}

// The two digits of v, from 0 to 99, start at index 2 * v: 42 is at 84 and 85.
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                         "8081828384858687888990919293949596979899";

// n's decimal digits, at least `least` of them (leading zeros), two at a time.
char* writeDigits(char* out, uint64_t n, int least) {
    // A 64-bit value has at most 20 digits. They are made from the last to the first, so they
    // gather at the end of this array and are copied to out once their number is known; least must
    // not exceed 24.
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    while (n >= 100) {
        const uint64_t pair = n % 100;
        n /= 100;
        at -= 2;
        at[0] = kPairs[2 * pair], at[1] = kPairs[2 * pair + 1];
    }
    if (n >= 10) {
        at -= 2;
        at[0] = kPairs[2 * n], at[1] = kPairs[2 * n + 1];
    } else {
        *--at = static_cast<char>('0' + n);
    }
    while (end - at < least) *--at = '0';
    const long size = end - at;
    for (long i = 0; i < size; ++i) out[i] = at[i];
    return out + size;
}

char* writeExponent(char* out, int e) {
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    return writeDigits(out, static_cast<uint64_t>(e < 0 ? -e : e), 2);
}

// value's first `digits` significant digits, rounded, as n (digits long
// unless the rounding carried it to 10^digits) and the decimal exponent of
// the first; false where the fast rounding does not hold.
bool significant(double a, int digits, uint64_t& n, int& e) {
    // floor(log10 a) from the binary exponent, perhaps one too low or high:
    // the loop puts it right. A subnormal a takes the general path.
    const int biased = static_cast<int>((std::bit_cast<uint64_t>(a) >> 52) & 0x7ff);
    // Zero has the biased exponent 0 too, and infinities and NaN have 0x7ff.
    if (biased == 0 || biased == 0x7ff) return false;
    // For 1023 the binary exponent is 9 and this gives 2, one too low. With three digits m is then
    // 1023, above 1000, so e becomes 3 and m 102.3. The shift of a negative product rounds down,
    // as floor needs.
    e = ((biased - 1023) * 78913) >> 18; // log10(2) = 78913 / 2^18 nearly
    const double low = kPow10[digits - 1], high = kPow10[digits];
    for (int tries = 0; tries < 3; ++tries) {
        const int k = digits - 1 - e;
        double m = 0;
        // With both the power and a exact, m carries the error of a single multiplication or
        // division. A power beyond 10^22 would add its own error, so such exponents are refused.
        if (k >= 0 && k <= 22) m = a * kPow10[k];
        else if (k < 0 && k >= -22) m = a / kPow10[-k];
        else return false;
        if (m < low) {
            --e;
            continue;
        }
        if (m > high) {
            ++e;
            continue;
        }
        if (!nearestWhole(m, n)) return false;
        // 9.996 to three digits gives m = 999.6 and n = 1000, which becomes 100 with e = 1. On
        // success n therefore has exactly `digits` digits, and the callers index them on that
        // basis.
        if (n >= static_cast<uint64_t>(high)) n /= 10, ++e; // 10^digits, exactly
        return true;
    }
    return false;
}

// The slow path for whatever the fast rounding refuses, NaN and infinities included; out needs
// room for kTableNumberMax characters.
char* fallback(char* out, double value, std::chars_format format, int precision) {
    return std::to_chars(out, out + kTableNumberMax, value, format, precision).ptr;
}

} // namespace

char* writeFixed(char* out, double value, int precision) {
    uint64_t n = 0;
    // The limit of 2^31 applies to the scaled value: with three decimals the fast path ends near
    // 2147483, with nine near 2.147.
    if (precision >= 0 && precision <= 9 && std::isfinite(value) &&
        nearestWhole(std::fabs(value) * kPow10[precision], n)) {
        // A negative value that rounds to zero loses its sign: -0.004 at two decimals is written
        // 0.00.
        if (value < 0 && n != 0) *out++ = '-';
        char digits[24];
        // One digit more than the decimals guarantees a digit before the point: 0.05 at two
        // decimals has n = 5, written as 005 and split into 0.05.
        char* end = writeDigits(digits, n, precision + 1);
        const long whole = (end - digits) - precision;
        for (long i = 0; i < whole; ++i) *out++ = digits[i];
        if (precision > 0) {
            *out++ = '.';
            for (long i = whole; i < end - digits; ++i) *out++ = digits[i];
        }
        return out;
    }
    char* end = fallback(out, value, std::chars_format::fixed, precision);
    // The same rule for the slow path: -0.5 without decimals comes back as -0 and is moved left
    // over its sign. The letters of -inf keep its sign in place.
    if (out[0] == '-') {
        bool zero = true;
        for (const char* c = out + 1; c < end; ++c) zero = zero && (*c == '0' || *c == '.');
        if (zero) {
            for (char* c = out; c + 1 < end; ++c) *c = c[1];
            --end;
        }
    }
    return end;
}

char* writeScientific(char* out, double value, int precision) {
    // Adding 0.0 turns -0.0 into 0.0, so that zero, which takes the slow path, gets no minus sign.
    value += 0.0;
    uint64_t n = 0;
    int e = 0;
    // Precision 8 means nine significant digits, the most whose scaled value, up to 10^9, stays
    // below the 2^31 limit of nearestWhole.
    if (precision >= 0 && precision <= 8 && std::isfinite(value) && value != 0 &&
        significant(std::fabs(value), precision + 1, n, e)) {
        if (value < 0) *out++ = '-';
        char digits[24];
        writeDigits(digits, n, precision + 1);
        *out++ = digits[0];
        if (precision > 0) {
            *out++ = '.';
            for (int i = 1; i <= precision; ++i) *out++ = digits[i];
        }
        return writeExponent(out, e);
    }
    return fallback(out, value, std::chars_format::scientific, precision);
}

char* writeGeneral(char* out, double value, int precision) {
    const int p = precision == 0 ? 1 : precision;
    uint64_t n = 0;
    int e = 0;
    if (precision >= 0 && p <= 9 && std::isfinite(value) && value != 0 && significant(std::fabs(value), p, n, e)) {
        if (std::signbit(value)) *out++ = '-';
        char digits[24];
        writeDigits(digits, n, p);
        int last = p; // without the trailing zeros
        while (last > 1 && digits[last - 1] == '0') --last;
        // The choice uses the exponent after rounding: 99999.6 to five digits carries to 10000
        // with e = 5 and is written 1e+05.
        if (e < -4 || e >= p) {
            *out++ = digits[0];
            if (last > 1) {
                *out++ = '.';
                for (int i = 1; i < last; ++i) *out++ = digits[i];
            }
            return writeExponent(out, e);
        }
        if (e < 0) {
            *out++ = '0';
            *out++ = '.';
            // For 0.00123, e is -3, so two zeros go between the point and the digits.
            for (int i = 0; i < -e - 1; ++i) *out++ = '0';
            for (int i = 0; i < last; ++i) *out++ = digits[i];
            return out;
        }
        // This runs to e, not to last, so zeros before the point survive the trimming: 1200 to
        // four digits has last = 2 but keeps all four.
        for (int i = 0; i <= e; ++i) *out++ = digits[i];
        if (last > e + 1) {
            *out++ = '.';
            for (int i = e + 1; i < last; ++i) *out++ = digits[i];
        }
        return out;
    }
    return fallback(out, value, std::chars_format::general, precision);
}

namespace {

constexpr uint64_t kWholePow10[] = {1,         10,         100,         1000,         10000,
                                    100000,    1000000,    10000000,    100000000,    1000000000,
                                    10000000000, 100000000000, 1000000000000};

// Of n below 2^32 (what the fast paths make).
int digitCount(uint64_t n) {
    // Starting at one gives zero its single digit.
    int count = 1;
    while (count < 12 && n >= kWholePow10[count]) ++count;
    return count;
}

// n's last `count` digits written backwards to end, two at a time.
[[gnu::always_inline]] inline void writeDigitsBackwards(char* end, uint64_t whole, int count) {
    // 32-bit division suffices as whole is below 2^32. Missing leading digits come out as zeros,
    // which the decimals rely on: 5 with a count of 2 gives 05.
    uint32_t n = static_cast<uint32_t>(whole);
    while (count >= 2) {
        const uint32_t pair = n % 100;
        n /= 100;
        end -= 2;
        end[0] = kPairs[2 * pair], end[1] = kPairs[2 * pair + 1];
        count -= 2;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + n % 10);
}

// width - size spaces; up to 32 of them as one fixed-size store (the
// buffer holds them: see the header).
[[gnu::always_inline]] inline char* spaces(char* out, int size, int width) {
    const int count = width - size;
    // A number wider than its field is written in full, not cut.
    if (count <= 0) return out;
    if (count <= 32) {
        // The store may run past the padding, so the number must be written after it, over the
        // surplus spaces.
        std::memcpy(out, "                                ", 32);
        return out + count;
    }
    for (int i = 0; i < count; ++i) *out++ = ' ';
    return out;
}

char* padded(char* out, const char* text, const char* end, int width) {
    for (long i = end - text; i < width; ++i) *out++ = ' ';
    while (text < end) *out++ = *text++;
    return out;
}

} // namespace

char* writeFixedField(char* out, double value, int precision, int width) {
    uint64_t n = 0;
    if (precision >= 0 && precision <= 9 && std::isfinite(value) &&
        nearestWhole(std::fabs(value) * kPow10[precision], n)) {
        const int digits = std::max(digitCount(n), precision + 1);
        const bool minus = value < 0 && n != 0;
        const int size = digits + (precision > 0 ? 1 : 0) + (minus ? 1 : 0);
        out = spaces(out, size, width);
        if (minus) *out++ = '-';
        // The digits are written backwards, so the end of the field has to be known first.
        char* end = out + digits + (precision > 0 ? 1 : 0);
        if (precision > 0) {
            // 12.34 at two decimals has n = 1234: the remainder 34 goes right of the point and the
            // quotient 12 left of it.
            const uint64_t scale = kWholePow10[precision];
            writeDigitsBackwards(end, n % scale, precision);
            out[digits - precision] = '.';
            writeDigitsBackwards(out + digits - precision, n / scale, digits - precision);
        } else {
            writeDigitsBackwards(end, n, digits);
        }
        return end;
    }
    // The length is known only after formatting, so the text is made here first and then copied
    // behind its padding.
    char text[kTableNumberMax];
    return padded(out, text, writeFixed(text, value, precision), width);
}

char* writeScientificField(char* out, double value, int precision, int width) {
    value += 0.0;
    uint64_t n = 0;
    int e = 0;
    // Precision 0 goes to the slow path, because the layout below always has a point.
    if (precision >= 1 && precision <= 8 && std::isfinite(value) && value != 0 &&
        significant(std::fabs(value), precision + 1, n, e)) {
        const int exponentDigits = (e <= -100 || e >= 100) ? 3 : 2;
        // Sign, decimals, first digit and point, the e and its sign, exponent: 1.23e+05 takes 2 +
        // 2 + 2 + 2 = 8.
        const int size = (value < 0 ? 1 : 0) + precision + 2 + 2 + exponentDigits;
        out = spaces(out, size, width);
        if (value < 0) *out++ = '-';
        const uint64_t scale = kWholePow10[precision];
        *out++ = static_cast<char>('0' + n / scale);
        *out++ = '.';
        writeDigitsBackwards(out + precision, n % scale, precision);
        out += precision;
        *out++ = 'e';
        *out++ = e < 0 ? '-' : '+';
        writeDigitsBackwards(out + exponentDigits, static_cast<uint64_t>(e < 0 ? -e : e), exponentDigits);
        return out + exponentDigits;
    }
    char text[kTableNumberMax];
    return padded(out, text, writeScientific(text, value, precision), width);
}

} // namespace exports
