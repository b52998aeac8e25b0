// The exact decimal expansion of a 32-bit real, cut to 16 digits, and the
// plain number form built on it. The expansion works in integers: the value
// scaled by a power of ten to 17 digits is m × 5^j shifted by a power of two
// (three 64-bit words hold every such product), so no digit is estimated.
#include "console/number_form.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "console/run_time_error.h"

namespace {

using Wide = unsigned __int128;

// 5^j for j = 0 to 61, exactly, as three 64-bit words (least significant
// first): 5^61 is below 2^142.
struct ThreeWords {
    uint64_t word[3];
};

constexpr int kMaxFivePower = 61;

constexpr std::array<ThreeWords, kMaxFivePower + 1> makePowersOfFive() {
    std::array<ThreeWords, kMaxFivePower + 1> powers{};
    ThreeWords p{{1, 0, 0}};
    for (int j = 0; j <= kMaxFivePower; ++j) {
        powers[j] = p;
        uint64_t carry = 0;
        for (uint64_t& w : p.word) {
            const Wide product = static_cast<Wide>(w) * 5 + carry;
            w = static_cast<uint64_t>(product);
            carry = static_cast<uint64_t>(product >> 64);
        }
    }
    return powers;
}

constexpr std::array<ThreeWords, kMaxFivePower + 1> kPowersOfFive = makePowersOfFive();

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

constexpr uint64_t kTenTo16 = 10000000000000000;
constexpr uint64_t kTenTo17 = 100000000000000000;

// floor(e × log10 2) for |e| up to 1650 (78913 / 2^18 is log10 2 to within
// 3e-8, and e × log10 2 is never that close below an integer there).
constexpr int floorLog10OfPowerOfTwo(int e) { return (e * 78913) >> 18; }

// floor(m × 2^e × 10^j), exactly, for a float's m × 2^e and a scale j that
// brings it to 17 or 18 digits (so the result is below 2^64).
uint64_t scaledFloor(uint32_t m, int e, int j) {
    if (j < 0) {
        // Only values from 10^17 up, where e > 0: m × 2^(e + j) stays below
        // 2^128, and the division by 5^-j (below 5^23) is exact in integers.
        const Wide numerator = static_cast<Wide>(m) << (e + j);
        return static_cast<uint64_t>(numerator / kPowersOfFive[-j].word[0]);
    }
    // m × 10^j × 2^e = m × 5^j × 2^(e + j): the product in three words, then
    // the power of two as a shift.
    const ThreeWords& five = kPowersOfFive[j];
    const int shift = e + j;
    if (five.word[1] == 0) {
        // 5^j below 2^64 (j up to 27): the product fits in two words.
        const Wide product = static_cast<Wide>(five.word[0]) * m;
        if (shift >= 0) return static_cast<uint64_t>(product) << shift;
        return static_cast<uint64_t>(product >> -shift);
    }
    uint64_t product[3];
    uint64_t carry = 0;
    for (int i = 0; i < 3; ++i) {
        const Wide partial = static_cast<Wide>(five.word[i]) * m + carry;
        product[i] = static_cast<uint64_t>(partial);
        carry = static_cast<uint64_t>(partial >> 64);
    }
    if (shift >= 0) return product[0] << shift; // then the product is below 2^(64 - shift)
    const int right = -shift;
    const int word = right / 64;
    const int bit = right % 64;
    const uint64_t low = product[word];
    const uint64_t high = word + 1 < 3 ? product[word + 1] : 0;
    return bit == 0 ? low : (low >> bit) | (high << (64 - bit));
}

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

// The exponent form's exponent: "E", its sign, at least two digits.
void appendExponent(std::string& out, int exponent) {
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
    out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
}

// The eight digits as the bytes of one word, the first digit in the lowest
// byte: two such words are the 16 digits of the expansion, each stored in
// one piece (sixteen small stores that a copy of the number then reads as
// a whole would wait for each other). Inlined into the expansion.
static_assert(std::endian::native == std::endian::little, "digit words are stored lowest byte first");

[[gnu::always_inline]] inline uint64_t eightDigitsWord(uint32_t value) {
    // value / 10^6 as a fixed-point number with 57 fraction bits, the factor
    // rounded up: for value below 10^8 the excess stays below 10^-10 of a
    // unit, so each step's whole part (the next two digits, after
    // multiplying the fraction by 100) is exact.
    constexpr uint64_t kScale = 144115188076; // ceil(2^57 / 10^6)
    constexpr uint64_t kFraction = (uint64_t{1} << 57) - 1;
    auto pair = [](uint64_t index) {
        uint16_t p;
        std::memcpy(&p, kDigitPairs + 2 * index, 2);
        return static_cast<uint64_t>(p);
    };
    uint64_t f = static_cast<uint64_t>(value) * kScale;
    uint64_t word = pair(f >> 57);
    f = (f & kFraction) * 100;
    word |= pair(f >> 57) << 16;
    f = (f & kFraction) * 100;
    word |= pair(f >> 57) << 32;
    f = (f & kFraction) * 100;
    word |= pair(f >> 57) << 48;
    return word;
}

} // namespace

void writeEightDigits(char* out, uint32_t value) {
    const uint64_t word = eightDigitsWord(value);
    std::memcpy(out, &word, 8);
}

namespace {

// How many of the word's digits, from its last one back, are '0'.
int trailingZeroDigits(uint64_t word) {
    const uint64_t x = word ^ 0x3030303030303030u; // a '0' becomes a zero byte
    return x == 0 ? 8 : std::countl_zero(x) / 8;
}

} // namespace


DecimalDigits decimalDigits(float value) {
    if (!std::isfinite(value)) raiseRunTimeError("Overflow");
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149; // value = mantissa × 2^exponent
    if (biased != 0) {
        mantissa |= 0x800000;
        exponent = biased - 150;
    }
    // One object for every way out, built in place of the result.
    DecimalDigits number;
    if (mantissa == 0) return number; // zero and negative zero alike

    // The value lies in [2^top, 2^(top + 1)), so its decimal exponent
    // floor(log10 value) is `low` or `low + 1`.
    const int top = exponent + 31 - std::countl_zero(mantissa);
    const int low = floorLog10OfPowerOfTwo(top);
    // The exact value cut to 17 significant digits: 17 or 18 digits first.
    uint64_t cut = scaledFloor(mantissa, exponent, 16 - low);
    int pointPos = low + 1;
    if (cut >= kTenTo17) {
        cut /= 10;
        ++pointPos;
    }
    // 16 digits, half up on the 17th; a carry to 10^16 moves the point.
    uint64_t kept = cut / 10 + (cut % 10 >= 5 ? 1 : 0);
    if (kept == kTenTo16) {
        kept /= 10;
        ++pointPos;
    }
    number.negative = (bits >> 31) != 0;
    number.pointPos = pointPos;
    const uint64_t first = eightDigitsWord(static_cast<uint32_t>(kept / 100000000));
    const uint64_t second = eightDigitsWord(static_cast<uint32_t>(kept % 100000000));
    std::memcpy(number.digit, &first, 8);
    std::memcpy(number.digit + 8, &second, 8);
    // The first digit is never '0', so the count stops there at the latest.
    const int zeros = trailingZeroDigits(second);
    number.count = zeros < 8 ? 16 - zeros : 8 - trailingZeroDigits(first);
    return number;
}

DecimalDigits decimalDigits(int16_t value) {
    DecimalDigits number;
    number.negative = value < 0;
    int magnitude = value < 0 ? -static_cast<int>(value) : value;
    if (magnitude == 0) {
        number.negative = false;
        return number;
    }
    int length = magnitude >= 10000 ? 5 : magnitude >= 1000 ? 4 : magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1;
    number.pointPos = length;
    for (int i = length - 1; i >= 0; --i, magnitude /= 10) number.digit[i] = static_cast<char>('0' + magnitude % 10);
    while (number.digit[length - 1] == '0') --length;
    number.count = length;
    return number;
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
