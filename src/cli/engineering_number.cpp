// The prefix and unit are taken off the end; the prefix becomes a power of
// ten in the decimal text itself, so that the dialogue's reader converts the
// exact decimal once (2.2k is read as 2.2E3, never as 2.2 times 1000).
#include "cli/engineering_number.h"

#include <cctype>
#include <charconv>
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

std::optional<float> readReal(std::string_view text) {
    static const std::vector<FieldKind> kOneReal{FieldKind::RealField};
    ParsedAnswer parsed = parseAnswer(text, kOneReal);
    if (parsed.failure != AnswerFailure::None) return std::nullopt;
    return std::get<float>(parsed.values.at(0));
}

} // namespace

std::optional<float> parseEngineeringReal(std::string_view text, std::initializer_list<std::string_view> units) {
    // The answer reader ends a field at a comma and skips blanks; neither
    // belongs in one command-line value.
    if (text.empty() || text.find_first_of(", \t") != std::string_view::npos) return std::nullopt;
    for (std::string_view unit : units) {
        if (endsWithNoCase(text, unit)) {
            text.remove_suffix(unit.size());
            break;
        }
    }
    const int power = takePrefix(text);
    if (text.empty()) return std::nullopt;
    if (power == 0) {
        // Only digits, sign, point and exponent: no radix or type suffix that
        // a unit could be mistaken for.
        return readReal(text);
    }
    if (text.front() == '&') return std::nullopt; // a radix number takes no prefix
    // Fold the prefix into the exponent the number may already have.
    std::string mantissa(text);
    long exponent = 0;
    const size_t e = mantissa.find_first_of("EeDd");
    if (e != std::string::npos) {
        const std::string digits = mantissa.substr(e + 1);
        char* end = nullptr;
        exponent = std::strtol(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0') return std::nullopt;
        mantissa.resize(e);
    }
    if (mantissa.empty() || (!std::isdigit(static_cast<unsigned char>(mantissa.back())) && mantissa.back() != '.'))
        return std::nullopt;
    return readReal(mantissa + "E" + std::to_string(exponent + power));
}

std::optional<int16_t> parseDialogueInteger(std::string_view text) {
    if (text.empty() || text.find_first_of(", \t") != std::string_view::npos) return std::nullopt;
    static const std::vector<FieldKind> kOneInteger{FieldKind::IntegerField};
    ParsedAnswer parsed = parseAnswer(text, kOneInteger);
    if (parsed.failure != AnswerFailure::None) return std::nullopt;
    return std::get<int16_t>(parsed.values.at(0));
}

double typedValue(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}
