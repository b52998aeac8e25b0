// Answer line parsing: field splitting, the number reader (radix prefixes,
// decimal syntax with blanks inside, exponents, type suffixes) and the text
// reader, with exact conversion of the decimal to the destination kind.
#include "console/answer_parser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr size_t kSignificantDigits = 18;
// Far beyond any exponent a 32-bit real can take, small enough that the
// sums below cannot overflow a long.
constexpr long kExponentLimit = 100000;

bool isFieldBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Inside a decimal number carriage returns are passed over as well.
bool isNumberBlank(char c) { return isFieldBlank(c) || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSuffix(char c) { return c == '%' || c == '&' || c == '!' || c == '#'; }

void skipFieldBlanks(std::string_view line, size_t& pos) {
    while (pos < line.size() && isFieldBlank(line[pos])) ++pos;
}

// A number as written: its sign, its significant digits and, for a decimal,
// the power of ten that scales them.
struct WrittenNumber {
    bool negative = false;
    bool radix = false;     // digits are hexadecimal (an "&H" or "&O" number)
    bool wholeForm = true;  // written without decimal point or exponent
    std::string digits;     // no leading zeros; empty for zero
    long exponent = 0;      // decimal: value = digits * 10^exponent
    char suffix = 0;        // '%', '&', '!', '#' or 0
};

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

// Octal digits (no leading zeros) as hexadecimal digits of the same value.
std::string octalToHex(const std::string& octal) {
    std::string bits;
    for (char c : octal) {
        int v = c - '0';
        bits += (v & 4) ? '1' : '0';
        bits += (v & 2) ? '1' : '0';
        bits += (v & 1) ? '1' : '0';
    }
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    std::string hex;
    for (size_t i = 0; i < bits.size(); i += 4) {
        int v = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
        if (!hex.empty() || v != 0) hex += "0123456789ABCDEF"[v];
    }
    return hex;
}

// "&H..." or "&O..." or "&...": the read position stands on the "&". No
// blanks are passed over inside such a number.
WrittenNumber readRadixNumber(std::string_view line, size_t& pos) {
    WrittenNumber n;
    n.radix = true;
    ++pos;
    int base = 8;
    if (pos < line.size() && (line[pos] == 'H' || line[pos] == 'h')) {
        base = 16;
        ++pos;
    } else if (pos < line.size() && (line[pos] == 'O' || line[pos] == 'o')) {
        ++pos;
    }
    std::string digits;
    while (pos < line.size() && digitValue(line[pos]) < base) {
        if (!digits.empty() || line[pos] != '0') digits += line[pos];
        ++pos;
    }
    n.digits = base == 16 ? digits : octalToHex(digits);
    if (pos < line.size() && isSuffix(line[pos])) n.suffix = line[pos++];
    return n;
}

// Sign, digits with at most one point, an E or D exponent; blanks inside
// are passed over. The read position stands on the first character, which
// is a sign, a digit or a point.
WrittenNumber readDecimalNumber(std::string_view line, size_t& pos) {
    WrittenNumber n;
    if (line[pos] == '+' || line[pos] == '-') n.negative = line[pos++] == '-';

    enum class Phase { Mantissa, ExponentStart, ExponentDigits } phase = Phase::Mantissa;
    bool pointSeen = false;
    bool exponentNegative = false;
    long writtenExponent = 0;
    for (;;) {
        // Look past blanks for a character that continues the number; the
        // blanks only belong to the number when one does.
        size_t next = pos;
        while (next < line.size() && isNumberBlank(line[next])) ++next;
        if (next == line.size()) break;
        const char c = line[next];
        if (isSuffix(c)) {
            n.suffix = c;
            pos = next + 1;
            break;
        }
        if (phase == Phase::Mantissa && isDigit(c)) {
            if (n.digits.empty() && c == '0') {
                if (pointSeen) --n.exponent; // a leading zero only places the point
            } else if (n.digits.size() < kSignificantDigits) {
                n.digits += c;
                if (pointSeen) --n.exponent;
            } else if (!pointSeen) {
                ++n.exponent; // a digit beyond the 18th still moves the point
            }
        } else if (phase == Phase::Mantissa && c == '.' && !pointSeen) {
            pointSeen = true;
            n.wholeForm = false;
        } else if (phase == Phase::Mantissa && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
            phase = Phase::ExponentStart;
            n.wholeForm = false;
        } else if (phase == Phase::ExponentStart && (c == '+' || c == '-')) {
            exponentNegative = c == '-';
            phase = Phase::ExponentDigits;
        } else if (phase != Phase::Mantissa && isDigit(c)) {
            phase = Phase::ExponentDigits;
            if (writtenExponent < kExponentLimit) writtenExponent = writtenExponent * 10 + (c - '0');
        } else {
            break; // a second point, or anything else, ends the number
        }
        pos = next + 1;
    }
    n.exponent += exponentNegative ? -writtenExponent : writtenExponent;
    if (n.exponent > kExponentLimit) n.exponent = kExponentLimit;
    if (n.exponent < -kExponentLimit) n.exponent = -kExponentLimit;
    return n;
}

// Nothing that forms a number reads as 0 and leaves the read position where it is.
WrittenNumber readNumber(std::string_view line, size_t& pos) {
    if (pos >= line.size()) return {};
    const char c = line[pos];
    if (c == '&') return readRadixNumber(line, pos);
    if (c == '+' || c == '-' || c == '.' || isDigit(c)) return readDecimalNumber(line, pos);
    return {};
}

// The digits (at most 18, so below 10^18) as a whole number.
int64_t digitsValue(const std::string& digits) {
    int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

int64_t powerOfTen(long k) {
    int64_t p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

// The exact value of a number that is a whole number below 10^18 in
// magnitude; nothing for a fraction or a larger number.
std::optional<int64_t> exactWholeValue(const WrittenNumber& n) {
    if (n.digits.empty()) return 0;
    int64_t magnitude = 0;
    if (n.radix) {
        if (n.digits.size() > 15) return std::nullopt;
        for (char c : n.digits) magnitude = magnitude * 16 + digitValue(c);
    } else {
        if (n.exponent < 0) return std::nullopt;
        if (static_cast<long>(n.digits.size()) + n.exponent > static_cast<long>(kSignificantDigits))
            return std::nullopt;
        magnitude = digitsValue(n.digits) * powerOfTen(n.exponent);
    }
    return n.negative ? -magnitude : magnitude;
}

// The number rounded to the nearest whole number, halves to the even
// neighbour; nothing when it is 10^18 or more in magnitude.
std::optional<int64_t> roundedWholeValue(const WrittenNumber& n) {
    if (n.radix || n.exponent >= 0) return exactWholeValue(n);
    if (n.digits.empty()) return 0;
    const long k = -n.exponent;
    // At most 18 digits over at least 10^19 is below 0.1.
    if (k > static_cast<long>(kSignificantDigits)) return 0;
    const int64_t scaled = digitsValue(n.digits);
    const int64_t unit = powerOfTen(k);
    int64_t whole = scaled / unit;
    const int64_t rest = scaled % unit;
    // rest and unit are below 10^18, so twice the rest cannot overflow.
    if (2 * rest > unit || (2 * rest == unit && whole % 2 != 0)) ++whole;
    return n.negative ? -whole : whole;
}

// The float nearest to the written number, decided from the decimal (or
// binary) digits themselves so that no intermediate rounding can move it.
std::optional<float> nearestReal(const WrittenNumber& n) {
    if (n.digits.empty()) return 0.0f; // zero is stored without a sign
    // Up to 7 digits and a power of ten up to 10^10 are both exact floats
    // (10^10 is 5^10 × 2^10, and 5^10 is below 2^24), so one correctly
    // rounded multiplication or division gives the nearest float at once.
    if (!n.radix && n.digits.size() <= 7 && n.exponent >= -10 && n.exponent <= 10) {
        static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        const auto digits = static_cast<float>(digitsValue(n.digits));
        const float value = n.exponent >= 0 ? digits * kPowers[n.exponent] : digits / kPowers[-n.exponent];
        return n.negative ? -value : value;
    }
    const std::string text = n.radix ? "0x" + n.digits + "p0" : n.digits + "e" + std::to_string(n.exponent);
    const float value = std::strtof(text.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
    if (value == 0.0f) return 0.0f; // an underflow to zero is zero, not minus zero
    return n.negative ? -value : value;
}

AnswerFailure suffixFailure(const WrittenNumber& n) {
    if (n.suffix != '%' && n.suffix != '&') return AnswerFailure::None;
    const int64_t low = n.suffix == '%' ? -32768 : INT32_MIN;
    const int64_t high = n.suffix == '%' ? 32767 : INT32_MAX;
    const std::optional<int64_t> value = n.wholeForm ? exactWholeValue(n) : std::nullopt;
    if (!value || *value < low || *value > high) return AnswerFailure::TypeMismatch;
    return AnswerFailure::None;
}

AnswerFailure readNumberField(std::string_view line, size_t& pos, FieldKind kind, std::vector<AnswerValue>& values) {
    const WrittenNumber n = readNumber(line, pos);
    if (AnswerFailure f = suffixFailure(n); f != AnswerFailure::None) return f;
    if (kind == FieldKind::IntegerField) {
        const std::optional<int64_t> value = roundedWholeValue(n);
        if (!value || *value < -32768 || *value > 32767) return AnswerFailure::Overflow;
        values.emplace_back(static_cast<int16_t>(*value));
    } else {
        const std::optional<float> value = nearestReal(n);
        if (!value) return AnswerFailure::Overflow;
        values.emplace_back(*value);
    }
    return AnswerFailure::None;
}

void readTextField(std::string_view line, size_t& pos, std::vector<AnswerValue>& values) {
    if (pos < line.size() && line[pos] == '"') {
        const size_t start = pos + 1;
        size_t end = line.find('"', start);
        if (end == std::string_view::npos) end = line.size();
        values.emplace_back(std::string(line.substr(start, end - start)));
        pos = end < line.size() ? end + 1 : end;
        return;
    }
    size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    size_t last = end;
    while (last > pos && line[last - 1] == ' ') --last;
    values.emplace_back(std::string(line.substr(pos, last - pos)));
    pos = end;
}

} // namespace

ParsedAnswer parseAnswer(std::string_view line, const std::vector<FieldKind>& kinds) {
    ParsedAnswer result;
    result.failure = parseAnswerInto(line, kinds, result.values);
    return result;
}

AnswerFailure parseAnswerInto(std::string_view line, std::span<const FieldKind> kinds,
                              std::vector<AnswerValue>& values) {
    values.clear();
    const auto fail = [&values](AnswerFailure f) {
        values.clear();
        return f;
    };
    size_t pos = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        skipFieldBlanks(line, pos);
        if (kinds[i] == FieldKind::TextField) {
            readTextField(line, pos, values);
        } else if (AnswerFailure f = readNumberField(line, pos, kinds[i], values); f != AnswerFailure::None) {
            return fail(f);
        }
        skipFieldBlanks(line, pos);
        const bool last = i + 1 == kinds.size();
        if (!last && pos < line.size() && line[pos] == ',') {
            ++pos;
        } else if (!last || pos != line.size()) {
            return fail(AnswerFailure::RedoFromStart);
        }
    }
    return AnswerFailure::None;
}

std::string_view failureMessage(AnswerFailure failure) {
    switch (failure) {
    case AnswerFailure::Overflow: return "Overflow";
    case AnswerFailure::TypeMismatch: return "Type mismatch";
    default: return "";
    }
}
