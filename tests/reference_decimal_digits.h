// The first exact decimal expansion of a 32-bit real, kept as the reference
// for the fast one: the value as a big integer in base 10^9 (m × 2^e, or
// m × 5^k over 10^k), its first 17 digits read off, cut to 16 half up.
// Slow and plainly right; the decimal expansion tests and the exhaustive
// check compare the program's expansion with it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number_form.h"
#include "console/run_time_error.h"

namespace reference {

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

inline void removeTrailingZeros(DecimalDigits& number) {
    while (number.count > 0 && number.digit[number.count - 1] == '0') --number.count;
    if (number.count == 0) number.pointPos = 0;
}

// Adds one in the place of the last digit held, carrying to the left. When
// every digit held is 9, or none is held, the result is 1 in the next
// higher place.
inline void carryUp(DecimalDigits& number) {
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
inline DecimalDigits fromExactDigits(bool negative, const char* digits, int length, int pointPos) {
    DecimalDigits number;
    number.negative = negative;
    number.pointPos = pointPos;
    number.count = length < DecimalDigits::kMaxDigits ? length : DecimalDigits::kMaxDigits;
    std::memcpy(number.digit, digits, static_cast<size_t>(number.count));
    if (length > DecimalDigits::kMaxDigits && digits[DecimalDigits::kMaxDigits] >= '5') carryUp(number);
    removeTrailingZeros(number);
    return number;
}

inline DecimalDigits decimalDigits(float value) {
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

} // namespace reference
