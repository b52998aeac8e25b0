// The prefix and unit are taken off the end; the prefix becomes a power of
// ten in the decimal text itself, so that the dialogue's reader converts the
// exact decimal once (2.2k is read as 2.2E3, never as 2.2 times 1000).
#include "cli/engineering_number.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/answer_parser.h"

namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    if (suffix.size() > text.size()) return false;
    std::string_view tail = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// Takes a prefix off the end and returns its power of ten (0 for none).
int takePrefix(std::string_view& text) {
    if (endsWithNoCase(text, "meg")) {
        text.remove_suffix(3);
        return 6;
    }
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\xc2\xb5") { // the micro sign in UTF-8
        text.remove_suffix(2);
        return -6;
    }
    if (text.empty()) return 0;
    int power = 0;
    switch (text.back()) {
    case 'p': power = -12; break;
    case 'n': power = -9; break;
    case 'u': power = -6; break;
    case 'm': power = -3; break;
    case 'k':
    case 'K': power = 3; break; // K as SPICE and parts lists write it
    case 'M': power = 6; break;
    case 'G': power = 9; break;
    default: return 0;
    }
    text.remove_suffix(1);
    return power;
}

// Far beyond any exponent a 32-bit real can take, and far from the limits
// of a long when a prefix is added to it.
constexpr long kExponentLimit = 100000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the number's value part (before any exponent) has a digit, and
// one that is not 0: "." and "&H" have none, "1e-320" has a value that is
// not 0 even when it reads as 0.
struct ValueDigits {
    bool any = false;
    bool nonZero = false;
};

ValueDigits valueDigits(std::string_view text) {
    ValueDigits d;
    auto take = [&d](char c) {
        d.any = true;
        d.nonZero = d.nonZero || c != '0';
    };
    if (!text.empty() && text.front() == '&') {
        size_t i = 1;
        bool hex = false;
        if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
            hex = true;
            ++i;
        } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
            ++i;
        }
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '7')) break;
            take(c);
        }
        return d;
    }
    for (char c : text) {
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') break;
        if (isDigit(c)) take(c);
    }
    return d;
}

NumberReading readReal(std::string_view text) {
    static const std::vector<FieldKind> kOneReal{FieldKind::RealField};
    const ValueDigits digits = valueDigits(text);
    if (!digits.any) return {0, NumberFault::Malformed};
    ParsedAnswer parsed = parseAnswer(text, kOneReal);
    if (parsed.failure == AnswerFailure::Overflow) return {0, NumberFault::OutOfRange};
    if (parsed.failure != AnswerFailure::None) return {0, NumberFault::Malformed};
    const float value = std::get<float>(parsed.values.at(0));
    if (value == 0 && digits.nonZero) return {0, NumberFault::OutOfRange}; // too small to be held
    return {value, NumberFault::None};
}

} // namespace

NumberReading readEngineeringReal(std::string_view text, std::initializer_list<std::string_view> units) {
    // The answer reader ends a field at a comma and skips blanks; neither
    // belongs in one command-line value.
    if (text.empty() || text.find_first_of(", \t") != std::string_view::npos) return {0, NumberFault::Malformed};
    for (std::string_view unit : units) {
        if (endsWithNoCase(text, unit)) {
            text.remove_suffix(unit.size());
            break;
        }
    }
    const int power = takePrefix(text);
    if (text.empty()) return {0, NumberFault::Malformed};
    if (power == 0) {
        // Only digits, sign, point and exponent: no radix or type suffix that
        // a unit could be mistaken for.
        return readReal(text);
    }
    if (text.front() == '&') return {0, NumberFault::Malformed}; // a radix number takes no prefix
    // Fold the prefix into the exponent the number may already have; an
    // exponent of any length is read, held within kExponentLimit.
    std::string_view mantissa = text;
    long exponent = 0;
    const size_t e = text.find_first_of("EeDd");
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        if (digits.empty()) return {0, NumberFault::Malformed};
        for (char c : digits) {
            if (!isDigit(c)) return {0, NumberFault::Malformed};
            if (exponent < kExponentLimit) exponent = exponent * 10 + (c - '0');
        }
        if (negative) exponent = -exponent;
        mantissa = text.substr(0, e);
    }
    if (mantissa.empty() || (!isDigit(mantissa.back()) && mantissa.back() != '.')) return {0, NumberFault::Malformed};
    return readReal(std::string(mantissa) + "E" + std::to_string(exponent + power));
}

std::optional<float> parseEngineeringReal(std::string_view text, std::initializer_list<std::string_view> units) {
    const NumberReading reading = readEngineeringReal(text, units);
    if (reading.fault != NumberFault::None) return std::nullopt;
    return reading.value;
}

NumberReading readWholeNumber(std::string_view text, std::initializer_list<std::string_view> units) {
    NumberReading reading = readEngineeringReal(text, units);
    if (reading.fault == NumberFault::None && reading.value != std::floor(reading.value))
        reading.fault = NumberFault::NotWhole;
    return reading;
}

std::string numberRefusal(NumberFault fault, std::string_view option, std::string_view text) {
    const std::string quoted = "'" + std::string(text) + "'";
    switch (fault) {
    case NumberFault::OutOfRange: return "number out of range for " + std::string(option) + ": " + quoted;
    case NumberFault::NotWhole: return std::string(option) + " must be a whole number: " + quoted;
    default: return "malformed number for " + std::string(option) + ": " + quoted;
    }
}

std::optional<int16_t> parseDialogueInteger(std::string_view text) {
    if (text.empty() || text.find_first_of(", \t") != std::string_view::npos) return std::nullopt;
    static const std::vector<FieldKind> kOneInteger{FieldKind::IntegerField};
    ParsedAnswer parsed = parseAnswer(text, kOneInteger);
    if (parsed.failure != AnswerFailure::None) return std::nullopt;
    return std::get<int16_t>(parsed.values.at(0));
}

