// Whole dialogues of the design loop, run in-process on the virtual screen
// with scripted answer lines and an in-memory printer: the exact screens of
// complete designs, restarts, refused answers and every way a run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/run_time_error.h"
#include "console/virtual_screen.h"
#include "dialogue/design_loop.h"
#include "record/design_record.h"

namespace {

// Drives the loop with answers queued before it starts, then compares the virtual screen, the
// design record and the printer's memory with expected values. Dialogue fills the record and
// queues the lines; a test may still change fields or add single keys before run(). Expected
// screens are joined from the title, the questions and the scripted answers, so a script and its
// text have to change together. Where a script has no ending answer, the last question stays open
// on the screen, and that open question shows how far the dialogue came.
const std::string kTitle = "CHEBYSHEV & BUTTERWORTH L-C FILTERS\n"
                           "Filter types:  1. Low-pass  2. High-pass\n"
                           "\n";
const std::string kSetup = "\x1b" "l" "\x0a" "\x1b" "N" "\x08" "\r\n";
const std::string kFormFeed = "\x0c\r\n";

// Butterworth N = 2, singly terminated: g = 0.7071, 1.4142; the offer declined.
const std::string kSinglyN2Prototype = "RS=1   RL zero or infinite\n"
                                       "Prototype element values:\n"
                                       " 0.7071      1.4142\n"
                                       "\n"
                                       "Print results? N\n";

// The console is built from the screen and the printer, and members are initialised in declaration
// order, so it has to stay below both.
struct Dialogue {
    VirtualScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
    DesignRecord r;

    // The record is filled here and not in run(), so a test can preset fields afterwards without
    // the fill overwriting them.
    explicit Dialogue(std::initializer_list<std::string_view> lines) {
        fillDesignRecord(r);
        for (std::string_view line : lines) screen.typeLine(line);
    }
    // Runs until the loop returns; the script ending while a question waits
    // is one of its normal ends.
    void run() { runDesignLoop(r, console); }
};

// Blank lines inside the text are kept, but the final newline adds no empty entry: "a\n\nb\n"
// gives "a", "", "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string lastLine(const VirtualScreen& screen) {
    std::vector<std::string> lines = splitLines(screen.text());
    return lines.empty() ? std::string() : lines.back();
}

// The cast makes the signed result of std::count comparable with the unsigned literals in the
// tests.
size_t count(const std::string& bytes, char c) { return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), c)); }

// The brackets keep an empty answer visible in a failure message: {"1,3,0", ""} becomes
// "[1,3,0][]".
std::string describe(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out += "[" + std::string(line) + "]";
    return out;
}

TEST(DesignLoop, DoublyTerminatedDesignFromTheTitleToTheLastOffer) {
    // Butterworth N = 3 between 50 ohm: g = 1, 2, 1. At 1 kHz omega is
    // 6283.186: L = g 50 / omega, C = g / (omega 50); variant 2 at the load
    // level, reversed and with the other kinds. The script ends at the third
    // offer, which fills the 24th line.
    Dialogue d{"1,3,0", "1", "50,50", "N", "1000", "N"};
    d.run();
    // A question still waiting at the end appears without its trailing space, so the last line is
    // "Print results?" while the answered ones read "Print results? N".
    EXPECT_EQ(d.screen.text(), kTitle +
                                   "Type, N, Am(dB)? 1,3,0\n"
                                   "1. Doubly terminated  2. Singly terminated? 1\n"
                                   "RS, RL? 50,50\n"
                                   "RS=1   RL= 1.0000\n"
                                   "Insertion loss= 0.00 dB\n"
                                   "Prototype element values:\n"
                                   " 1.0000      2.0000      1.0000\n"
                                   "\n"
                                   "Print results? N\n"
                                   "\n"
                                   "Fc? 1000\n"
                                   "\n"
                                   "RS= 50              RL= 50\n"
                                   "L 1= 7.9577E-03     C 2= 6.3662E-06     L 3= 7.9577E-03\n"
                                   "\n"
                                   "Print results? N\n"
                                   "\n"
                                   "RS= 50              RL= 50\n"
                                   "C 1= 3.1831E-06     L 2= 1.5915E-02     C 3= 3.1831E-06\n"
                                   "\n"
                                   "Print results?\n");
    // The 3 title lines and 21 dialogue lines exactly fill the 24, so one more line in this design
    // would upset this check.
    EXPECT_EQ(d.screen.scrollCount(), 0);
    // Low-pass, RL >= RS, odd N: columns 7 and 8 for the two variants.
    EXPECT_EQ(d.r.loopI, 2);
    EXPECT_EQ(d.r.tableColumn, 8);
    EXPECT_EQ(d.r.caseCode, 2); // the scaling case, after the prototype offer had 0
    EXPECT_EQ(d.printer.bytes(), "");
}

TEST(DesignLoop, SinglyTerminatedDesignAsksTheSideAndOneValuesLine) {
    // Butterworth N = 2, resistor at the source, 50 ohm at 1 kHz. Variant 1
    // (open end) starts with L, variant 2 (shorted end) with C.
    Dialogue d{"1,2,0", "2", "N", "1", "1000,50", "N"};
    d.run();
    // Variant 1 gives L 1 = 0.7071 * 50 / 6283.186 = 5.6270E-03 and C 2 = 1.4142 / (6283.186 * 50)
    // = 4.5016E-06. Variant 2 uses the same g values in the same order with the kinds exchanged,
    // so C 1 = 0.7071 / (6283.186 * 50) = 2.2508E-06.
    EXPECT_EQ(d.screen.text(), kTitle +
                                   "Type, N, Am(dB)? 1,2,0\n"
                                   "1. Doubly terminated  2. Singly terminated? 2\n" +
                                   kSinglyN2Prototype +
                                   "1. Source resistor   2. Load resistor? 1\n"
                                   "Fc(Hz), RS? 1000,50\n"
                                   "\n"
                                   "RS= 50              RL infinite\n"
                                   "L 1= 5.6270E-03     C 2= 4.5016E-06\n"
                                   "\n"
                                   "Print results? N\n"
                                   "\n"
                                   "RS= 50              RL=0\n"
                                   "C 1= 2.2508E-06     L 2= 1.1254E-02\n"
                                   "\n"
                                   "Print results?\n");
    EXPECT_EQ(d.r.loopI, 2);
    EXPECT_EQ(d.r.headingIndex, 2);
    EXPECT_EQ(d.r.tableColumn, 2);
    EXPECT_EQ(d.r.RS, 50.0f);
    EXPECT_EQ(d.r.Fc, 1000.0f);
}

TEST(DesignLoop, TheThirdOfferClearsTheScreenForTheNextDesign) {
    Dialogue d{"1,3,0", "1", "50,50", "N", "1000", "N", "N", "0,0,0"};
    d.run();
    EXPECT_EQ(d.screen.text(), kTitle + "Type, N, Am(dB)? 0,0,0\n");
    // No key may be left over: the title and final answer alone would not show that the loop had
    // read the whole script.
    EXPECT_EQ(d.screen.keysLeft(), 0u);
}

TEST(DesignLoop, ZeroAtTerminationFrequencyOrSideRestartsAtTheTitle) {
    // An empty line is 0 for a one-field number question.
    const std::initializer_list<std::string_view> scripts[] = {
        {"1,3,0", "", "0,0,0"},
        {"1,3,0", "0", "0,0,0"},
        {"1,3,0", "1", "50,50", "N", "0", "0,0,0"},
        {"1,3,0", "1", "50,50", "N", "", "0,0,0"},
        {"1,2,0", "2", "N", "0", "0,0,0"},
    };
    for (const auto& script : scripts) {
        Dialogue d(script);
        d.run();
        EXPECT_EQ(d.screen.text(), kTitle + "Type, N, Am(dB)? 0,0,0\n") << describe(script);
    }
}

// Unlike the zeros that restart at the title, a source resistance of 0 leaves the screen standing
// and adds a blank line before the design question. The new answers replace the old ones, so Type
// and N end as 2 and 4.
TEST(DesignLoop, ZeroSourceResistanceAsksTheDesignQuestionBelowTheDialogue) {
    Dialogue d{"1,3,0", "1", "0,50", "2,4,0.5", "2"};
    d.run();
    EXPECT_EQ(d.screen.text(), kTitle +
                                   "Type, N, Am(dB)? 1,3,0\n"
                                   "1. Doubly terminated  2. Singly terminated? 1\n"
                                   "RS, RL? 0,50\n"
                                   "\n"
                                   "Type, N, Am(dB)? 2,4,0.5\n"
                                   "1. Doubly terminated  2. Singly terminated? 2\n"
                                   "Specify:  1. Ripple BW, 2. 3 dB BW?\n");
    EXPECT_EQ(d.r.Type, 2);
    EXPECT_EQ(d.r.N, 4);
}

TEST(DesignLoop, TypeZeroOrBelowEndsTheRunWhateverFollows) {
    // N = 99 and Am = 1E-30 would be refused for a real design, so the type has to be tested
    // before the other two fields. The answer ",," leaves three empty fields, and its type counts
    // as 0.
    for (std::string_view answer : {"0,5,1", "-3,99,0", ",,", "0,40,1E-30"}) {
        Dialogue d{answer, "1", "50,50"};
        d.run();
        EXPECT_EQ(d.screen.text(), kTitle + "Type, N, Am(dB)? " + std::string(answer) + "\n") << answer;
        EXPECT_EQ(d.screen.keysLeft(), 8u) << answer; // "1" and "50,50" with their Enter keys
        EXPECT_EQ(d.printer.bytes(), "") << answer;
    }
}

TEST(DesignLoop, AnswersOutsideTheDesignAreRefusedAtTheirQuestion) {
    // Keep this a plain aggregate: the array behind a braced script then lives as long as the
    // cases array. A constructor taking the initializer_list would leave the member pointing at an
    // array that is already gone.
    struct Case {
        std::initializer_list<std::string_view> script;
        std::string screen; // below the title
    };
    // The trailing space in each prompt is needed twice: the answer is appended directly after it,
    // and refused() cuts exactly one character when the prompt is left waiting.
    const std::string designPrompt = "Type, N, Am(dB)? ";
    const std::string terminationPrompt = "1. Doubly terminated  2. Singly terminated? ";
    const std::string specifyPrompt = "Specify:  1. Ripple BW, 2. 3 dB BW? ";
    const std::string sidePrompt = "1. Source resistor   2. Load resistor? ";
    // Builds the screen from the refused answer to the repeated question: the line, a blank line,
    // the message, "Redo from start" and the prompt less its last space. For "RS, RL? 50,0" the
    // text ends in "RS, RL?", and with the prompt "? " it ends in a bare "?".
    auto refused = [](const std::string& line, const std::string& message, const std::string& prompt) {
        return line + "\n\n" + message + "\nRedo from start\n" + prompt.substr(0, prompt.size() - 1) + "\n";
    };
    // The scripts end at the refused answer, so each expected screen closes with the repeated
    // question. The codes -1 and 254 belong here because they are still refused with a message; -2
    // and 255, one step further out, raise an error instead.
    const Case cases[] = {
        {{"3,3,0"}, refused(designPrompt + "3,3,0", "Type must be 1 or 2", designPrompt)},
        {{"1,13,0.5"}, refused(designPrompt + "1,13,0.5", "N must be 1 to 12", designPrompt)},
        {{"2,0,0"}, refused(designPrompt + "2,0,0", "N must be 1 to 12", designPrompt)},
        {{"1,3,1E-9"}, refused(designPrompt + "1,3,1E-9", "Am must be 0 or less, or at least 2.6E-07", designPrompt)},
        {{"1,3,0", "-1"},
         designPrompt + "1,3,0\n" + refused(terminationPrompt + "-1", "Termination must be 1 or 2", terminationPrompt)},
        {{"1,3,0", "254"},
         designPrompt + "1,3,0\n" + refused(terminationPrompt + "254", "Termination must be 1 or 2", terminationPrompt)},
        {{"1,3,0", "1", "50,0"},
         designPrompt + "1,3,0\n" + terminationPrompt + "1\n" + refused("RS, RL? 50,0", "RL/RS must be above 0", "RS, RL? ")},
        {{"1,3,0", "1", "-50,50"},
         designPrompt + "1,3,0\n" + terminationPrompt + "1\n" +
             refused("RS, RL? -50,50", "RL/RS must be above 0", "RS, RL? ")},
        {{"1,3,0.5", "2", "3"},
         designPrompt + "1,3,0.5\n" + terminationPrompt + "2\n" + refused(specifyPrompt + "3", "Specify 1 or 2", specifyPrompt)},
        {{"1,3,0.5", "1", "50,50", "0"},
         designPrompt + "1,3,0.5\n" + terminationPrompt + "1\nRS, RL? 50,50\n" +
             refused(specifyPrompt + "0", "Specify 1 or 2", specifyPrompt)},
        {{"1,3,3.5", "2", "2"},
         designPrompt + "1,3,3.5\n" + terminationPrompt + "2\n" +
             refused(specifyPrompt + "2", "3 dB BW at odd N needs Am of 3.0103 or less", specifyPrompt)},
        {{"1,2,0", "2", "N", "3"},
         designPrompt + "1,2,0\n" + terminationPrompt + "2\n" + kSinglyN2Prototype +
             refused(sidePrompt + "3", "Resistor must be 1 or 2", sidePrompt)},
        // The text before the values question is not repeated: only "? ".
        {{"1,2,0", "2", "N", "1", "0,50"},
         designPrompt + "1,2,0\n" + terminationPrompt + "2\n" + kSinglyN2Prototype + sidePrompt + "1\n" +
             refused("Fc(Hz), RS? 0,50", "Fc must not be 0", "? ")},
        {{"1,2,0", "2", "N", "2", "1000,0"},
         designPrompt + "1,2,0\n" + terminationPrompt + "2\n" + kSinglyN2Prototype + sidePrompt + "2\n" +
             refused("Fc(Hz), RL? 1000,0", "RL must not be 0", "? ")},
    };
    for (const Case& c : cases) {
        Dialogue d(c.script);
        d.run();
        EXPECT_EQ(d.screen.text(), kTitle + c.screen) << describe(c.script);
    }
}

TEST(DesignLoop, ARefusedAnswerIsNotStoredAndTheNextLineIsTaken) {
    Dialogue d{"1,3,0", "1", "50,-50", "50,100", "N", "-1"};
    d.r.RL = 7;
    d.run();
    EXPECT_EQ(d.r.RS, 50.0f);
    EXPECT_EQ(d.r.RL, 100.0f);
    // The accepted pair has RL above RS (100 against 50), which sets the order to 2.
    EXPECT_EQ(d.r.resistorOrder, 2);
    // A negative frequency ends the run, so nothing follows the answer, not even a blank line.
    EXPECT_EQ(lastLine(d.screen), "Fc? -1");

    // The values line is taken whole or not at all: 75 would be a valid resistance, but the zero
    // frequency before it is refused, so both preset fields keep their values.
    Dialogue single{"1,2,0", "2", "N", "2", "0,75"};
    single.r.Fc = 5;
    single.r.RS = 9;
    single.run();
    EXPECT_EQ(single.r.Fc, 5.0f);
    EXPECT_EQ(single.r.RS, 9.0f);
}

// Adding one to these codes gives a number outside 0 to 255 (255 gives 256, -2 gives -1), while
// the refused -1 and 254 give 0 and 255. "50,50" stays in the script so that a loop which carried
// on would have an answer to read.
TEST(DesignLoop, TerminationCodesOutsideTheTableStopTheRun) {
    for (std::string_view answer : {"255", "300", "32767", "-2", "-32768"}) {
        Dialogue d{"1,3,0", answer, "50,50"};
        try {
            d.run();
            ADD_FAILURE() << answer << " did not stop the run";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.message, "Illegal function call") << answer;
        }
        // The screen still has to be readable after the exception, with the offending answer as
        // its last line and no "Redo from start" below it.
        EXPECT_EQ(lastLine(d.screen), "1. Doubly terminated  2. Singly terminated? " + std::string(answer));
    }
}

TEST(DesignLoop, ButterworthGoesFromTheTerminationsStraightToThePrototype) {
    struct Case {
        std::initializer_list<std::string_view> script;
        // Rows count from 1. The title takes rows 1 to 3, the design answer 4 and the termination
        // answer 5; a doubly terminated design adds its resistances on 6, so its block starts at 7
        // and a singly terminated one at 6.
        int blockLine; // the line right after the last answer
        std::string firstBlockLine;
    };
    const Case cases[] = {
        {{"1,3,0", "1", "50,50"}, 7, "RS=1   RL= 1.0000"},
        {{"2,3,-0.5", "1", "50,50"}, 7, "RS=1   RL= 1.0000"},
        {{"1,3,0", "2"}, 6, "RS=1   RL zero or infinite"},
        {{"1,3,-1", "2"}, 6, "RS=1   RL zero or infinite"},
    };
    for (const Case& c : cases) {
        Dialogue d(c.script);
        d.run();
        EXPECT_EQ(d.screen.row(c.blockLine), c.firstBlockLine) << describe(c.script);
        EXPECT_EQ(d.screen.text().find("Specify"), std::string::npos) << describe(c.script);
        EXPECT_EQ(d.r.responseKind, Butterworth);
        EXPECT_EQ(d.r.paramX, 1.0f);
    }
    // A negative ripple is Butterworth throughout.
    Dialogue d{"1,3,-1", "2"};
    d.run();
    EXPECT_EQ(d.screen.row(8), " 0.5000      1.3333      1.5000");
}

TEST(DesignLoop, TheBandwidthAnswerChoosesTheBandEdgeOfTheListing) {
    // Chebyshev 0.5 dB, N = 3, equal resistors: ripple band edge and 3 dB point.
    const std::pair<std::string_view, std::string> cases[] = {
        {"1", " 1.5963      1.0967      1.5963"},
        {"2", " 1.8636      1.2804      1.8636"},
    };
    for (const auto& [answer, values] : cases) {
        Dialogue d{"1,3,0.5", "1", "50,50", answer};
        d.run();
        EXPECT_EQ(d.screen.row(7), "Specify:  1. Ripple BW, 2. 3 dB BW? " + std::string(answer));
        EXPECT_EQ(d.screen.row(8), "RS=1   RL= 1.0000");
        EXPECT_EQ(d.screen.row(11), values) << answer;
    }
}

TEST(DesignLoop, EachVariantIsListedFromItsOwnTableColumn) {
    struct Case {
        std::initializer_list<std::string_view> script;
        int16_t lastColumn, lastHeading;
        std::string heading1, heading2; // the line above each listing
        char first1, first2;            // the kind of element 1 of each variant
    };
    // The first kinds agree with firstElementTable as the record test lists it, where 1 goes with
    // L and 2 with C: the doubly row has 1 and 1 at columns 9 and 10, the singly row 1 and 2 at 15
    // and 16. A doubly terminated design leaves headingIndex at 0.
    const Case cases[] = {
        // High-pass, RL < RS, even N: columns 9 and 10.
        {{"2,2,0", "1", "100,50", "N", "1000", "N"}, 10, 0, "RS= 100             RL= 50", "RS= 100             RL= 50",
         'L', 'L'},
        // High-pass, resistor at the load, odd N: headings 3 and 4, columns 15 and 16.
        {{"2,3,0", "2", "N", "2", "1000,75", "N"}, 16, 4, "RS infinite         RL= 75", "RS=0                RL= 75",
         'L', 'C'},
    };
    for (const Case& c : cases) {
        Dialogue d(c.script);
        d.run();
        EXPECT_EQ(d.r.loopI, 2) << describe(c.script);
        EXPECT_EQ(d.r.tableColumn, c.lastColumn) << describe(c.script);
        EXPECT_EQ(d.r.headingIndex, c.lastHeading) << describe(c.script);
        std::vector<std::string> lines = splitLines(d.screen.transcript());
        std::vector<std::pair<std::string, char>> listings;
        // Starts at 1 because the heading is taken from the line before. Searching backwards from
        // position 0 matches at the start of a line only, so element 1 has to open its listing.
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].rfind("L 1=", 0) == 0 || lines[i].rfind("C 1=", 0) == 0)
                listings.emplace_back(lines[i - 1], lines[i][0]);
        // Stops the test here on a wrong count, since the checks below index both entries.
        ASSERT_EQ(listings.size(), 2u) << describe(c.script);
        EXPECT_EQ(listings[0], std::make_pair(c.heading1, c.first1)) << describe(c.script);
        EXPECT_EQ(listings[1], std::make_pair(c.heading2, c.first2)) << describe(c.script);
    }
}

TEST(DesignLoop, TheSinglyResistanceGoesIntoRSWhicheverEndCarriesIt) {
    // The first design runs to its third declined offer so that RL holds 100 before the singly
    // terminated design begins. That design stores its 75 in RS although the resistor is at the
    // load.
    Dialogue d{"1,3,0", "1", "50,100", "N", "1000", "N", "N", "1,3,0", "2", "N", "2", "1000,75"};
    d.run();
    EXPECT_EQ(d.r.RS, 75.0f);
    EXPECT_EQ(d.r.RL, 100.0f); // the earlier design's load stays as it was
    EXPECT_EQ(d.r.caseCode, Load);
    EXPECT_NE(d.screen.text().find("\nFc(Hz), RL? 1000,75\n"), std::string::npos);
}

TEST(DesignLoop, ThePrototypeOfferOfALaterDesignPrintsThePrototype) {
    // The first design leaves caseCode at its scaling case; the next
    // prototype offer must still print the prototype block.
    Dialogue d{"1,3,0", "1", "50,50", "N", "1000", "N", "N", "1,2,0", "2", "Y"};
    d.run();
    const std::string& bytes = d.printer.bytes();
    // The literal is split after \x0e because the B of "Butterworth" is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(bytes.rfind(kSetup + "\r\n\x0e" "Butterworth Prototype Filter\r\n\r\nN= 2 \r\nRS=1   RL zero or infinite\r\n", 0), 0u);
    EXPECT_EQ(bytes.find("Low-pass"), std::string::npos);
}

TEST(DesignLoop, EveryEndOfTheDialogueAfterPrintingSendsOneFormFeed) {
    struct Case {
        std::initializer_list<std::string_view> script;
        std::string lastLine;
    };
    // The first script prints, restarts with a zero frequency and then ends, so the pending form
    // feed has to survive a restart.
    const Case cases[] = {
        {{"1,3,0", "1", "50,50", "Y", "0", "0,1,1"}, "Type, N, Am(dB)? 0,1,1"},
        {{"1,3,0", "1", "50,50", "Y", "-1"}, "Fc? -1"},
        {{"1,2,0", "2", "Y", "-1"}, "1. Source resistor   2. Load resistor? -1"},
        // The script ends while a question waits.
        {{"1,3,0", "1", "50,50", "Y"}, "Fc?"},
        {{"1,2,0", "2", "Y", "1"}, "Fc(Hz), RS?"},
        {{"1,2,0", "2", "N", "1", "1000,50", "Y"}, "Print results?"},
    };
    for (const Case& c : cases) {
        Dialogue d(c.script);
        d.run();
        const std::string& bytes = d.printer.bytes();
        EXPECT_EQ(bytes.rfind(kSetup, 0), 0u) << describe(c.script);
        EXPECT_EQ(count(bytes, '\x0c'), 1u) << describe(c.script);
        // Without this check, a shorter output would make the unsigned subtraction below wrap
        // round and substr throw.
        ASSERT_GE(bytes.size(), kFormFeed.size());
        EXPECT_EQ(bytes.substr(bytes.size() - kFormFeed.size()), kFormFeed) << describe(c.script);
        EXPECT_EQ(lastLine(d.screen), c.lastLine) << describe(c.script);
    }

    // Nothing printed: nothing at all goes to the printer, also at the end.
    Dialogue declined{"1,3,0", "1", "50,50", "N", "1000", "N", "N", "0,0,0"};
    declined.run();
    EXPECT_EQ(declined.printer.bytes(), "");
    // The setup bytes wait for the first accepted offer; declining all three leaves the flag at 0
    // and the printer untouched.
    EXPECT_EQ(declined.r.printerReady, 0);
}

TEST(DesignLoop, FailuresAndTheBreakKeyEndTheRunWithoutTheFormFeed) {
    // The script prints, restarts and then fails at termination code 300. The flag is still 1 at
    // that point, so the form feed belongs to the normal return; sending it from a destructor or a
    // catch block would break this test.
    Dialogue failing{"1,3,0", "1", "50,50", "Y", "0", "1,3,0", "300"};
    EXPECT_THROW(failing.run(), RunTimeError);
    EXPECT_EQ(failing.r.printerReady, 1);
    EXPECT_EQ(count(failing.printer.bytes(), '\x0c'), 0u);

    Dialogue broken{"1,3,0", "1", "50,50", "Y"};
    // The digits are typed without Enter, so the break key arrives in the middle of an unfinished
    // answer.
    broken.screen.type("10");
    broken.screen.pressKey(3); // Ctrl+C while the frequency is typed
    EXPECT_THROW(broken.run(), BreakRequest);
    EXPECT_EQ(count(broken.printer.bytes(), '\x0c'), 0u);
}

} // namespace
