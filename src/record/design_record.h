// The design record: every answer, derived value, array, label table, report
// text and constant of the program. One instance lives from start to end of a
// run and is never cleared between designs; each design pass overwrites the
// fields it reaches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum FilterType : int16_t { LowPass = 1, HighPass = 2 };
enum Termination : int16_t { Doubly = 1, Singly = 2 };
enum ResponseKind : int16_t { Butterworth = 0, ChebyshevRippleBw = 1, Chebyshev3dBBw = 2 };
enum ResistorSide : int16_t { Source = 1, Load = 2 };

// Element arrays hold indices 0 to 12; index 0 is never used.
inline constexpr int kMaxOrder = 12;

struct DesignRecord {
    // Answers.
    int16_t Type = 0;         // FilterType; 0 or less ends the run
    int16_t N = 0;            // order, 1 to 12
    float Am = 0;             // ripple in dB; 0 or less selects Butterworth
    int16_t termination = 0;  // Termination
    float RS = 0;             // source resistance, or the one resistor of a singly terminated design
    float RL = 0;             // load resistance (doubly terminated)
    int16_t responseKind = 0; // ResponseKind
    float Fc = 0;             // cut-off frequency in Hz
    int16_t caseCode = 0;     // 0 while the prototype is offered; scaling case 1-4; or the ResistorSide answer
    std::string printAnswer;  // answer to "Print results"

    // Derived design values.
    float resistanceRatio = 0; // RL/RS, inverted when below 1
    int16_t resistorOrder = 0; // 1 when RL < RS, 2 otherwise
    float mismatchFactor = 0;  // 4R/(1+R)^2, share of the available power reaching the load
    float insertionLoss = 0;   // dB
    int16_t orderParity = 0;   // 1 odd N, 0 even N
    float powerRatio = 0;      // 10^(Am/10)
    float epsilon = 0;         // ripple factor
    float rippleAsinh = 0;     // asinh(1/epsilon)
    float paramX = 0;          // x of the recurrences
    float paramY = 0;          // y of the doubly terminated recurrence
    float limitCoth = 0;       // even-order realisability limit
    float lossAsinh = 0;
    float denominator = 0;     // denominator of the current recurrence step
    float trigValue = 0;       // sine or cosine of the current angle
    float bandwidthTerm = 0;
    float bandwidthAcosh = 0;
    float bandwidthScale = 0;  // factor applied to every prototype value for a 3 dB band edge
    float omega = 0;           // 2 pi Fc

    // Working values, no meaning between designs.
    float scratch = 0;
    float elementScratch = 0;
    int16_t reversedIndex = 0;
    int16_t loopI = 0;         // table row at start-up, ladder variant during the listings
    int16_t loopK = 0;
    int16_t tableColumn = 0;   // column of firstElementTable for the variant being listed
    int16_t headingIndex = 0;  // index into singlyHeading
    int16_t listColumn = 0;    // print column of the next listing entry
    int16_t elementKind = 0;   // 1 inductor, 2 capacitor
    int16_t printerReady = 0;  // 1 once the printer set-up has been sent; never reset

    // Arrays.
    std::array<float, kMaxOrder + 1> sineTerm{};
    std::array<float, kMaxOrder + 1> protoValue{};
    std::array<std::array<float, kMaxOrder + 1>, 3> ladderValue{};

    // Label tables.
    std::array<std::string, 3> elementLetter;
    std::array<std::string, 3> filterTypeLabel;
    std::array<std::string, 3> responseLabel;
    std::array<std::string, 5> singlyHeading;

    // Report texts (field patterns where they hold "#", "!" or "\").
    std::string singlyRatioText;
    std::string ratioPattern;
    std::string inverseRatioPattern;
    std::string lossPattern;
    std::string protoHeadingText;
    std::string protoValuePattern;
    std::string elementPattern;

    // Constants.
    float piValue = 0;  // 3.141593 as a float (bits 0x40490FDC)
    float dbFactor = 0; // 10 / ln 10

    // First element kind (1 L, 2 C) of a variant listing: row Termination, column 1-16.
    std::array<std::array<int16_t, 17>, 3> firstElementTable{};
};

// Fills the constants, texts and tables, in the fixed start-up order.
void fillDesignRecord(DesignRecord& record);
