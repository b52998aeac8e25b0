// Checked arithmetic: the faults each operation reports, and the single
// rounding of the stores into 32-bit and 16-bit fields.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <source_location>
#include <string>

#include "console/checked_math.h"
#include "console/run_time_error.h"

namespace {

// The message of the run-time error the call raises, or "" when it returns.
std::string faultOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RunTimeError& error) {
        return error.message;
    }
    return "";
}

constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kInf = std::numeric_limits<Real>::infinity();

} // namespace

TEST(CheckedMath, FaultsAndTheirMessages) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"1 / 0", [] { checkedDivide(1, 0); }, "Division by zero"},
        {"-3 / -0", [] { checkedDivide(-3, -0.0L); }, "Division by zero"},
        {"0 / 0", [] { checkedDivide(0, 0); }, "Overflow"},
        {"ln 0", [] { checkedLog(0); }, "Illegal function call"},
        {"ln -1", [] { checkedLog(-1); }, "Illegal function call"},
        {"ln NaN", [] { checkedLog(kNaN); }, "Illegal function call"},
        {"sqrt -1e-30", [] { checkedSqrt(-1e-30L); }, "Illegal function call"},
        {"sqrt NaN", [] { checkedSqrt(kNaN); }, "Illegal function call"},
        {"exp 89 (past the 32-bit range)", [] { checkedExp(89); }, "Overflow"},
        {"exp 1e6", [] { checkedExp(1e6L); }, "Overflow"},
        {"(-0.5) ^ 0.25", [] { checkedPow(-0.5L, 0.25L); }, "Illegal function call"},
        {"0 ^ -1", [] { checkedPow(0, -1); }, "Division by zero"},
        {"10 ^ 40", [] { checkedPow(10, 40); }, "Overflow"},
        {"store 1e39", [] { storeReal(1e39L); }, "Overflow"},
        {"store -1e39", [] { storeReal(-1e39L); }, "Overflow"},
        {"store infinity", [] { storeReal(kInf); }, "Overflow"},
        {"store NaN", [] { storeReal(kNaN); }, "Overflow"},
        {"integer 32767.5", [] { storeInteger(32767.5L); }, "Overflow"},
        {"integer -32769", [] { storeInteger(-32769); }, "Overflow"},
        {"integer 1e12", [] { storeInteger(1e12L); }, "Overflow"},
        {"integer NaN", [] { storeInteger(kNaN); }, "Overflow"},
    };
    for (const Case& c : cases) EXPECT_EQ(faultOf(c.call), c.message) << c.what;
}

TEST(CheckedMath, DefinedValuesPassThrough) {
    EXPECT_EQ(checkedDivide(0, 5), 0);
    EXPECT_EQ(checkedDivide(-6, 4), -1.5L);
    EXPECT_EQ(checkedLog(1), 0);
    EXPECT_EQ(checkedSqrt(0), 0);
    EXPECT_EQ(checkedSqrt(-0.0L), 0);
    EXPECT_EQ(checkedSqrt(2.25L), 1.5L);
    EXPECT_EQ(checkedExp(0), 1);
    EXPECT_EQ(checkedExp(-1e6L), 0); // underflow is not a fault
    EXPECT_GT(checkedExp(88), 1e38L);
    // The base 0 of an equal-resistor Butterworth design.
    EXPECT_EQ(checkedPow(0, 1.0L / 6), 0);
    EXPECT_EQ(checkedPow(0, 0), 1);
    EXPECT_NEAR(checkedPow(0.25L, 0.5L), 0.5L, 1e-18L);
}

TEST(CheckedMath, StoreRealRoundsOnceToNearest) {
    // Just above halfway between 1 and the next float: one rounding goes up;
    // going through double first would land on the tie and round down to 1.
    const Real justAboveHalf = 1 + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60);
    EXPECT_EQ(storeReal(justAboveHalf), 1 + std::ldexp(1.0f, -23));
    EXPECT_EQ(storeReal(1 + std::ldexp(1.0L, -24)), 1.0f); // a tie goes to even
    EXPECT_EQ(storeReal(0.1L), 0.1f);
    EXPECT_EQ(storeReal(FLT_MAX), FLT_MAX);
    EXPECT_EQ(storeReal(1e-50L), 0.0f); // underflow to zero is stored
}

TEST(CheckedMath, StoreIntegerRoundsToNearest) {
    const struct {
        Real value;
        int16_t stored;
    } cases[] = {{0.4L, 0}, {0.6L, 1}, {-0.6L, -1}, {1.5L, 2}, {2.5L, 2}, {-2.5L, -2},
                 {32767.4L, 32767}, {-32768.4L, -32768}, {-32768.5L, -32768}, {12, 12}};
    for (const auto& c : cases) EXPECT_EQ(storeInteger(c.value), c.stored) << static_cast<double>(c.value);
}

TEST(CheckedMath, ReportNamesTheCallersLine) {
    const unsigned line = std::source_location::current().line() + 2;
    try {
        checkedDivide(1, 0);
        FAIL() << "no error raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.lineCode, line);
    }
}
