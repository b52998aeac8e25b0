// Run-time failures: the place of an error, and the exact reports of an
// error and of the break key on the virtual screen, in line mode on pipes,
// and in line mode on a terminal (which waits for a key).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <unistd.h>

#include "console/line_mode_terminal.h"
#include "console/run_time_error.h"
#include "console/virtual_screen.h"
#include "pipe.h"
#include "pty_pair.h"

namespace {

// Puts known text on a terminal, lets an error or a break be reported there, and compares what
// arrives with exact text. writeOn sets the scene by leaving the cursor behind a prompt;
// reportRunTimeError or reportBreak then runs, and the test reads back rows, cursor, bytes and
// unread keys. The virtual screen is read by row, the pipes by bytes, and the pseudo-terminal
// while the report still runs on a second thread. The last test starts the built program and reads
// its output and exit code from files. In writeOn, unsigned char keeps bytes above 127 from
// becoming negative.
void writeOn(Terminal& screen, std::string_view text) {
    for (unsigned char c : text) screen.putChar(c);
}

// Both codes begin with a zero digit, so the expected line also checks the padding: 0x0123 must
// print as 0123, not as 123.
const RunTimeError kIllegal{"Illegal function call", 0x0ABC, 0x0123};
const std::string kIllegalLine = "Illegal function call in module LCLADDER at address 0ABC:0123";

} // namespace

TEST(RunTimeError, RaiseRecordsTheMessageAndTheSpot) {
    int line = 0;
    try {
        // Counts on the raise standing on the very next line; a statement or blank line put
        // between the two would make the expected number wrong.
        line = __LINE__ + 1;
        raiseRunTimeError("Division by zero");
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.message, "Division by zero");
        EXPECT_EQ(error.fileCode, sourceFileCode("run_time_error_test.cpp"));
        EXPECT_EQ(error.lineCode, line);
        return;
    }
    FAIL() << "raiseRunTimeError returned";
}

TEST(RunTimeError, PlaceIsModuleAndTwoGroupsOfUpperCaseHex) {
    // The ends of the 16-bit range: FFFF fills its four digits, 0000 must not shrink to 0, and
    // 00FF needs both padding and upper-case letters.
    const std::map<std::pair<uint16_t, uint16_t>, std::string> cases = {
        {{0x0ABC, 0x0123}, "in module LCLADDER at address 0ABC:0123"},
        {{0xFFFF, 0x0000}, "in module LCLADDER at address FFFF:0000"},
        {{0x0000, 0x00ff}, "in module LCLADDER at address 0000:00FF"},
    };
    for (const auto& [codes, place] : cases)
        EXPECT_EQ(errorPlace(RunTimeError{"Overflow", codes.first, codes.second}), place);
}

TEST(RunTimeError, FileCodeDependsOnTheBaseNameOnlyAndTellsTheSourcesApart) {
    // Either kind of path separator is cut off, so the number does not depend on the directory of
    // the build, while the extension still counts.
    EXPECT_EQ(sourceFileCode("/build/src/console/output.cpp"), sourceFileCode("output.cpp"));
    EXPECT_EQ(sourceFileCode("C:\\src\\output.cpp"), sourceFileCode("output.cpp"));
    EXPECT_NE(sourceFileCode("output.cpp"), sourceFileCode("output.h"));

    // Every source file of the program gets a number of its own, so the
    // place of an error names one file.
    std::map<uint16_t, std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LCLADDER_SOURCE_DIR "/src")) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        // On a number already taken, emplace keeps the first entry, so it->second is the earlier
        // file and the message names both. Two files with one base name in different directories
        // also fail here.
        auto [it, fresh] = seen.emplace(sourceFileCode(name), name);
        EXPECT_TRUE(fresh) << name << " and " << it->second << " share a file number";
    }
    // An empty directory would pass the loop without a single check; this makes sure that files
    // were really compared.
    EXPECT_GT(seen.size(), 10u);
}

TEST(RunTimeErrorReport, OnTheScreenAfterAnAnswerAndInTheMiddleOfALine) {
    struct Case {
        const char* name;
        bool endLineFirst; // the cursor stands at column 1 after an answer
        bool waits;
        std::vector<std::string> rows; // rows from the prompt on
        int lineAfter;
    };
    // The report begins with one line end in both states. After an answer the cursor is at the
    // start of row 2, so row 2 stays blank and the message lands on row 3; in the middle of row 1
    // the message comes on row 2. lineAfter is one past the last row written.
    const Case cases[] = {
        {"after an answer, waiting",
         true,
         true,
         {"1. Doubly terminated  2. Singly terminated? 300", "", kIllegalLine, "", "Hit any key to return to system"},
         6},
        {"after an answer, not waiting",
         true,
         false,
         {"1. Doubly terminated  2. Singly terminated? 300", "", kIllegalLine},
         4},
        {"in the middle of a line, waiting",
         false,
         true,
         {"1. Doubly terminated  2. Singly terminated? 300", kIllegalLine, "", "Hit any key to return to system"},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualScreen screen;
        screen.setWaitsForKey(c.waits);
        // Queued before the report, as this single thread cannot press a key during the wait.
        // Here, unlike on a real terminal, a key pressed ahead does end the wait.
        screen.pressKey('x');
        writeOn(screen, "1. Doubly terminated  2. Singly terminated? 300");
        if (c.endLineFirst) screen.endLine();
        reportRunTimeError(screen, kIllegal);
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(screen.row(static_cast<int>(i) + 1), c.rows[i]);
        EXPECT_EQ(screen.row(static_cast<int>(c.rows.size()) + 1), "");
        EXPECT_EQ(screen.line(), c.lineAfter);
        EXPECT_EQ(screen.column(), 1);
        EXPECT_EQ(screen.keysLeft(), c.waits ? 0u : 1u) << "one key is taken only when the screen waits";
    }
}

TEST(BreakReport, RightAfterTheTypedTextThenHitAnyKeyOnTheNextLine) {
    VirtualScreen screen;
    screen.setWaitsForKey(true);
    screen.pressKey(' ');
    writeOn(screen, "Type, N, Am(dB)? 1,3");
    reportBreak(screen);
    EXPECT_EQ(screen.row(1), "Type, N, Am(dB)? 1,3*Break*");
    EXPECT_EQ(screen.row(2), "Hit any key to return to system");
    EXPECT_EQ(screen.line(), 3);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(screen.keysLeft(), 0u);

    // Without the wait, a break leaves the line open: "Fc? 12" has 6 characters and "*Break*" 7,
    // so the cursor stands at column 14. The line end in text() thus comes from reading the row,
    // not from the report.
    VirtualScreen quiet;
    writeOn(quiet, "Fc? 12");
    reportBreak(quiet);
    EXPECT_EQ(quiet.text(), "Fc? 12*Break*\n");
    EXPECT_EQ(quiet.column(), 14);
}

TEST(RunTimeErrorReport, LineModeOnPipesWritesTheReportAndDoesNotWait) {
    Pipe in, out;
    // The input is complete and its write end closed before the report runs, so a report that did
    // read would take the k at once and fail the readKey check below instead of hanging.
    ASSERT_EQ(write(in.fd[1], "k\n", 2), 2);
    in.closeWriteEnd();
    {
        LineModeTerminal screen(in.fd[0], out.fd[1]);
        ASSERT_FALSE(screen.waitsForKeyAfterReport());
        writeOn(screen, "1. Doubly terminated  2. Singly terminated? 300");
        screen.endLine();
        reportRunTimeError(screen, kIllegal);
        EXPECT_EQ(out.available(),
                  "1. Doubly terminated  2. Singly terminated? 300\n\n" + kIllegalLine + "\n");
        // Nothing of the input was taken by the report.
        EXPECT_EQ(screen.readKey(), 'k');

        writeOn(screen, "Type, N, Am(dB)? 1,3");
        reportBreak(screen);
        EXPECT_EQ(out.available(), "Type, N, Am(dB)? 1,3*Break*");
    }
}

TEST(RunTimeErrorReport, LineModeOnATerminalDropsTypeaheadAndTakesOneKeyWithoutEnter) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    struct termios before {};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    LineModeTerminal screen(pty.slave(), pty.slave());
    ASSERT_TRUE(screen.waitsForKeyAfterReport());
    ASSERT_FALSE(screen.echoesAnswers());

    pty.type("x"); // typed ahead: must not end the wait
    // reportBreak blocks until a key comes, so it runs on its own thread while this one plays the
    // person at the keyboard.
    auto done = std::async(std::launch::async, [&] { reportBreak(screen); });
    std::string shown = pty.readUntil("Hit any key to return to system");
    ASSERT_NE(shown.find("*Break*\r\nHit any key to return to system"), std::string::npos) << shown;
    // Gives a wait that accepted the x time to end; the zero timeout that follows just asks
    // whether the report is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(done.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "the key typed ahead ended the wait";
    pty.type("z"); // no Enter
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The report's own text has no z in it, so a z found here could only be the echo of the key.
    shown = pty.drain(100);
    EXPECT_TRUE(shown.ends_with("Hit any key to return to system\r\n")) << shown;
    EXPECT_EQ(shown.find('z'), std::string::npos) << "the key press is not shown";

    // The end of the run gives the terminal its settings back.
    screen.restore();
    struct termios after {};
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    // The local flags hold line buffering and echo, the two settings that taking a key without
    // Enter and without showing it has to change.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(RunTimeErrorReport, TheProgramEndsWithTheReportWhenThePrinterIsOutOfPaper) {
    char dir[] = "/tmp/lcladder-full-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    {
        // The inner block closes the stream, which flushes the answers to disk before the program
        // reads them.
        std::ofstream script(base + "/answers");
        // A Butterworth design of order 3 between 50 ohms, its prototype
        // printed (an empty answer prints), and the run would go on.
        script << "1,3,0\n1\n50,50\n\n1000\n";
    }
    // Writes to /dev/full fail for lack of space, which plays the empty printer. The shell returns
    // the status of its last command, echo, so the program's own exit code has to travel through
    // the status file.
    std::string command = "LCLADDER_PRINTER=/dev/full " LCLADDER_BINARY " < " + base + "/answers > " + base +
                          "/shown 2>&1; echo $? > " + base + "/status";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream statusFile(base + "/status");
    // Stays -1 when the status file is missing or empty, a value that no exit code printed by the
    // shell can have.
    int status = -1;
    statusFile >> status;
    std::ifstream shownFile(base + "/shown");
    std::string shown((std::istreambuf_iterator<char>(shownFile)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(base);

    EXPECT_EQ(status, 0);
    std::smatch last;
    EXPECT_TRUE(std::regex_search(shown, last,
                                  std::regex("\nOut of paper in module LCLADDER at address [0-9A-F]{4}:[0-9A-F]{4}\n$")))
        << shown;
    EXPECT_EQ(shown.find("Hit any key"), std::string::npos) << "line mode on pipes does not wait";
    // The failure is reported right after the answer that asked for the
    // printout, before the dialogue asks anything else.
    EXPECT_NE(shown.find("Print results? \n\nOut of paper"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Fc?"), std::string::npos) << shown;
}
