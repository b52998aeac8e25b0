// The refusals of the dialogue, one table of answers per question.
#include <gtest/gtest.h>

#include <string>

#include "design/answer_checks.h"
#include "record/design_record.h"

namespace {

const std::string kAccepted;

DesignRecord filledRecord() {
    DesignRecord r;
    fillDesignRecord(r);
    return r;
}

TEST(AnswerChecks, DesignQuestion) {
    const DesignRecord r = filledRecord();
    struct Case {
        int16_t type, order;
        float ripple;
        std::string message;
    };
    // exp(Am / dbFactor) rounds to exactly 1 while Am / dbFactor is at most
    // 2^-24 (half a unit above 1), that is Am up to about 5.96E-08 * 4.343 =
    // 2.589E-07.
    const Case cases[] = {
        {1, 5, 0.5f, kAccepted},
        {2, 12, 0.0f, kAccepted},
        {1, 1, -3.0f, kAccepted},
        {0, 99, 1e-30f, kAccepted},   // ends the run: nothing else looked at
        {-4, 0, 1e-30f, kAccepted},
        {3, 5, 0.5f, "Type must be 1 or 2"},
        {32767, 5, 0.5f, "Type must be 1 or 2"},
        {1, 0, 0.5f, "N must be 1 to 12"},
        {1, 13, 0.5f, "N must be 1 to 12"},
        {2, -3, 0.0f, "N must be 1 to 12"},
        {1, 5, 1e-30f, "Am must be 0 or less, or at least 2.6E-07"},
        {1, 5, 2.58e-7f, "Am must be 0 or less, or at least 2.6E-07"},
        {1, 5, 2.6e-7f, kAccepted},
        {1, 5, 1e-6f, kAccepted},
        {1, 5, 1e30f, kAccepted},     // left to the overflow of the response step
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDesignAnswer(r, c.type, c.order, c.ripple), c.message)
            << c.type << ", " << c.order << ", " << c.ripple;
}

TEST(AnswerChecks, TerminationQuestion) {
    const std::string refused = "Termination must be 1 or 2";
    // 0 restarts; below -1 and above 254 are the loop's run-time error.
    const std::pair<int16_t, std::string> cases[] = {
        {0, kAccepted},  {1, kAccepted},  {2, kAccepted},   {-1, refused},   {3, refused},
        {100, refused},  {254, refused},  {255, kAccepted}, {-2, kAccepted}, {-32768, kAccepted},
    };
    for (const auto& [answer, message] : cases) EXPECT_EQ(checkTerminationAnswer(answer), message) << answer;
}

TEST(AnswerChecks, ResistorQuestion) {
    const std::string refused = "RL/RS must be above 0";
    struct Case {
        float rs, rl;
        std::string message;
    };
    const Case cases[] = {
        {50, 100, kAccepted},
        {100, 50, kAccepted},
        {-50, -75, kAccepted},  // the same sign: negative values, no undefined formula
        {0, -5, kAccepted},     // RS = 0 goes back to the design question
        {0, 0, kAccepted},
        {50, 0, refused},
        {50, -0.0f, refused},
        {50, -50, refused},
        {-50, 50, refused},
        {1e30f, 1e-30f, refused}, // the stored ratio rounds to 0
    };
    for (const Case& c : cases) EXPECT_EQ(checkResistorAnswer(c.rs, c.rl), c.message) << c.rs << ", " << c.rl;
}

TEST(AnswerChecks, BandwidthQuestion) {
    DesignRecord r = filledRecord();
    const std::string kind = "Specify 1 or 2";
    const std::string ripple = "3 dB BW at odd N needs Am of 3.0103 or less";
    struct Case {
        int16_t answer;
        float am;
        int16_t parity;
        std::string message;
    };
    const Case cases[] = {
        {1, 0.5f, 1, kAccepted},
        {2, 0.5f, 1, kAccepted},
        {0, 0.5f, 1, kind},
        {-1, 0.5f, 0, kind},
        {3, 0.5f, 0, kind},
        // 3.0103 dB is a power ratio of 2 after rounding: epsilon 1, the
        // argument of acosh exactly 1, the scale 1.
        {2, 3.0103f, 1, kAccepted},
        {2, 3.1f, 1, ripple},
        {2, 20.0f, 1, ripple},
        {2, 1000.0f, 1, ripple},  // even the power ratio is beyond a real
        {1, 20.0f, 1, kAccepted}, // the ripple band edge needs no 3 dB point
        {2, 20.0f, 0, kAccepted}, // even orders always have one
    };
    for (const Case& c : cases) {
        r.Am = c.am;
        r.orderParity = c.parity;
        EXPECT_EQ(checkBandwidthAnswer(r, c.answer), c.message) << c.answer << ", Am " << c.am << ", parity " << c.parity;
    }
}

TEST(AnswerChecks, SideAndSinglyValuesQuestions) {
    for (int16_t side : {-5, 0, 1, 2}) EXPECT_EQ(checkSideAnswer(side), kAccepted) << side;
    for (int16_t side : {3, 32767}) EXPECT_EQ(checkSideAnswer(side), "Resistor must be 1 or 2") << side;

    EXPECT_EQ(checkSinglyValues(Source, 1000, 50), kAccepted);
    EXPECT_EQ(checkSinglyValues(Load, -1000, -50), kAccepted); // negative values are listed as they are
    EXPECT_EQ(checkSinglyValues(Source, 0, 50), "Fc must not be 0");
    EXPECT_EQ(checkSinglyValues(Load, 0, 0), "Fc must not be 0");
    EXPECT_EQ(checkSinglyValues(Source, 1000, 0), "RS must not be 0");
    EXPECT_EQ(checkSinglyValues(Load, 1000, -0.0f), "RL must not be 0");
}

TEST(AnswerChecks, AdaptersReadTheTypedValuesInFieldOrder) {
    DesignRecord r = filledRecord();
    EXPECT_EQ(designAnswerCheck(r)({int16_t{1}, int16_t{13}, 0.5f}), "N must be 1 to 12");
    EXPECT_EQ(resistorAnswerCheck()({50.0f, 0.0f}), "RL/RS must be above 0");
    EXPECT_EQ(resistorAnswerCheck()({0.0f, 50.0f}), kAccepted);
    r.caseCode = Load;
    EXPECT_EQ(singlyValuesCheck(r)({1000.0f, 0.0f}), "RL must not be 0");
    EXPECT_EQ(singlyValuesCheck(r)({0.0f, 50.0f}), "Fc must not be 0");
    r.Am = 5;
    r.orderParity = 1;
    EXPECT_EQ(bandwidthAnswerCheck(r)({int16_t{2}}), "3 dB BW at odd N needs Am of 3.0103 or less");
}

} // namespace
