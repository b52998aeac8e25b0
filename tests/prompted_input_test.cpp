// Questions asked on the virtual screen: what the screen shows after
// accepted and rejected lines, the editor drawing as it edits (wrapping and
// scrolling at line 24), the destinations, and line mode.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/prompted_input.h"
#include "console/run_time_error.h"
#include "console/virtual_screen.h"

namespace {

// A virtual screen that notes the cursor before each key is read, and can
// pose as a line-mode terminal.
class ProbeScreen : public VirtualScreen {
public:
    int readKey() override {
        cursorAtKey.emplace_back(line(), column());
        return VirtualScreen::readKey();
    }
    void moveCursor(int line, int column) override {
        ++moves;
        VirtualScreen::moveCursor(line, column);
    }
    void flush() override { ++flushes; }
    bool drawsEdits() const override { return !lineMode; }
    bool echoesAnswers() const override { return echoes; }

    std::vector<std::pair<int, int>> cursorAtKey;
    int moves = 0;
    int flushes = 0;
    bool lineMode = false;
    bool echoes = false;
};

struct Fixture {
    ProbeScreen screen;
    MemoryPrinter printer;
    Console console{screen, printer};
};

const std::string kDesign = "Type, N, Am(dB)";

TEST(PromptedInput, AnAcceptedLineStoresEveryFieldAndEndsTheLine) {
    Fixture f;
    int16_t type = -1, order = -1;
    float ripple = -1;
    f.screen.typeLine("1, 5, 0.5");
    askQuestion(f.console, kDesign, {IntegerField(type), IntegerField(order), RealField(ripple)});
    EXPECT_EQ(type, 1);
    EXPECT_EQ(order, 5);
    EXPECT_EQ(ripple, 0.5f);
    EXPECT_EQ(f.screen.text(), kDesign + "? 1, 5, 0.5\n");
    EXPECT_EQ(f.screen.line(), 2);
    EXPECT_EQ(f.screen.column(), 1);
    EXPECT_EQ(f.screen.bells(), 0);
    // The typing starts right after "? ".
    EXPECT_EQ(f.screen.cursorAtKey.front(), std::make_pair(1, 18));
}

// Rejected lines, each followed by no more keys: the question is asked
// again and waits, and no destination has changed.
TEST(PromptedInput, ARejectedLineShowsItsMessageAndAsksAgainStoringNothing) {
    struct Case {
        std::string line;
        std::string message; // empty: "Redo from start" alone
    };
    const Case cases[] = {
        {"1,5", ""},
        {"1,5,0.5,7", ""},
        {"", ""},
        {"1,abc,0.5", ""},
        {"1,40000,0.5", "Overflow"},
        {"1,5,1E400", "Overflow"},
        {"1,5,3.4028236E38", "Overflow"},
        {"1,1.5%,0.5", "Type mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        Fixture f;
        int16_t type = 7, order = 8;
        float ripple = 9.5f;
        f.screen.typeLine(c.line);
        EXPECT_THROW(askQuestion(f.console, kDesign, {IntegerField(type), IntegerField(order), RealField(ripple)}),
                     EndOfInput);
        EXPECT_EQ(type, 7);
        EXPECT_EQ(order, 8);
        EXPECT_EQ(ripple, 9.5f);
        const std::string answerRow = c.line.empty() ? kDesign + "?" : kDesign + "? " + c.line;
        const std::string messageRow = c.message.empty() ? "" : c.message + "\n";
        EXPECT_EQ(f.screen.text(), answerRow + "\n\n" + messageRow + "Redo from start\n" + kDesign + "?\n");
        // Waiting after "? " on the new line.
        EXPECT_EQ(f.screen.line(), c.message.empty() ? 4 : 5);
        EXPECT_EQ(f.screen.column(), 18);
    }
}

TEST(PromptedInput, TheQuestionIsAskedUntilALineIsAccepted) {
    Fixture f;
    int16_t n = 0;
    f.screen.typeLine("40000");
    f.screen.typeLine("x");
    f.screen.typeLine("2.6");
    askQuestion(f.console, "N", {IntegerField(n)});
    EXPECT_EQ(n, 3);
    EXPECT_EQ(f.screen.text(), "N? 40000\n\nOverflow\nRedo from start\nN? x\n\nRedo from start\nN? 2.6\n");
    EXPECT_EQ(f.screen.keysLeft(), 0u);
}

TEST(PromptedInput, TheCheckRefusesAValueInTheSameLayout) {
    Fixture f;
    int16_t type = 0, order = 0;
    float ripple = 0;
    std::vector<std::vector<AnswerValue>> seen;
    const AnswerCheck check = [&seen](const std::vector<AnswerValue>& values) -> std::string {
        seen.push_back(values);
        return std::get<int16_t>(values.at(1)) > 12 ? "N must be 1 to 12" : "";
    };
    f.screen.typeLine("1,13,0.5");
    f.screen.typeLine("x");     // not checked: it does not read
    f.screen.typeLine("2,4,1"); // accepted
    askQuestion(f.console, kDesign, {IntegerField(type), IntegerField(order), RealField(ripple)}, check);
    EXPECT_EQ(f.screen.text(), kDesign + "? 1,13,0.5\n\nN must be 1 to 12\nRedo from start\n" + kDesign +
                                   "? x\n\nRedo from start\n" + kDesign + "? 2,4,1\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<int16_t>(seen[0].at(1)), 13);
    EXPECT_EQ(std::get<float>(seen[1].at(2)), 1.0f);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(ripple, 1.0f);

    // A refused line stores nothing, the fields before the refused one included.
    Fixture g;
    int16_t a = 5, b = 6;
    g.screen.typeLine("1,13");
    EXPECT_THROW(askQuestion(g.console, "A, B", {IntegerField(a), IntegerField(b)},
                             [](const std::vector<AnswerValue>&) { return std::string("no"); }),
                 EndOfInput);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
}

TEST(PromptedInput, AnEmptyPromptWritesOnlyTheQuestionMark) {
    Fixture f;
    float fc = 1, rs = 1;
    for (char c : std::string("Fc(Hz), RS")) f.screen.putChar(static_cast<unsigned char>(c));
    f.screen.typeLine("1000");
    f.screen.typeLine("1000, 50");
    askQuestion(f.console, "", {RealField(fc), RealField(rs)});
    EXPECT_EQ(f.screen.text(), "Fc(Hz), RS? 1000\n\nRedo from start\n? 1000, 50\n");
    EXPECT_EQ(fc, 1000.0f);
    EXPECT_EQ(rs, 50.0f);
}

TEST(PromptedInput, TextAnswersAreStoredAsTyped) {
    struct Case {
        std::string line;
        std::string stored;
    };
    const Case cases[] = {{"  no  ", "no"}, {"\"yes, please\"", "yes, please"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        std::string answer = "untouched";
        f.screen.typeLine(c.line);
        askQuestion(f.console, "Print results", {TextField(answer)});
        EXPECT_EQ(answer, c.stored);
    }
    Fixture f;
    std::string answer = "untouched";
    f.screen.typeLine("No, thanks");
    EXPECT_THROW(askQuestion(f.console, "Print results", {TextField(answer)}), EndOfInput);
    EXPECT_EQ(answer, "untouched");
}

TEST(PromptedInput, EditsAreDrawnAndShortenedLinesBlankedOut) {
    Fixture f;
    std::string answer;
    // "abcdef", back to "c", erase to the end ("ab"), insert "XY" at the
    // start, and Backspace twice at the end.
    f.screen.type("abcdef");
    for (int key : {KeyLeft, KeyLeft, KeyLeft, KeyLeft, KeyCtrlEnd, KeyHome, KeyInsert}) f.screen.pressKey(key);
    f.screen.type("XY");
    for (int key : {static_cast<int>(KeyEnd), 8, 8}) f.screen.pressKey(key);
    f.screen.pressKey(13);
    askQuestion(f.console, "Q", {TextField(answer)});
    EXPECT_EQ(answer, "XY");
    EXPECT_EQ(f.screen.text(), "Q? XY\n");
    // The cursor where each key found it: after the text, then on the edits.
    const std::vector<std::pair<int, int>> expected = {
        {1, 4}, {1, 5}, {1, 6}, {1, 7},  {1, 8}, {1, 9}, // typing "abcdef"
        {1, 10}, {1, 9}, {1, 8}, {1, 7}, {1, 6},         // the Lefts, then Ctrl+End
        {1, 6}, {1, 4},                                  // Home, Ins
        {1, 4}, {1, 5},                                  // "XY" inserted
        {1, 6}, {1, 8}, {1, 7}, {1, 6},                  // End, two Backspaces, Enter
    };
    EXPECT_EQ(f.screen.cursorAtKey, expected);
}

TEST(PromptedInput, ALineOf255CharactersWrapsAndTheNextCharacterRingsTheBell) {
    Fixture f;
    std::string answer;
    f.screen.type(std::string(255, 'x'));
    f.screen.type("y");
    f.screen.pressKey(13);
    askQuestion(f.console, "Print results", {TextField(answer)});
    EXPECT_EQ(answer, std::string(255, 'x'));
    EXPECT_EQ(f.screen.bells(), 1);
    // 15 characters of prompt and 255 of answer: three full rows and 30 more.
    EXPECT_EQ(f.screen.text(), "Print results? " + std::string(65, 'x') + "\n" + std::string(80, 'x') + "\n" +
                                   std::string(80, 'x') + "\n" + std::string(30, 'x') + "\n");
    EXPECT_EQ(f.screen.line(), 5);
    EXPECT_EQ(f.screen.column(), 1);
}

TEST(PromptedInput, AnAnswerWrappingAtLine24ScrollsAndStaysEditable) {
    Fixture f;
    for (int i = 1; i < 24; ++i) f.screen.endLine();
    for (char c : std::string("above")) f.screen.putChar(static_cast<unsigned char>(c));
    f.screen.endLine(); // scrolls "above" up to line 23, the cursor on line 24
    ASSERT_EQ(f.screen.row(23), "above");
    std::string answer;
    f.screen.type(std::string(100, 'x')); // 15 + 100: the 66th character goes below line 24
    f.screen.pressKey(KeyHome);
    f.screen.type("AB");
    f.screen.pressKey(KeyEnd);
    for (int i = 0; i < 40; ++i) f.screen.pressKey(8);
    f.screen.pressKey(13);
    askQuestion(f.console, "Print results", {TextField(answer)});

    const std::string stored = "AB" + std::string(58, 'x');
    EXPECT_EQ(answer, stored);
    EXPECT_EQ(f.screen.row(22), "above");
    EXPECT_EQ(f.screen.row(23), "Print results? " + stored);
    EXPECT_EQ(f.screen.row(24), ""); // the wrapped part was blanked out
    EXPECT_EQ(f.screen.line(), 24);
    EXPECT_EQ(f.screen.column(), 1);
    EXPECT_EQ(f.screen.scrollCount(), 2); // the line 24 ending and the wrap

    // Where the keys found the cursor: the 65th character at column 80 of
    // line 24, the 66th after the wrap, Home on the scrolled-up start.
    const auto& at = f.screen.cursorAtKey;
    ASSERT_EQ(at.size(), 145u);
    EXPECT_EQ(at[64], std::make_pair(24, 80));
    EXPECT_EQ(at[65], std::make_pair(24, 1));
    EXPECT_EQ(at[100], std::make_pair(24, 36)); // Home comes after all 100
    EXPECT_EQ(at[101], std::make_pair(23, 16));
    EXPECT_EQ(at[103], std::make_pair(23, 18)); // End, after "AB"
    EXPECT_EQ(at[104], std::make_pair(24, 36));
    EXPECT_EQ(at.back(), std::make_pair(23, 76)); // Enter after 40 Backspaces
}

TEST(PromptedInput, BreakPutsTheCursorAfterTheTypedText) {
    for (int key : {3, static_cast<int>(KeyBreak)}) {
        SCOPED_TRACE(key);
        Fixture f;
        int16_t type = 4, order = 4;
        float ripple = 4;
        f.screen.type("1,3");
        f.screen.pressKey(KeyHome);
        f.screen.pressKey(key);
        f.screen.typeLine("1,3,0"); // never read
        EXPECT_THROW(askQuestion(f.console, kDesign, {IntegerField(type), IntegerField(order), RealField(ripple)}),
                     BreakRequest);
        EXPECT_EQ(f.screen.text(), kDesign + "? 1,3\n");
        EXPECT_EQ(f.screen.line(), 1);
        EXPECT_EQ(f.screen.column(), 21);
        EXPECT_EQ(type, 4);
    }
}

TEST(PromptedInput, ThePrinterIsFlushedBeforeTheFirstKey) {
    class CountingPrinter : public MemoryPrinter {
    public:
        void flush() override { ++flushes; }
        int flushes = 0;
    };
    ProbeScreen screen;
    CountingPrinter printer;
    Console console{screen, printer};
    int16_t n = 0;
    screen.typeLine("x");
    screen.typeLine("1");
    askQuestion(console, "N", {IntegerField(n)});
    // Once for each answer line, none for the keys within it. The screen
    // shows its output itself when readKey waits.
    EXPECT_EQ(printer.flushes, 2);
}

TEST(PromptedInput, LineModeEditsWithoutDrawing) {
    struct Case {
        bool echoes;
        std::string text;
        int line;
    };
    // Typed at a terminal, the text is on the screen already and the line
    // end is the terminal's; from a pipe the accepted text is written.
    const Case cases[] = {{false, "Q?\n", 2}, {true, "Q? 1,2\n", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echoes);
        Fixture f;
        f.screen.lineMode = true;
        f.screen.echoes = c.echoes;
        int16_t a = 0, b = 0;
        // Esc erases the first try; a bell key is harmless.
        f.screen.type("9,9");
        f.screen.pressKey(27);
        f.screen.pressKey(KeyUp);
        f.screen.typeLine("1,2");
        askQuestion(f.console, "Q", {IntegerField(a), IntegerField(b)});
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        EXPECT_EQ(f.screen.text(), c.text);
        EXPECT_EQ(f.screen.line(), c.line);
        EXPECT_EQ(f.screen.column(), 1);
        EXPECT_EQ(f.screen.bells(), 1);
        EXPECT_EQ(f.screen.moves, 0);
    }

    // A break in line mode: an echoing terminal shows the partial text first.
    for (bool echoes : {false, true}) {
        SCOPED_TRACE(echoes);
        Fixture f;
        f.screen.lineMode = true;
        f.screen.echoes = echoes;
        int16_t a = 0;
        f.screen.type("12");
        f.screen.pressKey(KeyBreak);
        EXPECT_THROW(askQuestion(f.console, "Q", {IntegerField(a)}), BreakRequest);
        EXPECT_EQ(f.screen.row(1), echoes ? "Q? 12" : "Q?");
        EXPECT_EQ(a, 0);
    }
}

} // namespace
