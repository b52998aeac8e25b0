// The slips of m for M before a unit: the units whose mega is common in a
// filter's numbers (frequencies, resistances) and their proper spellings.
#include "cli/prefix_slip.h"

#include <cctype>

namespace {

struct SlipUnit {
    std::string_view unit;   // as the readers list it (lower case)
    std::string_view symbol; // the proper spelling, which keeps milli
    std::string_view mega;   // the word for what was likely meant
};

constexpr SlipUnit kSlipUnits[] = {
    {"hz", "Hz", "megahertz"},
    {"ohm", "\xce\xa9", "megohms"},
};

bool allOneCase(std::string_view text) {
    bool lower = true, upper = true;
    for (char c : text) {
        lower = lower && std::islower(static_cast<unsigned char>(c));
        upper = upper && std::isupper(static_cast<unsigned char>(c));
    }
    return lower || upper;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<std::string> prefixSlip(std::string_view text, std::initializer_list<std::string_view> units) {
    for (const SlipUnit& slip : kSlipUnits) {
        bool listed = false;
        for (std::string_view u : units) listed = listed || u == slip.unit;
        if (!listed || text.size() < slip.unit.size() + 2) continue;
        const std::string_view unit = text.substr(text.size() - slip.unit.size());
        if (!sameNoCase(unit, slip.unit) || !allOneCase(unit)) continue;
        if (text[text.size() - slip.unit.size() - 1] != 'm') continue;
        const std::string_view number = text.substr(0, text.size() - slip.unit.size() - 1);
        if (!std::isdigit(static_cast<unsigned char>(number.back())) && number.back() != '.') continue;
        const std::string n(number);
        return std::string(text) + ": m is milli (" + n + " m" + std::string(slip.symbol) + "); for " +
               std::string(slip.mega) + " write " + n + "M or " + n + "M" +
               std::string(slip.unit == "hz" ? "Hz" : "ohm");
    }
    return std::nullopt;
}
