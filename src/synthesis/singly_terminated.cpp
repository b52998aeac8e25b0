// The prototype of a ladder with a resistor at one end only: one closed
// recurrence for Butterworth and Chebyshev responses, with the angles of
// half steps (k - 1) pi / (2N). Formulas run in long double from the stored
// fields and round once when stored.
#include "synthesis/singly_terminated.h"

#include "console/checked_math.h"
#include "synthesis/order_terms.h"

// g(1) = a(1) / x; g(k) = a(k) a(k-1) / (g(k-1) b(k-1)), with
// b = cos^2 for Butterworth and cos^2 (x^2 + sin^2) for Chebyshev.
void synthesizeSingly(DesignRecord& r) {
    r.protoValue[1] = storeReal(checkedDivide(r.sineTerm[1], r.paramX));
    const int16_t twiceOrder = storeInteger(2 * static_cast<Real>(r.N));
    for (r.loopK = 2; r.loopK <= r.N && r.loopK <= kMaxOrder; ++r.loopK) {
        const int k = r.loopK;
        const AngleStep step = angleStep(k, twiceOrder, r.piValue);
        r.scratch = step.angle;
        r.trigValue = storeReal(step.cosine);
        r.denominator = storeReal(static_cast<Real>(r.trigValue) * r.trigValue);
        // The Chebyshev factor follows Am, as the choice of the response did.
        if (r.Am > 0) {
            r.trigValue = storeReal(step.sine);
            const Real x = r.paramX;
            r.denominator =
                storeReal((x * x + static_cast<Real>(r.trigValue) * r.trigValue) * r.denominator);
        }
        r.protoValue[k] = storeReal(checkedDivide(static_cast<Real>(r.sineTerm[k]) * r.sineTerm[k - 1],
                                                  static_cast<Real>(r.protoValue[k - 1]) * r.denominator));
    }
}
