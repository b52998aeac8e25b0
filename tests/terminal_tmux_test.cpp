// The full-screen front end in a real terminal (tmux): text, scrolling at
// line 24 and clearing as on the virtual screen, keys decoded to their
// codes, and the terminal restored on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "console/printer_device.h"
#include "console/terminal.h"
#include "console/virtual_screen.h"
#include "dialogue/design_loop.h"
#include "record/design_record.h"
#include "tmux_session.h"

namespace {

std::string driver(const std::string& mode, const std::string& pidFile = "") {
    return std::string(SCREEN_DRIVER) + " " + mode + (pidFile.empty() ? "" : " " + pidFile);
}

// Both a terminal description that lists the Ctrl+cursor keys and one
// that does not (where the front end knows the sequences itself).
const char* const kTerms[] = {"tmux-256color", "screen"};

} // namespace

TEST(FullScreen, TextScrollsAtLine24AndClearsLikeTheVirtualScreen) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(driver("normal"), "tmux-256color");
    ASSERT_TRUE(tmux.waitFor("ready")) << tmux.screen();
    // "full screen" and 30 lines: 31 line ends from line 1, 23 of them to
    // reach line 24 and 8 that scroll; the counter's own line end is the 9th.
    std::vector<std::string> rows = tmux.rows();
    EXPECT_EQ(rows[0], "line 9");
    EXPECT_EQ(rows[21], "line 30");
    EXPECT_EQ(rows[22], "scrolled 8 ready");
    EXPECT_EQ(rows[23], "");
    EXPECT_EQ(rows[24], "") << "the 25th line is not part of the text area";

    // 85 characters from column 1 of line 24: the 80th fills the last cell,
    // the text scrolls, and the rest goes on at line 24; the line end
    // scrolls once more.
    tmux.literal("w");
    ASSERT_TRUE(tmux.waitFor("\nwwwww\n"));
    rows = tmux.rows();
    EXPECT_EQ(rows[20], "scrolled 8 ready");
    EXPECT_EQ(rows[21], std::string(80, 'w'));
    EXPECT_EQ(rows[22], "wwwww");
    EXPECT_EQ(rows[23], "");

    tmux.literal("c");
    ASSERT_TRUE(tmux.waitFor("cleared"));
    rows = tmux.rows();
    EXPECT_EQ(rows[0], "cleared");
    for (int i = 1; i < 25; ++i) EXPECT_EQ(rows[i], "") << "row " << i + 1;

    tmux.literal("q");
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_TRUE(tmux.cursorVisible());
}

TEST(FullScreen, KeysArriveAsTheirCodes) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const std::pair<const char*, int> keys[] = {
        {"Left", KeyLeft},         {"Right", KeyRight},         {"Up", KeyUp},
        {"Down", KeyDown},         {"Home", KeyHome},           {"End", KeyEnd},
        {"IC", KeyInsert},         {"DC", KeyDelete},           {"C-Left", KeyCtrlLeft},
        {"C-Right", KeyCtrlRight}, {"C-Home", KeyCtrlHome},     {"C-End", KeyCtrlEnd},
        {"PPage", KeyPageUp},      {"NPage", KeyPageDown},      {"F1", KeyFunction},
        {"F12", KeyFunction},      {"S-Left", KeyOther},        {"C-Up", KeyOther},
        {"BSpace", 8},             {"C-h", 8},                  {"Enter", 13},
        {"C-j", 10},               {"Tab", 9},                  {"Escape", 27},
        {"C-c", 3},                {"'C-\\'", 28},              {"C-]", 29},
        {"C-b", 2},                {"C-e", 5},                  {"C-s", 19},
        {"C-z", 26},               {"a", 'a'},
    };
    for (const char* term : kTerms) {
        SCOPED_TRACE(term);
        TmuxSession tmux(driver("normal"), term);
        ASSERT_TRUE(tmux.waitFor("ready")) << tmux.screen();
        // Only "cleared" on the screen: the clear after a key has been done
        // and no code came after it.
        auto onlyCleared = [](const std::vector<std::string>& rows) {
            if (rows[0] != "cleared") return false;
            for (size_t i = 1; i < rows.size(); ++i)
                if (!rows[i].empty()) return false;
            return true;
        };
        tmux.literal("c");
        ASSERT_TRUE(tmux.waitUntil(onlyCleared)) << tmux.screen();
        for (const auto& [name, code] : keys) {
            SCOPED_TRACE(name);
            tmux.keys(name);
            // One key at a time: each must be seen alone, Esc included.
            std::string shown = "key " + std::to_string(code);
            EXPECT_TRUE(tmux.waitFor(shown, std::chrono::seconds(3))) << tmux.screen();
            // Longer than the Esc delay and the key poll, so that a second
            // code from the same key would be on the screen by now.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::vector<std::string> rows = tmux.rows();
            EXPECT_EQ(rows[1], shown) << tmux.screen();
            EXPECT_EQ(rows[2], "") << "one key gave more than one code\n" << tmux.screen();
            tmux.literal("c");
            ASSERT_TRUE(tmux.waitUntil(onlyCleared)) << "a code came after the key's own\n" << tmux.screen();
        }
        tmux.literal("q");
        EXPECT_EQ(tmux.waitForExit(), 0);
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    }
}

TEST(FullScreen, TheTerminalIsRestoredOnEveryWayOut) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* name;
        const char* mode;
        int signal; // sent while the program waits for a key; 0: type q
        const char* report;
        int status;
    };
    const Case cases[] = {
        {"run-time error", "error", 0, "Device fault in module LCLADDER at address ", 0},
        {"break", "break", 0, "typed*Break*", 0},
        {"SIGTERM", "wait", SIGTERM, nullptr, 128 + SIGTERM},
        {"SIGHUP", "wait", SIGHUP, nullptr, 128 + SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pidFile = "/tmp/lcladder-driver-" + std::to_string(getpid()) + "-" + c.mode + ".pid";
        TmuxSession tmux(driver(c.mode, pidFile), "tmux-256color");
        ASSERT_TRUE(tmux.waitFor("ready")) << tmux.screen();
        if (c.signal == 0) {
            tmux.literal("q");
            ASSERT_TRUE(tmux.waitFor("Hit any key to return to system")) << tmux.screen();
            std::vector<std::string> rows = tmux.rows();
            size_t at = 0;
            while (at < rows.size() && rows[at].find(c.report) == std::string::npos) ++at;
            ASSERT_LT(at + 1, rows.size()) << tmux.screen();
            if (std::string(c.mode) == "error") {
                EXPECT_EQ(rows[at - 1], "") << "an empty line before the message after a line end";
                EXPECT_EQ(rows[at + 1], "");
                EXPECT_EQ(rows[at + 2], "Hit any key to return to system");
            } else {
                EXPECT_EQ(rows[at], "typed*Break*");
                EXPECT_EQ(rows[at + 1], "Hit any key to return to system");
            }
            EXPECT_EQ(tmux.waitForExit(std::chrono::milliseconds(500)), -1) << "it must wait for a key";
            tmux.keys("F5");
        } else {
            std::ifstream in(pidFile);
            int pid = 0;
            ASSERT_TRUE(in >> pid);
            kill(pid, c.signal);
        }
        EXPECT_EQ(tmux.waitForExit(), c.status);
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
        EXPECT_TRUE(tmux.cursorVisible());
        std::remove(pidFile.c_str());
    }
}

TEST(FullScreen, ATerminalSmallerThan80x24GetsLineMode) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    for (auto [width, height] : {std::pair{79, 30}, std::pair{100, 23}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TmuxSession tmux(driver("normal"), "tmux-256color", width, height);
        ASSERT_TRUE(tmux.waitFor("ready")) << tmux.screen();
        EXPECT_TRUE(tmux.history().starts_with("line mode\nline 1\n")) << tmux.history();
        tmux.literal("q"); // a line at a time: nothing happens before Enter
        EXPECT_EQ(tmux.waitForExit(std::chrono::milliseconds(300)), -1);
        tmux.keys("Enter");
        EXPECT_EQ(tmux.waitForExit(), 0);
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    }
}

namespace {

const std::string kDesignPrompt = "Type, N, Am(dB)?";
const std::string kTerminationPrompt = "1. Doubly terminated  2. Singly terminated?";

// The last of the rows that starts with the prompt, or "" when none does.
std::string promptRow(const std::vector<std::string>& rows, const std::string& prompt) {
    std::string found;
    for (const std::string& row : rows)
        if (row.starts_with(prompt)) found = row;
    return found;
}

bool waitForRow(const TmuxSession& tmux, const std::string& row) {
    return tmux.waitUntil([&](const std::vector<std::string>& rows) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    });
}

// Keys one at a time, so that Esc is not taken as the start of a sequence;
// a name in quotes is typed as text.
void press(const TmuxSession& tmux, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key.size() > 2 && key.front() == '"' && key.back() == '"')
            tmux.literal(key.substr(1, key.size() - 2));
        else
            tmux.keys(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

const std::string kProgram = "LCLADDER_PRINTER={dir}/printer " LCLADDER_BINARY;

} // namespace

TEST(FullScreenProgram, EditingKeysGiveTheEditedAnswer) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        std::vector<std::string> keys;
        std::string line; // the answer line as the editor shows it
    };
    // The line starts in overwrite mode; moving switches insert mode off.
    const Case cases[] = {
        {{"\"1,5,0.5\"", "Left", "Left", "Left", "IC", "\"1\""}, "1,5,10.5"},
        {{"\"9,3,0\"", "Home", "\"1\""}, "1,3,0"},
        {{"\"x,1,3\"", "Home", "DC", "DC", "End", "\",0\""}, "1,3,0"},
        {{"\"1,33\"", "BSpace", "\",0\""}, "1,3,0"},
        {{"\"1,3,0\"", "C-Left", "C-Left", "\"5\"", "C-Right", "\"2\""}, "1,5,2"},
        {{"\"abc\"", "Escape", "\"1,3,0\""}, "1,3,0"},
        {{"\"1\"", "Tab", "\",3,0\""}, "1       ,3,0"},
        {{"\"1,3,0999\"", "Left", "Left", "Left", "C-End"}, "1,3,0"},
        {{"\"2,2,1\"", "Home", "Right", "Right", "IC", "\"1\"", "End", "BSpace", "\"0.5\""}, "2,12,0.5"},
    };
    TmuxSession tmux(kProgram, "tmux-256color");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
        press(tmux, c.keys);
        // The last keys may still be on their way on a busy machine.
        const std::string edited = kDesignPrompt + " " + c.line;
        tmux.waitUntil([&](const std::vector<std::string>& rows) { return promptRow(rows, kDesignPrompt) == edited; },
                       std::chrono::seconds(3));
        EXPECT_EQ(promptRow(tmux.rows(), kDesignPrompt), edited) << tmux.screen();
        // Enter takes the line wherever the cursor stands: a complete design
        // answer leads to the next question; 0 there starts over.
        press(tmux, {"Enter"});
        EXPECT_TRUE(waitForRow(tmux, kTerminationPrompt)) << tmux.screen();
        press(tmux, {"\"0\"", "Enter"});
    }
    ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
    press(tmux, {"\"0,0,0\"", "Enter"}); // Type 0 ends the run: no report, no key
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

TEST(FullScreenProgram, CtrlCShowsTheBreakAfterTheTypedTextAndEndsAfterAKey) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(kProgram, "tmux-256color");
    ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
    press(tmux, {"\"1,3\"", "C-c"});
    ASSERT_TRUE(waitForRow(tmux, "Hit any key to return to system")) << tmux.screen();
    std::vector<std::string> rows = tmux.rows();
    size_t at = 0;
    while (at < rows.size() && !rows[at].starts_with(kDesignPrompt)) ++at;
    ASSERT_LT(at + 1, rows.size()) << tmux.screen();
    EXPECT_EQ(rows[at], kDesignPrompt + " 1,3*Break*");
    EXPECT_EQ(rows[at + 1], "Hit any key to return to system");
    EXPECT_EQ(tmux.waitForExit(std::chrono::milliseconds(500)), -1) << "it must wait for a key";
    press(tmux, {"Escape"});
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

TEST(FullScreenProgram, AWholeDesignLooksAsOnTheVirtualScreen) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // More lines than the text area holds, so the real screen must scroll
    // as the virtual one does; a refused line and the not-realizable lines
    // included. The last answer leaves the program at the second variant's
    // print offer.
    const std::vector<std::string> answers = {"1,4,0.5", "1", "50,x", "50,50", "1", "N", "1E6", "N"};

    VirtualScreen expected;
    MemoryPrinter printer;
    Console console{expected, printer};
    DesignRecord record;
    fillDesignRecord(record);
    for (const std::string& a : answers) expected.typeLine(a);
    runDesignLoop(record, console); // ends when the scripted keys run out
    ASSERT_GT(expected.scrollCount(), 0) << "the design must fill more than the text area";

    TmuxSession tmux(kProgram, "tmux-256color");
    // Keys typed before the program has put the terminal in its own mode
    // are the terminal's to cook (Enter arrives as a line feed): start
    // typing at the first question, as a user does.
    ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
    for (const std::string& a : answers) {
        press(tmux, {"\"" + a + "\"", "Enter"});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ASSERT_TRUE(tmux.waitFor("Fc? 1E6")) << tmux.screen();
    // The keys may still be on their way: wait until the screen settles on
    // the expected one, or give up after a while and show the difference.
    auto matches = [&](const std::vector<std::string>& rows) {
        for (int line = 1; line <= kScreenLines; ++line)
            if (rows[line - 1] != expected.row(line)) return false;
        return true;
    };
    tmux.waitUntil(matches, std::chrono::seconds(5));
    const std::vector<std::string> rows = tmux.rows();
    for (int line = 1; line <= kScreenLines; ++line)
        EXPECT_EQ(rows[line - 1], expected.row(line)) << "line " << line << "\n" << tmux.screen();
    EXPECT_EQ(rows[kScreenLines], "") << "the 25th line is not part of the text area";

    press(tmux, {"\"N\"", "Enter", "\"0,0,0\"", "Enter"});
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

namespace {

// The rows of the virtual screen after a run of the design loop on
// `answers` (ending where the answers end).
std::vector<std::string> expectedRows(const std::vector<std::string>& answers) {
    VirtualScreen expected;
    MemoryPrinter printer;
    Console console{expected, printer};
    DesignRecord record;
    fillDesignRecord(record);
    for (const std::string& a : answers) expected.typeLine(a);
    try {
        runDesignLoop(record, console);
    } catch (const EndOfInput&) {
        // The scripted keys ran out at a question.
    }
    std::vector<std::string> rows;
    for (int line = 1; line <= kScreenLines; ++line) rows.push_back(expected.row(line));
    return rows;
}

// The text area as a terminal of `width` x `height` shows it: what fits.
std::vector<std::string> cutTo(const std::vector<std::string>& rows, int width, int height) {
    std::vector<std::string> cut;
    for (int i = 0; i < height && i < static_cast<int>(rows.size()); ++i) {
        std::string row = rows[i].substr(0, static_cast<size_t>(width));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        cut.push_back(row);
    }
    return cut;
}

bool showsRows(const std::vector<std::string>& pane, const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (i >= pane.size() || pane[i] != rows[i]) return false;
    return true;
}

void typeAnswers(const TmuxSession& tmux, const std::vector<std::string>& answers) {
    for (const std::string& a : answers) press(tmux, {"\"" + a + "\"", "Enter"});
}

} // namespace

TEST(FullScreenProgram, TheLastScreenStaysOnTheTerminalAfterTheRun) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // The two ends of a run the program makes itself: a type of 0 (after the
    // screen was cleared for the next design), and the break key at the last
    // print offer, with the design's results on the screen.
    const std::vector<std::string> design = {"1,3,0.5", "1", "50,100", "1", "N", "1E6", "N"};
    for (const bool byBreak : {false, true}) {
        SCOPED_TRACE(byBreak ? "break" : "type 0");
        std::vector<std::string> answers = design;
        if (!byBreak) answers.insert(answers.end(), {"N", "0,0,0"});
        std::vector<std::string> rows = expectedRows(answers);
        TmuxSession tmux(kProgram, "tmux-256color");
        ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
        typeAnswers(tmux, answers);
        if (byBreak) {
            ASSERT_TRUE(std::any_of(rows.begin(), rows.end(),
                                    [](const std::string& row) { return row.starts_with("C 1= 3.4859E-09"); }));
            ASSERT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& pane) { return showsRows(pane, rows); }))
                << tmux.screen();
            press(tmux, {"C-c"});
            ASSERT_TRUE(waitForRow(tmux, "Hit any key to return to system")) << tmux.screen();
            rows = tmux.rows();
            rows.resize(kScreenLines);
            // The report is on line 24; the line end after the key scrolls
            // the text area once more.
            ASSERT_EQ(rows[kScreenLines - 1], "Hit any key to return to system") << tmux.screen();
            rows.erase(rows.begin());
            rows.push_back("");
            for (int tries = 0; tries < 30 && tmux.waitForExit(std::chrono::milliseconds(500)) == -1; ++tries)
                press(tmux, {"x"});
        }
        EXPECT_EQ(tmux.waitForExit(), 0);
        // Nothing is switched back: the pane shows the program's last screen.
        EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& pane) { return showsRows(pane, rows); }))
            << tmux.screen();
        if (!byBreak) {
            // The screen that the next design cleared went up into the
            // scroll-back: the results are still there to scroll back to.
            const std::string history = tmux.history();
            const size_t results = history.find("C 1= 3.4859E-09     L 2= 1.0349E-05     C 3= 4.6840E-09\n"
                                                 "\nPrint results? N\nCHEBYSHEV & BUTTERWORTH L-C FILTERS\n");
            EXPECT_NE(results, std::string::npos) << history;
            EXPECT_NE(history.find("L 1= 2.3420E-05     C 2= 2.0699E-09     L 3= 1.7430E-05\n"), std::string::npos);
        }
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
        EXPECT_TRUE(tmux.cursorVisible());
    }
}

TEST(FullScreenProgram, AResizeDrawsTheWholeTextAreaAgain) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const std::vector<std::string> answers = {"1,3,0.5", "2", "1", "1E6,75"};
    const std::vector<std::string> rows = expectedRows(answers);
    TmuxSession tmux(kProgram, "tmux-256color", 100, 30);
    ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
    typeAnswers(tmux, answers);
    ASSERT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& pane) { return showsRows(pane, rows); }))
        << tmux.screen();
    // Narrower, lower and back: while too small the terminal shows what
    // fits, and the whole text area once it is large enough again.
    const std::pair<int, int> sizes[] = {{40, 30}, {20, 30}, {100, 30}, {100, 15}, {60, 10}, {100, 30}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        tmux.resize(width, height);
        const std::vector<std::string> shown = cutTo(rows, width, height);
        EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& pane) { return showsRows(pane, shown); }))
            << tmux.screen();
    }
    // The program goes on as before: the next question is answered on the
    // screen it drew.
    press(tmux, {"N", "Enter"});
    EXPECT_TRUE(waitForRow(tmux, "Print results? N")) << tmux.screen();
    press(tmux, {"C-c"});
    ASSERT_TRUE(waitForRow(tmux, "Hit any key to return to system")) << tmux.screen();
    for (int tries = 0; tries < 30 && tmux.waitForExit(std::chrono::milliseconds(500)) == -1; ++tries) press(tmux, {"x"});
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

TEST(FullScreenProgram, SuspendAndFgPutTheTerminalBackAndTakeItAgain) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const std::vector<std::string> answers = {"1,3,0.5", "1"};
    const std::vector<std::string> rows = expectedRows(answers);
    TmuxSession tmux(TmuxSession::underJobControl(kProgram), "tmux-256color");
    ASSERT_TRUE(waitForRow(tmux, kDesignPrompt)) << tmux.screen();
    typeAnswers(tmux, answers);
    ASSERT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& pane) { return showsRows(pane, rows); }))
        << tmux.screen();
    const std::string running = tmux.sttyNow();
    ASSERT_NE(running, tmux.sttyBefore());

    // Ctrl+Z is a key of the full screen; the stop comes from outside.
    const int pid = tmux.processInPane("lcladder");
    ASSERT_GT(pid, 0);
    kill(pid, SIGTSTP);
    EXPECT_EQ(tmux.sttyWhileStopped(), tmux.sttyBefore()) << tmux.screen();
    ASSERT_TRUE(tmux.waitFor("stopped")) << tmux.screen();
    EXPECT_TRUE(tmux.cursorVisible());

    press(tmux, {"Enter"}); // fg
    EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>& pane) { return showsRows(pane, rows); }))
        << "the text area is not drawn again\n" << tmux.screen();
    EXPECT_TRUE(tmux.waitUntil([&](const std::vector<std::string>&) { return tmux.sttyNow() == running; }));
    // Keys go to the line editor again, not to the terminal's echo.
    press(tmux, {"\"50,100\"", "Left", "BSpace"});
    EXPECT_TRUE(waitForRow(tmux, "RS, RL? 50,10")) << tmux.screen();
    press(tmux, {"C-c"});
    ASSERT_TRUE(waitForRow(tmux, "RS, RL? 50,10*Break*")) << tmux.screen();
    for (int tries = 0; tries < 30 && tmux.waitForExit(std::chrono::milliseconds(500)) == -1; ++tries) press(tmux, {"x"});
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_TRUE(tmux.cursorVisible());
}
