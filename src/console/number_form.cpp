// The exact decimal expansion of a 32-bit real, cut to 16 digits, and the
// plain number form built on it.
#include "console/number_form.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "console/run_time_error.h"

namespace {

// A non-negative integer in base 10^9 limbs, least significant first. A
// float is m × 2^e with m below 2^24: m × 2^e for e >= 0 stays below 2^128
// (39 digits), m × 5^k for k up to 149 below 10^113 (13 limbs).
class BigDecimal {
public:
    static constexpr uint64_t kBase = 1000000000;

    explicit BigDecimal(uint32_t value) {
        limb_[0] = value % kBase;
        limb_[1] = value / kBase;
        size_ = limb_[1] != 0 ? 2 : 1;
    }

    // Multiplies by a factor of at most 2^32 (limbs are below 2^30, so each
    // product with its carry stays within 64 bits).
    void multiply(uint64_t factor) {
        uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            uint64_t product = limb_[i] * factor + carry;
            limb_[i] = product % kBase;
            carry = product / kBase;
        }
        while (carry != 0) {
            limb_[size_++] = carry % kBase;
            carry /= kBase;
        }
    }

    void multiplyByPowerOfTwo(int exponent) {
        for (; exponent >= 32; exponent -= 32) multiply(uint64_t{1} << 32);
        if (exponent > 0) multiply(uint64_t{1} << exponent);
    }

    void multiplyByPowerOfFive(int exponent) {
        constexpr uint64_t kFivePow13 = 1220703125; // the largest power of 5 below 2^32
        for (; exponent >= 13; exponent -= 13) multiply(kFivePow13);
        uint64_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        if (rest > 1) multiply(rest);
    }

    // The first `wanted` decimal digits (fewer if the number has fewer) into
    // out; returns how many digits the whole number has.
    int leadingDigits(char* out, int wanted, int& written) const {
        char top[10];
        int topLength = 0;
        for (uint64_t v = limb_[size_ - 1]; v != 0; v /= 10) top[topLength++] = static_cast<char>('0' + v % 10);
        written = 0;
        for (int i = topLength - 1; i >= 0 && written < wanted; --i) out[written++] = top[i];
        for (int l = size_ - 2; l >= 0 && written < wanted; --l) {
            char group[9];
            uint64_t v = limb_[l];
            for (int i = 8; i >= 0; --i, v /= 10) group[i] = static_cast<char>('0' + v % 10);
            for (int i = 0; i < 9 && written < wanted; ++i) out[written++] = group[i];
        }
        return topLength + 9 * (size_ - 1);
    }

private:
    uint64_t limb_[16] = {};
    int size_ = 1;
};

void removeTrailingZeros(DecimalDigits& number) {
    while (number.count > 0 && number.digit[number.count - 1] == '0') --number.count;
    if (number.count == 0) number.pointPos = 0;
}

// Adds one in the place of the last digit held, carrying to the left. When
// every digit held is 9, or none is held, the result is 1 in the next
// higher place.
void carryUp(DecimalDigits& number) {
    int i = number.count - 1;
    while (i >= 0 && number.digit[i] == '9') number.digit[i--] = '0';
    if (i >= 0) {
        ++number.digit[i];
        return;
    }
    number.digit[0] = '1';
    number.count = 1;
    ++number.pointPos;
}

// Digit string and point position from an exact digit sequence with one
// digit more than is kept, rounded half up to 16 digits.
DecimalDigits fromExactDigits(bool negative, const char* digits, int length, int pointPos) {
    DecimalDigits number;
    number.negative = negative;
    number.pointPos = pointPos;
    number.count = length < DecimalDigits::kMaxDigits ? length : DecimalDigits::kMaxDigits;
    std::memcpy(number.digit, digits, static_cast<size_t>(number.count));
    if (length > DecimalDigits::kMaxDigits && digits[DecimalDigits::kMaxDigits] >= '5') carryUp(number);
    removeTrailingZeros(number);
    return number;
}

// The exponent form's exponent: "E", its sign, at least two digits.
void appendExponent(std::string& out, int exponent) {
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
    out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
}

} // namespace

DecimalDigits decimalDigits(float value) {
    if (!std::isfinite(value)) raiseRunTimeError("Overflow");
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149; // value = mantissa × 2^exponent
    if (biased != 0) {
        mantissa |= 0x800000;
        exponent = biased - 150;
    }
    if (mantissa == 0) return DecimalDigits{}; // zero and negative zero alike
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;

    BigDecimal integer(mantissa);
    int decimalShift = 0; // the value is integer × 10^-decimalShift
    if (exponent >= 0) {
        integer.multiplyByPowerOfTwo(exponent);
    } else {
        integer.multiplyByPowerOfFive(-exponent);
        decimalShift = -exponent;
    }
    char digits[DecimalDigits::kMaxDigits + 1];
    int written = 0;
    const int total = integer.leadingDigits(digits, DecimalDigits::kMaxDigits + 1, written);
    return fromExactDigits(negative, digits, written, total - decimalShift);
}

DecimalDigits decimalDigits(int16_t value) {
    int magnitude = value < 0 ? -static_cast<int>(value) : value;
    char reversed[5];
    int length = 0;
    for (; magnitude != 0; magnitude /= 10) reversed[length++] = static_cast<char>('0' + magnitude % 10);
    // As large as the exact digits of a real, so that the shared rounding
    // code reads no further than its buffer in any case.
    char digits[DecimalDigits::kMaxDigits + 1] = {};
    for (int i = 0; i < length; ++i) digits[i] = reversed[length - 1 - i];
    return fromExactDigits(value < 0, digits, length, length);
}

void roundToDigits(DecimalDigits& number, int keep) {
    if (keep >= number.count) return;
    if (keep < 0) {
        number.count = 0;
        number.pointPos = 0;
        return;
    }
    const bool up = number.digit[keep] >= '5';
    number.count = keep;
    if (up) carryUp(number);
    removeTrailingZeros(number);
}

std::string plainNumberText(float value) {
    DecimalDigits number = decimalDigits(value);
    roundToDigits(number, 7);
    std::string out;
    out += number.negative && !number.isZero() ? '-' : ' ';
    if (number.isZero()) return out + '0';

    const int n = number.count;
    const int e = number.pointPos - n; // value = D × 10^e
    if (e >= -7 && e <= 7 && n + e <= 7) {
        if (e >= 0) {
            out.append(number.digit, static_cast<size_t>(n));
            out.append(static_cast<size_t>(e), '0');
        } else if (n + e > 0) {
            out.append(number.digit, static_cast<size_t>(n + e));
            out += '.';
            out.append(number.digit + n + e, static_cast<size_t>(-e));
        } else {
            out += '.';
            out.append(static_cast<size_t>(-(n + e)), '0');
            out.append(number.digit, static_cast<size_t>(n));
        }
        return out;
    }
    out += number.digit[0];
    if (n > 1) {
        out += '.';
        out.append(number.digit + 1, static_cast<size_t>(n - 1));
    }
    appendExponent(out, number.pointPos - 1);
    return out;
}

std::string plainNumberText(int16_t value) {
    std::string out(1, value < 0 ? '-' : ' ');
    const DecimalDigits number = decimalDigits(value);
    if (number.isZero()) return out + '0';
    out.append(number.digit, static_cast<size_t>(number.count));
    out.append(static_cast<size_t>(number.pointPos - number.count), '0');
    return out;
}
