// What every prototype shares: the termination terms of a doubly terminated
// design, the parity of the order and the sine terms, and the response
// parameters (x of a Butterworth design; ripple factor, its asinh and x of
// a Chebyshev design). Each formula is evaluated in long double from the
// stored 32-bit fields and rounded once when stored.
#include "synthesis/response_parameters.h"

#include <cmath>

#include "console/checked_math.h"
#include "synthesis/hyperbolic.h"
#include "synthesis/order_terms.h"

void computeTerminationTerms(DesignRecord& r) {
    r.resistanceRatio = storeReal(checkedDivide(r.RL, r.RS));
    r.scratch = storeReal(static_cast<Real>(r.resistanceRatio) + 1);
    r.mismatchFactor =
        storeReal(checkedDivide(4, static_cast<Real>(r.scratch) * r.scratch) * r.resistanceRatio);
    // 4R / (1 + R)^2 never exceeds 1, but for resistors a few parts in ten
    // thousand apart the rounded ratio and sum can push the stored value just
    // above it; the steps after this take roots of 1 minus it.
    if (r.mismatchFactor > 1) r.mismatchFactor = 1;
    r.insertionLoss = storeReal((-static_cast<Real>(r.dbFactor)) * checkedLog(r.mismatchFactor));
    if (r.resistanceRatio < 1) {
        r.resistorOrder = 1;
        r.resistanceRatio = storeReal(checkedDivide(1, r.resistanceRatio));
    } else {
        r.resistorOrder = 2;
    }
}

void computeSineTerms(DesignRecord& r) {
    const Real order = r.N;
    r.orderParity = storeInteger(order - 2 * std::floor(order / 2));
    const int16_t twiceOrder = storeInteger(2 * order);
    for (r.loopK = 1; r.loopK <= r.N && r.loopK <= kMaxOrder; ++r.loopK) {
        const int16_t oddMultiple = storeInteger(2 * static_cast<Real>(r.loopK) - 1);
        r.sineTerm[r.loopK] = sineTerm(oddMultiple, twiceOrder, r.piValue);
    }
}

void setButterworthResponse(DesignRecord& r) {
    r.responseKind = Butterworth;
    r.paramX = 1;
}

void computeChebyshevResponse(DesignRecord& r) {
    r.powerRatio = storeReal(checkedExp(checkedDivide(r.Am, r.dbFactor)));
    r.epsilon = storeReal(checkedSqrt(static_cast<Real>(r.powerRatio) - 1));
    r.scratch = storeReal(checkedDivide(1, r.epsilon));
    r.rippleAsinh = storeReal(fnAsinh(r.scratch));
    r.scratch = storeReal(checkedDivide(r.rippleAsinh, r.N));
    r.paramX = storeReal(fnSinh(r.scratch));
}
