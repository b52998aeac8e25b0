// The order's angle terms: the formulas, and a table per thread of their
// values for the orders 1 to 12 with the program's pi. Any other argument
// (an order the dialogue refuses, another pi) is evaluated on the spot.
#include "synthesis/order_terms.h"

#include <array>
#include <bit>
#include <cmath>

#include "record/design_record.h"

namespace {

float evaluateSineTerm(int16_t oddMultiple, int16_t twiceOrder, float pi) {
    const Real angle = checkedDivide(oddMultiple, twiceOrder) * pi;
    return storeReal(std::sin(angle));
}

AngleStep evaluateAngleStep(int k, int16_t divisor, float pi) {
    AngleStep step;
    step.angle = storeReal(checkedDivide(k - 1, divisor) * pi);
    step.cosine = std::cos(static_cast<Real>(step.angle));
    step.sine = std::sin(static_cast<Real>(step.angle));
    return step;
}

// Every term of one order.
struct OrderTable {
    bool ready = false;
    std::array<float, kMaxOrder + 1> sineTerm{};
    std::array<AngleStep, kMaxOrder + 1> fullStep{}; // divisor N
    std::array<AngleStep, kMaxOrder + 1> halfStep{}; // divisor 2N
};

// The pi the tables hold: 3.141593 as a float, as the record is filled.
constexpr uint32_t kTablePiBits = 0x40490FDCu;

const OrderTable* tableFor(int order, float pi) {
    if (order < 1 || order > kMaxOrder || std::bit_cast<uint32_t>(pi) != kTablePiBits) return nullptr;
    thread_local std::array<OrderTable, kMaxOrder + 1> tables;
    OrderTable& table = tables[order];
    if (!table.ready) {
        const auto n = static_cast<int16_t>(order);
        const auto twice = static_cast<int16_t>(2 * order);
        for (int k = 1; k <= order; ++k) {
            table.sineTerm[k] = evaluateSineTerm(static_cast<int16_t>(2 * k - 1), twice, pi);
            table.fullStep[k] = evaluateAngleStep(k, n, pi);
            table.halfStep[k] = evaluateAngleStep(k, twice, pi);
        }
        table.ready = true;
    }
    return &table;
}

} // namespace

float sineTerm(int16_t oddMultiple, int16_t twiceOrder, float pi) {
    // An odd multiple 2k - 1 of an even divisor 2N names position k of order N.
    if (twiceOrder % 2 == 0 && oddMultiple % 2 == 1 && oddMultiple > 0 && oddMultiple < twiceOrder) {
        if (const OrderTable* table = tableFor(twiceOrder / 2, pi)) return table->sineTerm[(oddMultiple + 1) / 2];
    }
    return evaluateSineTerm(oddMultiple, twiceOrder, pi);
}

AngleStep angleStep(int k, int16_t divisor, float pi) {
    if (k >= 1 && k <= kMaxOrder) {
        if (const OrderTable* table = tableFor(divisor, pi); table && k <= divisor) return table->fullStep[k];
        if (divisor % 2 == 0) {
            if (const OrderTable* table = tableFor(divisor / 2, pi); table && k <= divisor / 2)
                return table->halfStep[k];
        }
    }
    return evaluateAngleStep(k, divisor, pi);
}
