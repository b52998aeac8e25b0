// The prototype of a ladder with a resistor at both ends: the second
// parameter y of the recurrence, the load resistance that an even-order
// Chebyshev design can reach, and the closed recurrence for g(1) to g(N).
// Formulas run in long double from the stored fields and round once when
// stored; a helper's argument is stored to a field before the call.
#include "synthesis/doubly_terminated.h"

#include "console/checked_math.h"
#include "synthesis/hyperbolic.h"
#include "synthesis/order_terms.h"

namespace {

// y of a Butterworth design: (1 - K)^(1 / (2N)), 0 for equal resistors.
void computeButterworthY(DesignRecord& r) {
    const int16_t twiceOrder = storeInteger(2 * static_cast<Real>(r.N));
    r.paramY = storeReal(checkedPow(1 - static_cast<Real>(r.mismatchFactor), checkedDivide(1, twiceOrder)));
}

// y of a Chebyshev design: sinh(asinh(sqrt(1 - K) / epsilon) / N), with K
// the largest pass-band transmission.
void computeChebyshevY(DesignRecord& r, LoadAdjustment& adjustment) {
    if (r.orderParity == 0) checkEvenOrderRealizability(r, adjustment);
    r.scratch = storeReal(checkedDivide(checkedSqrt(1 - static_cast<Real>(r.mismatchFactor)), r.epsilon));
    r.lossAsinh = storeReal(fnAsinh(r.scratch));
    r.scratch = r.lossAsinh;
    r.scratch = storeReal(checkedDivide(r.scratch, r.N));
    r.paramY = storeReal(fnSinh(r.scratch));
}

// g(1) = 2 a(1) / (x - y); g(k) = 4 a(k-1) a(k) / (g(k-1) b(k-1)).
void runRecurrence(DesignRecord& r) {
    const Real x = r.paramX;
    r.protoValue[1] = storeReal(checkedDivide(2, x - r.paramY) * r.sineTerm[1]);
    for (r.loopK = 2; r.loopK <= r.N && r.loopK <= kMaxOrder; ++r.loopK) {
        const int k = r.loopK;
        const AngleStep step = angleStep(k, r.N, r.piValue);
        r.scratch = step.angle;
        const Real y = r.paramY;
        r.denominator = storeReal(x * x + (y * y - step.cosine * 2 * x * y));
        if (r.responseKind != Butterworth) {
            r.trigValue = storeReal(step.sine);
            r.denominator = storeReal(static_cast<Real>(r.trigValue) * r.trigValue + r.denominator);
        }
        r.protoValue[k] = storeReal(checkedDivide(static_cast<Real>(r.sineTerm[k - 1]) * r.sineTerm[k],
                                                  static_cast<Real>(r.protoValue[k - 1]) * r.denominator) *
                                    4);
    }
}

} // namespace

void checkEvenOrderRealizability(DesignRecord& r, LoadAdjustment& adjustment) {
    // The transmission at the ripple peaks, the zero-frequency mismatch
    // lifted by the ripple.
    r.mismatchFactor = storeReal(static_cast<Real>(r.mismatchFactor) * r.powerRatio);
    if (!(r.mismatchFactor > 1)) return;

    adjustment.requestedRL = r.RL;
    adjustment.unrealizable = true;
    r.mismatchFactor = 1;
    r.insertionLoss = r.Am;
    // The nearest realizable ratio, coth^2(asinh(1 / epsilon) / 2).
    r.scratch = storeReal(checkedDivide(r.rippleAsinh, 2));
    r.limitCoth = storeReal(fnCoth(r.scratch));
    r.scratch = r.limitCoth;
    r.resistanceRatio = storeReal(static_cast<Real>(r.scratch) * r.scratch);
    if (r.resistorOrder == 1) {
        r.RL = storeReal(checkedDivide(r.RS, r.resistanceRatio));
        adjustment.maximum = true;
    } else {
        r.RL = storeReal(static_cast<Real>(r.RS) * r.resistanceRatio);
        adjustment.maximum = false;
    }
    adjustment.RL = r.RL;
    adjustment.replaced = true;
}

void synthesizeDoubly(DesignRecord& r, LoadAdjustment& adjustment) {
    // The form of y follows Am, as the choice of the response did.
    if (r.Am <= 0) {
        computeButterworthY(r);
    } else {
        computeChebyshevY(r, adjustment);
    }
    runRecurrence(r);
}
