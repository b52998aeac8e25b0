// Moves the band edge of a Chebyshev prototype from the end of the ripple
// band to the 3 dB point: every g-value is multiplied by the ratio of the
// two frequencies, cosh(acosh(T) / N) with T where the transmission is half
// its peak.
#include "synthesis/three_db_conversion.h"

#include "console/checked_math.h"
#include "synthesis/hyperbolic.h"

void convertToThreeDb(DesignRecord& r) {
    // Half the peak: 2 for odd N, whose zero frequency is a peak; an even
    // order starts in a valley, 1 / powerRatio below the peak.
    r.bandwidthTerm = 2;
    if (r.orderParity == 0) r.bandwidthTerm = storeReal(static_cast<Real>(r.bandwidthTerm) * r.powerRatio);
    // An odd order with more than about 3.01 dB ripple has its 3 dB point
    // inside the ripple band; the square root in fnAcosh then stops the run.
    r.scratch = storeReal(checkedDivide(checkedSqrt(static_cast<Real>(r.bandwidthTerm) - 1), r.epsilon));
    r.bandwidthAcosh = storeReal(fnAcosh(r.scratch));
    r.scratch = r.bandwidthAcosh;
    r.scratch = storeReal(checkedDivide(r.scratch, r.N));
    r.bandwidthScale = storeReal(fnCosh(r.scratch));
    for (r.loopK = 1; r.loopK <= r.N && r.loopK <= kMaxOrder; ++r.loopK) {
        r.protoValue[r.loopK] = storeReal(static_cast<Real>(r.protoValue[r.loopK]) * r.bandwidthScale);
    }
}
