// The order search: each order in turn from the lowest; the first that
// reaches the attenuation wins. The attenuation at a fixed frequency need
// not grow with the order (at 1.2 times its 3 dB point a Bessel response
// attenuates most at order 4), so the best reachable is the largest of all.
#include "synthesis/order_search.h"

#include <algorithm>
#include <boost/math/special_functions/ellint_1.hpp>
#include <cmath>
#include <numbers>
#include <string>

#include "synthesis/characteristic.h"

namespace synthesis {

namespace {

double attenuationOf(const ResponseRequest& request, double w) {
    if (request.response == Response::Elliptic) {
        if (request.order < 2 || request.order > kMaxEngineOrder)
            throw RangeError("the order must be 2 to " + std::to_string(kMaxEngineOrder));
        ResponseRequest edge = request;
        edge.stopEdge = w;
        edge.attenuationDb.reset();
        return to_double(ellipticAttenuation<FastReal>(edge));
    }
    if (request.response == Response::InverseChebyshev) {
        if (request.order < 1 || request.order > kMaxEngineOrder)
            throw RangeError("the order must be 1 to " + std::to_string(kMaxEngineOrder));
        ResponseRequest edge = request;
        edge.stopEdge = w;
        edge.attenuationDb.reset();
        return to_double(inverseChebyshevAttenuation<FastReal>(edge));
    }
    return to_double(synthesis::attenuationAt(characteristicOf<FastReal>(request), FastReal(w)));
}

} // namespace

double classicalEllipticAttenuation(int order, double rippleDb, double stop) {
    const double k = 1 / stop;
    const double ratio = boost::math::ellint_1(std::sqrt(1 - k * k)) / boost::math::ellint_1(k);
    const double q = std::exp(-std::numbers::pi * ratio * order); // the nome of k1
    // k1 = theta2^2 / theta3^2 at the nome q.
    double theta2 = 0, theta3 = 1;
    for (int m = 0; m < 30; ++m) theta2 += std::pow(q, m * (m + 1.0));
    for (int m = 1; m < 30; ++m) theta3 += 2 * std::pow(q, double(m) * m);
    const double k1 = 4 * std::sqrt(q) * theta2 * theta2 / (theta3 * theta3);
    const double epsilon2 = std::pow(10.0, rippleDb / 10) - 1;
    return 10 * std::log10(1 + epsilon2 / (k1 * k1));
}

double attenuationAt(const ResponseRequest& request, double w) {
    try {
        return attenuationOf(request, w);
    } catch (const SynthesisError&) {
        throw;
    } catch (const std::exception& e) {
        throw SynthesisError(std::string("the response cannot be computed: ") + e.what());
    }
}

OrderChoice smallestOrder(ResponseRequest request, double stop, double attenuationDb) {
    if (!(stop > 0) || !std::isfinite(stop)) throw RangeError("the stop-band frequency must be positive");
    if (request.response == Response::Elliptic && !(stop > 1))
        throw RangeError("the stop-band edge must lie above the pass-band edge");
    OrderChoice choice;
    choice.bestDb = -1;
    for (int order = request.response == Response::Elliptic ? 2 : 1; order <= kMaxEngineOrder; ++order) {
        request.order = order;
        const double reached = attenuationAt(request, stop);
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
