// The order search: each order in turn from the lowest; the first that
// reaches the attenuation wins. The attenuation at a fixed frequency need
// not grow with the order (at 1.2 times its 3 dB point a Bessel response
// attenuates most at order 4), so the best reachable is the largest of all.
#include "synthesis/order_search.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

double attenuationOf(const ResponseSpec& spec, double w) {
    if (spec.response == Response::Elliptic) {
        if (spec.order < 2 || spec.order > 12) throw RangeError("the order must be 2 to 12");
        ResponseSpec edge = spec;
        edge.stopEdge = w;
        edge.attenuationDb.reset();
        return static_cast<double>(ellipticAttenuation(edge));
    }
    return static_cast<double>(synthesis::attenuationAt(characteristicOf(spec), Real(w)));
}

} // namespace

double attenuationAt(const ResponseSpec& spec, double w) {
    try {
        return attenuationOf(spec, w);
    } catch (const SynthesisError&) {
        throw;
    } catch (const std::exception& e) {
        throw SynthesisError(std::string("the response cannot be computed: ") + e.what());
    }
}

OrderChoice smallestOrder(ResponseSpec spec, double stop, double attenuationDb) {
    if (!(stop > 0) || !std::isfinite(stop)) throw RangeError("the stop-band frequency must be positive");
    if (spec.response == Response::Elliptic && !(stop > 1))
        throw RangeError("the stop-band edge must lie above the pass-band edge");
    OrderChoice choice;
    choice.bestDb = -1;
    for (int order = spec.response == Response::Elliptic ? 2 : 1; order <= 12; ++order) {
        spec.order = order;
        const double reached = attenuationAt(spec, stop);
        choice.bestDb = std::max(choice.bestDb, reached);
        if (reached >= attenuationDb) {
            choice.found = true;
            choice.order = order;
            choice.attenuationDb = reached;
            return choice;
        }
    }
    return choice;
}

} // namespace synthesis
