// The order search: each order in turn from the lowest; the first that
// reaches the attenuation wins. The attenuation at a fixed frequency need
// not grow with the order (at 1.2 times its 3 dB point a Bessel response
// attenuates most at order 4), so the best reachable is the largest of all.
#include "synthesis/order_search.h"

#include <algorithm>
#include <cmath>

#include "synthesis/characteristic.h"

namespace synthesis {

double attenuationAt(const ResponseSpec& spec, double w) {
    if (spec.response == Response::Elliptic) {
        ResponseSpec edge = spec;
        edge.stopEdge = w;
        edge.attenuationDb.reset();
        return static_cast<double>(characteristicOf(edge).attenuationDb);
    }
    return static_cast<double>(synthesis::attenuationAt(characteristicOf(spec), Real(w)));
}

OrderChoice smallestOrder(ResponseSpec spec, double stop, double attenuationDb) {
    if (!(stop > 0) || !std::isfinite(stop)) throw SynthesisError("the stop-band frequency must be positive");
    if (spec.response == Response::Elliptic && !(stop > 1))
        throw SynthesisError("the stop-band edge must lie above the pass-band edge");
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
