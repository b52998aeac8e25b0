// The exhaustive check of the decimal expansion: every finite 32-bit
// pattern, both signs, through the program's expansion and through the
// first, big-integer one; exits 1 on any difference.
//   decimal_expansion_check [THREADS]
#include <cstring>

#include "console/number_form.h"
#include "every_finite_float.h"
#include "reference_decimal_digits.h"

namespace {

bool same(const DecimalDigits& a, const DecimalDigits& b) {
    return a.negative == b.negative && a.count == b.count && a.pointPos == b.pointPos &&
           std::memcmp(a.digit, b.digit, static_cast<size_t>(a.count)) == 0;
}

} // namespace

int main(int argc, char** argv) {
    return checkEveryFiniteFloat(argc, argv, [](float value) -> std::optional<std::string> {
        if (same(decimalDigits(value), reference::decimalDigits(value))) return std::nullopt;
        return std::string();
    });
}
