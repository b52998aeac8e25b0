// A table of the plain options and a walk over the words. CLI11 splits a
// line at every blank (std::isspace in the C locale) and drops the empty
// words; without quotes and '=' that is all it does to the text.
#include "cli/plain_line.h"

#include <array>
#include <cstdint>

namespace {

enum class Kind { Filter, Value, Word };

struct PlainOption {
    std::string_view name;
    Kind kind;
    // Value: the field; Word: the field (edge) or the optional field (response).
    std::optional<std::string> DesignOptions::*value = nullptr;
    std::string DesignOptions::*word = nullptr;
    std::array<std::string_view, 7> words = {}; // the values it takes, when it names them
    std::string_view filter = {}; // Filter: the type it names
    int slot = 0;                 // options that are one option share a slot (-n, --order)
};

using O = DesignOptions;

const std::array<PlainOption, 24> kOptions{{
    {"--lowpass", Kind::Filter, nullptr, nullptr, {}, "lowpass", 0},
    {"--highpass", Kind::Filter, nullptr, nullptr, {}, "highpass", 0},
    {"--bandpass", Kind::Filter, nullptr, nullptr, {}, "bandpass", 0},
    {"--bandstop", Kind::Filter, nullptr, nullptr, {}, "bandstop", 0},
    {"-n", Kind::Value, &O::order, nullptr, {}, {}, 1},
    {"--order", Kind::Value, &O::order, nullptr, {}, {}, 1},
    {"--response", Kind::Value, &O::response, nullptr, {"butterworth", "chebyshev", "bessel", "elliptic", "gaussian", "inverse-chebyshev", "legendre"}, {}, 2},
    {"--ripple", Kind::Value, &O::ripple, nullptr, {}, {}, 3},
    {"--attenuation", Kind::Value, &O::attenuation, nullptr, {}, {}, 4},
    {"--edge", Kind::Word, nullptr, &O::edge, {"ripple", "3db", "3db-peak"}, {}, 5},
    {"--rs", Kind::Value, &O::rs, nullptr, {}, {}, 6},
    {"--rl", Kind::Value, &O::rl, nullptr, {}, {}, 7},
    {"--fc", Kind::Value, &O::fc, nullptr, {}, {}, 8},
    {"--f1", Kind::Value, &O::f1, nullptr, {}, {}, 9},
    {"--f2", Kind::Value, &O::f2, nullptr, {}, {}, 10},
    {"--f0", Kind::Value, &O::f0, nullptr, {}, {}, 11},
    {"--bw", Kind::Value, &O::bw, nullptr, {}, {}, 12},
    {"--ql", Kind::Value, &O::ql, nullptr, {}, {}, 13},
    {"--qc", Kind::Value, &O::qc, nullptr, {}, {}, 14},
    {"--stop", Kind::Value, &O::stop, nullptr, {}, {}, 15},
    {"--from", Kind::Value, &O::from, nullptr, {}, {}, 16},
    {"--to", Kind::Value, &O::to, nullptr, {}, {}, 17},
    {"--points", Kind::Value, &O::points, nullptr, {}, {}, 18},
    {"--z0", Kind::Value, &O::z0, nullptr, {}, {}, 19},
}};
// --linear is the one flag besides the filter types.
constexpr int kLinearSlot = 20;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Bytes that CLI11 reads as more than text, and bytes the plain form leaves out.
bool isPlain(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '`' && c != '=' && c != '\\';
}

bool isOneOf(std::string_view word, const std::array<std::string_view, 7>& words) {
    for (std::string_view w : words)
        if (!w.empty() && w == word) return true;
    return false;
}

} // namespace

bool readPlainLine(std::string_view line, DesignOptions& o) {
    for (char c : line)
        if (!isPlain(c) && !isBlank(c)) return false;

    size_t at = 0;
    auto nextWord = [&]() -> std::string_view {
        while (at < line.size() && isBlank(line[at])) ++at;
        const size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        return line.substr(start, at - start);
    };

    uint32_t seen = 0;
    for (std::string_view word = nextWord(); !word.empty(); word = nextWord()) {
        if (word == "--linear") {
            if (seen & (1u << kLinearSlot)) return false;
            seen |= 1u << kLinearSlot;
            o.linear = true;
            continue;
        }
        const PlainOption* option = nullptr;
        for (const PlainOption& candidate : kOptions)
            if (candidate.name == word) {
                option = &candidate;
                break;
            }
        if (!option || (seen & (1u << option->slot))) return false;
        seen |= 1u << option->slot;
        if (option->kind == Kind::Filter) {
            o.filter = std::string(option->filter);
            continue;
        }
        const std::string_view value = nextWord();
        if (value.empty() || value.front() == '-') return false;
        if (!option->words[0].empty() && !isOneOf(value, option->words)) return false;
        if (option->kind == Kind::Word)
            o.*(option->word) = std::string(value);
        else
            o.*(option->value) = std::string(value);
    }
    // What CLI11 requires of every design line.
    if (!o.order) return false;
    const bool band = o.filter == "bandpass" || o.filter == "bandstop";
    return band || o.fc.has_value();
}
