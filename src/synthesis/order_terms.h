// The angle terms of the recurrences, which depend on the order alone (and
// the constant pi): the sine terms sin((2k - 1) pi / 2N), and the angles
// (k - 1) pi / N and (k - 1) pi / 2N with their cosines and sines. Each is
// evaluated once per order and thread and then looked up; the looked-up
// value is the one the formula gives, bit for bit.
#pragma once

#include <cstdint>

#include "console/checked_math.h"

// An angle as stored in the record, and its cosine and sine in long double,
// unrounded.
struct AngleStep {
    float angle = 0;
    Real cosine = 0;
    Real sine = 0;
};

// storeReal(sin(oddMultiple / twiceOrder * pi)), the sine term of position k
// for oddMultiple = 2k - 1 and twiceOrder = 2N.
float sineTerm(int16_t oddMultiple, int16_t twiceOrder, float pi);
// The angle storeReal((k - 1) / divisor * pi), divisor N or 2N, with its
// cosine and sine.
AngleStep angleStep(int k, int16_t divisor, float pi);
