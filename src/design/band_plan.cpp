// Checking the band. Edges and width come as the dialogue reads numbers
// (32-bit reals); the centre, width and edges derived from them are doubles.
#include "design/band_plan.h"

#include <cmath>

#include "design/refusal.h"

using ladder::Band;

namespace {

// Narrower bands give parts whose values differ by more than 10^12 and
// whose resonances no workshop can hold.
constexpr double kNarrowestBand = 1e-6;

double frequency(const std::optional<Given<float>>& given, const char* name) {
    const float value = accepted(*given);
    if (value == 0) throw OptionRefusal{std::string(name) + " must not be 0"};
    if (value < 0) throw OptionRefusal{std::string(name) + " must be above 0"};
    return value;
}

Band readBand(const DesignRequest& o) {
    const bool edges = o.f1 || o.f2;
    const bool centre = o.f0 || o.bw;
    if (edges && centre) throw OptionRefusal{"give the band as --f1 and --f2, or as --f0 and --bw, not both"};
    if (!edges && !centre) throw OptionRefusal{"a band needs --f1 and --f2, or --f0 and --bw"};
    Band b;
    if (edges) {
        if (!o.f1 || !o.f2) throw OptionRefusal{"a band given by its edges needs both --f1 and --f2"};
        b.f1 = frequency(o.f1, "f1");
        b.f2 = frequency(o.f2, "f2");
        if (b.f1 >= b.f2) throw OptionRefusal{"f1 must be below f2"};
        b.f0 = std::sqrt(b.f1 * b.f2);
        b.bw = b.f2 - b.f1;
    } else {
        if (!o.f0 || !o.bw) throw OptionRefusal{"a band given by its centre needs both --f0 and --bw"};
        b.f0 = frequency(o.f0, "f0");
        b.bw = frequency(o.bw, "bw");
        // f2 - f1 = bw and f1 f2 = f0^2; f1 from the product, which does not cancel.
        b.f2 = b.bw / 2 + std::hypot(b.bw / 2, b.f0);
        b.f1 = b.f0 * b.f0 / b.f2;
    }
    if (!(b.f1 > 0) || !std::isfinite(b.f2)) throw OptionRefusal{"the width leaves no lower band edge above 0 Hz"};
    if (b.bw < kNarrowestBand * b.f0)
        throw OptionRefusal{"the band is narrower than 1e-6 of its centre frequency; no such filter can be built"};
    return b;
}

} // namespace

std::variant<Band, std::string> bandOfRequest(const DesignRequest& o) {
    try {
        return readBand(o);
    } catch (const OptionRefusal& refused) {
        return refused.message;
    }
}
