// Decimal digits of a stored number and the plain number form. A 32-bit
// real is expanded exactly and cut to 16 significant digits (rounded half
// up); every later rounding, to 7 digits for the plain form or to a field's
// positions, starts from those 16 digits and also rounds half up.
#pragma once

#include <cstdint>
#include <string>

// A number as significant digits and a decimal point position: the value is
// 0.d1 d2 ... dn × 10^pointPos. Zero has no digits.
struct DecimalDigits {
    static constexpr int kMaxDigits = 16;

    bool negative = false; // the value's sign; zero (also -0) counts as positive
    int count = 0;         // significant digits held, trailing zeros removed
    int pointPos = 0;      // digits before the decimal point (may be <= 0)
    char digit[kMaxDigits] = {}; // '0' to '9'; digit[0] is not '0'

    bool isZero() const { return count == 0; }
    // The digit at a position counted from the first significant one; '0'
    // for any position outside the digits held.
    char at(int index) const { return index >= 0 && index < count ? digit[index] : '0'; }
};

// The stored value to 16 significant digits. A value that is not finite is
// the run-time error "Overflow".
DecimalDigits decimalDigits(float value);
DecimalDigits decimalDigits(int16_t value);

// The eight decimal digits of a value below 10^8, leading zeros included.
void writeEightDigits(char* out, uint32_t value);

// Keeps the first `keep` significant digits, rounding up when the first
// dropped digit is 5 or more; a carry past the first digit moves the point.
// Keeping none or fewer leaves 1 in the next higher place or zero. The sign
// stays as it was, so a negative value can round to a negative zero here.
void roundToDigits(DecimalDigits& number, int keep);

// The plain form without the trailing blank: a sign position (blank or
// "-"), then the digits; at most 7 significant digits for a real.
std::string plainNumberText(float value);
std::string plainNumberText(int16_t value);
