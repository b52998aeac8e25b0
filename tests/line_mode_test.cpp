// Line mode: buffered plain-text output, wrapping at column 80, line input
// with its line ends, the end of the input, the Enter that a terminal has
// already echoed, and the signals while a read waits.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <future>
#include <thread>
#include <unistd.h>

#include "console/signal_flags.h"
#include "console/line_editor.h"
#include "console/line_mode_terminal.h"
#include "console/prompted_input.h"
#include "console/run_time_error.h"
#include "console/virtual_screen.h"
#include "key_by_key_terminal.h"
#include "pipe.h"
#include "pty_pair.h"

namespace {

void writeOn(Terminal& screen, std::string_view text) {
    for (unsigned char c : text) screen.putChar(c);
}

constexpr int kEnd = -1;

// Every key until the end of the input, kEnd standing for EndOfInput.
std::vector<int> keysUntilEnd(Terminal& screen, size_t limit = 1000) {
    std::vector<int> keys;
    while (keys.size() < limit) {
        try {
            keys.push_back(screen.readKey());
        } catch (const EndOfInput&) {
            keys.push_back(kEnd);
            break;
        }
    }
    return keys;
}

} // namespace

TEST(LineMode, OutputAppearsOnlyWhenFlushedBeforeAReadOrAtTheEnd) {
    Pipe in, out;
    in.put("5\n");
    {
        LineModeTerminal screen(in.fd[0], out.fd[1]);
        writeOn(screen, "RS, RL");
        EXPECT_EQ(out.available(), "");
        screen.flush();
        EXPECT_EQ(out.available(), "RS, RL");

        writeOn(screen, "? ");
        EXPECT_EQ(out.available(), "");
        EXPECT_EQ(screen.readKey(), '5');
        EXPECT_EQ(out.available(), "? ") << "the prompt must be out before the input is read";

        screen.endLine();
        screen.restore();
        EXPECT_EQ(out.available(), "\n");
        writeOn(screen, "bye");
    }
    EXPECT_EQ(out.available(), "bye") << "the end of the terminal flushes";
}

TEST(LineMode, LinesAlreadyReadAheadAreAnsweredWithoutAWrite) {
    // A script in a pipe: the whole input arrives in one read, and the
    // dialogue's output goes out once, before that read and at the end, not
    // once per question.
    Pipe in, out;
    in.put("1\n2\n");
    in.closeWriteEnd();
    LineModeTerminal screen(in.fd[0], out.fd[1]);
    writeOn(screen, "A? ");
    EXPECT_EQ(screen.readKey(), '1');
    EXPECT_EQ(out.available(), "A? ");
    EXPECT_EQ(screen.readKey(), 13);
    screen.endLine();
    writeOn(screen, "B? ");
    EXPECT_EQ(screen.readKey(), '2');
    EXPECT_EQ(out.available(), "") << "the second answer was read ahead with the first";
    EXPECT_EQ(screen.readKey(), 13);
    screen.endLine();
    EXPECT_THROW(screen.readKey(), EndOfInput);
    EXPECT_EQ(out.available(), "\nB? \n") << "flushed before the read that finds the end";
}

TEST(LineMode, PlainTextWithALineEndWhereTheScreenWraps) {
    Pipe in, out;
    LineModeTerminal screen(in.fd[0], out.fd[1]);
    EXPECT_FALSE(screen.drawsEdits());
    writeOn(screen, std::string(85, 'a'));
    EXPECT_EQ(screen.column(), 6);
    screen.endLine();
    writeOn(screen, std::string(80, 'b'));
    EXPECT_EQ(screen.column(), 1);
    screen.endLine(); // an empty line, as on the screen
    screen.bell();
    screen.clear();
    EXPECT_EQ(screen.line(), 1);
    EXPECT_EQ(screen.column(), 1);
    writeOn(screen, "A\aB\tC\x1b");
    screen.flush();
    EXPECT_EQ(out.available(), std::string(80, 'a') + "\naaaaa\n" + std::string(80, 'b') + "\n\nA B C ");
}

TEST(LineMode, FollowsLineColumnAndScrollingAsTheScreenDoes) {
    Pipe in, out;
    LineModeTerminal lineMode(in.fd[0], out.fd[1]);
    VirtualScreen screen;
    std::vector<std::function<void(Terminal&)>> steps = {
        [](Terminal& t) { writeOn(t, "CHEBYSHEV & BUTTERWORTH L-C FILTERS"); },
        [](Terminal& t) { t.endLine(); },
        [](Terminal& t) { writeOn(t, std::string(170, 'x')); },
        [](Terminal& t) { for (int i = 0; i < 30; ++i) t.endLine(); },
        [](Terminal& t) { writeOn(t, std::string(79, 'y')); },
        [](Terminal& t) { t.clear(); },
        [](Terminal& t) { writeOn(t, "Fc? "); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](lineMode);
        steps[i](screen);
        EXPECT_EQ(lineMode.line(), screen.line()) << "step " << i;
        EXPECT_EQ(lineMode.column(), screen.column()) << "step " << i;
        EXPECT_EQ(lineMode.scrollCount(), screen.scrollCount()) << "step " << i;
    }
}

TEST(LineMode, KeysOfEachLineThen13AndTheEndOfInput) {
    struct Case {
        const char* input;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"1,3,0\n", {'1', ',', '3', ',', '0', 13, kEnd}},
        {"ab\r\ncd\r\n", {'a', 'b', 13, 'c', 'd', 13, kEnd}},
        {"ab\rcd\r", {'a', 'b', 13, 'c', 'd', 13, kEnd}},
        {"\n\r\n\r", {13, 13, 13, kEnd}},
        {"x\n\n", {'x', 13, 13, kEnd}},
        {"\r\r\n", {13, 13, kEnd}},
        {"last", {'l', 'a', 's', 't', 13, kEnd}},
        {"no\nend", {'n', 'o', 13, 'e', 'n', 'd', 13, kEnd}},
        {"", {kEnd}},
        {"\t\x1b\x03\n", {9, 27, 3, 13, kEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        Pipe in, out;
        in.put(c.input);
        in.closeWriteEnd();
        LineModeTerminal screen(in.fd[0], out.fd[1]);
        EXPECT_EQ(keysUntilEnd(screen), c.keys);
        EXPECT_THROW(screen.readKey(), EndOfInput) << "the end stays the end";
    }
}

TEST(LineMode, ALineEndSplitAcrossTwoReadsIsOneLineEnd) {
    Pipe in, out;
    LineModeTerminal screen(in.fd[0], out.fd[1]);
    in.put("ab\r");
    EXPECT_EQ(screen.readKey(), 'a');
    EXPECT_EQ(screen.readKey(), 'b');
    EXPECT_EQ(screen.readKey(), 13);
    in.put("\ncd\n");
    in.closeWriteEnd();
    EXPECT_EQ(keysUntilEnd(screen), (std::vector<int>{'c', 'd', 13, kEnd}));
}

TEST(LineMode, ALongScriptCrossesManyReadBlocksIntact) {
    Pipe in, out;
    const int lines = 40000;
    auto writer = std::async(std::launch::async, [&] {
        std::string script;
        for (int i = 0; i < lines; ++i) script += i % 2 ? "1,3,0\r\n" : "50,50\n";
        in.put(script);
        in.closeWriteEnd();
    });
    LineModeTerminal screen(in.fd[0], out.fd[1]);
    std::string got;
    std::vector<int> keys = keysUntilEnd(screen, 400000);
    writer.get();
    ASSERT_EQ(keys.back(), kEnd);
    for (size_t i = 0; i + 1 < keys.size(); ++i) got.push_back(keys[i] == 13 ? '|' : static_cast<char>(keys[i]));
    std::string expected;
    for (int i = 0; i < lines; ++i) expected += i % 2 ? "1,3,0|" : "50,50|";
    EXPECT_EQ(got, expected);
}

TEST(LineMode, AnswersAreEchoedOnlyWhenNobodySawThemTyped) {
    {
        SCOPED_TRACE("input from a pipe");
        Pipe in, out;
        in.put("12\n");
        LineModeTerminal screen(in.fd[0], out.fd[1]);
        EXPECT_TRUE(screen.echoesAnswers());
        writeOn(screen, "Fc? ");
        EXPECT_EQ(screen.readKey(), '1');
        EXPECT_EQ(screen.readKey(), '2');
        EXPECT_EQ(screen.readKey(), 13);
        writeOn(screen, "12"); // the question echoes the answer
        screen.endLine();
        screen.flush();
        EXPECT_EQ(out.available(), "Fc? 12\n");
    }
    {
        SCOPED_TRACE("input from a terminal");
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        Pipe out;
        LineModeTerminal screen(pty.slave(), out.fd[1]);
        EXPECT_FALSE(screen.echoesAnswers());
        EXPECT_FALSE(screen.waitsForKeyAfterReport()) << "the output is not a terminal";
        writeOn(screen, "Fc? ");
        pty.type("12\n");
        EXPECT_EQ(screen.readKey(), '1');
        EXPECT_EQ(screen.readKey(), '2');
        EXPECT_EQ(screen.readKey(), 13);
        EXPECT_EQ(screen.line(), 2);
        EXPECT_EQ(screen.column(), 1);
        screen.endLine(); // the terminal went to the next line with the Enter
        EXPECT_EQ(screen.line(), 2);
        screen.endLine(); // an empty line, as after a rejected answer
        EXPECT_EQ(screen.line(), 3);

        pty.type("7\n");
        EXPECT_EQ(screen.readKey(), '7');
        EXPECT_EQ(screen.readKey(), 13);
        writeOn(screen, "x"); // text first: the next line end is a real one
        screen.endLine();

        pty.type("34\x04"); // Ctrl+D ends a line that the terminal did not end
        EXPECT_EQ(screen.readKey(), '3');
        EXPECT_EQ(screen.readKey(), '4');
        pty.type("\x04");
        EXPECT_EQ(screen.readKey(), 13);
        screen.endLine();
        EXPECT_THROW(screen.readKey(), EndOfInput);
        screen.flush();
        EXPECT_EQ(out.available(), "Fc? \nx\n\n");
    }
}

TEST(LineMode, TypeaheadIsDroppedOnATerminalButAScriptIsKept) {
    Pipe in, out;
    in.put("1\n2\n");
    LineModeTerminal screen(in.fd[0], out.fd[1]);
    EXPECT_EQ(screen.readKey(), '1');
    screen.discardTypeahead();
    EXPECT_EQ(screen.readKey(), 13);
    EXPECT_EQ(screen.readKey(), '2');

    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    LineModeTerminal typed(pty.slave(), out.fd[1]);
    pty.type("1\n2\n");
    EXPECT_EQ(typed.readKey(), '1');
    typed.discardTypeahead();
    pty.type("3\n");
    EXPECT_EQ(typed.readKey(), '3');
}

TEST(LineMode, SignalsEndAWaitingRead) {
    installSignalHandlers();
    Pipe in, out;
    LineModeTerminal screen(in.fd[0], out.fd[1]);

    // Ctrl+C at the terminal: the break key of the line editor.
    auto later = [](int sig) {
        return std::async(std::launch::async, [sig] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            kill(getpid(), sig);
        });
    };
    auto interrupt = later(SIGINT);
    EXPECT_EQ(screen.readKey(), KeyBreak);
    interrupt.get();
    in.put("5\n");
    EXPECT_EQ(screen.readKey(), '5') << "the break is taken once";

    auto terminate = later(SIGTERM);
    try {
        screen.readKey(); // the 13 is still there; then it waits
        screen.readKey();
        ADD_FAILURE() << "readKey returned after SIGTERM";
    } catch (const TerminationRequest& request) {
        EXPECT_EQ(request.signalNumber, SIGTERM);
    }
    terminate.get();
    restoreDefaultSignalHandling();
}

TEST(LineMode, OnAnEchoingTerminalTheAnswerIsEditedAndDrawnWithBackspacesAndText) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    struct termios before {};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    {
        LineModeTerminal screen(pty.slave(), pty.slave());
        EXPECT_FALSE(screen.echoesAnswers()) << "the editor has drawn the answer already";
        struct Case {
            std::string typed;
            std::string keys; // what the question receives: the edited line, then Enter
            std::string drawn; // Enter first puts the cursor after the text
        };
        const Case cases[] = {
            {"12\033[D3\r", "13", "12\b3"},
            {"abc\033[D\033[D\x7f\r", "bc", "abc\b\b\bbc \b\b\bbc"},
            {"1,3\033[H\033[2~9\r", "91,3", "1,3\b\b\b91,3\b\b\b1,3"},
            {"x\033[3~\033[D\033[3~5\n", "5", "x\b \b5"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.typed));
            const size_t start = pty.drain(0).size();
            writeOn(screen, "? ");
            pty.type(c.typed);
            std::string keys;
            for (int key = screen.readKey(); key != 13; key = screen.readKey()) keys.push_back(static_cast<char>(key));
            EXPECT_EQ(keys, c.keys);
            screen.endLine();
            screen.flush();
            std::string shown;
            for (int i = 0; i < 100 && !shown.ends_with("\r\n"); ++i) shown = pty.drain(50).substr(start);
            EXPECT_EQ(shown, "? " + c.drawn + "\r\n") << "no raw sequence, nothing but the edits";
        }
        struct termios during {};
        ASSERT_EQ(tcgetattr(pty.slave(), &during), 0);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "keys are read one at a time, not echoed";
    }
    struct termios after {};
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "the terminal's settings are back at the end";

    // A terminal that does not echo belongs to a window that edits the line
    // itself: the line comes as typed.
    struct termios quiet = before;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &quiet), 0);
    LineModeTerminal windowed(pty.slave(), pty.slave());
    pty.type("42\n");
    EXPECT_EQ(windowed.readKey(), '4');
    EXPECT_EQ(windowed.readKey(), '2');
    EXPECT_EQ(windowed.readKey(), 13);
}

namespace {

struct Answered {
    std::vector<std::string> answers;
    std::string screen;
    bool operator==(const Answered&) const = default;
};

// The text answers to "Q" until the input ends, and what the screen got,
// the lines taken whole where they can be or else key by key.
Answered answerAll(const std::string& script, bool wholeLines) {
    Pipe in, out;
    auto writer = std::async(std::launch::async, [&] {
        in.put(script);
        in.closeWriteEnd();
    });
    Answered result;
    std::string screenText;
    auto reader = std::async(std::launch::async, [&] {
        std::string all;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(out.fd[0], buffer, sizeof buffer);
            if (n <= 0) break;
            all.append(buffer, static_cast<size_t>(n));
        }
        return all;
    });
    {
        LineModeTerminal line(in.fd[0], out.fd[1]);
        KeyByKey keys(line);
        MemoryPrinter printer;
        Console console{wholeLines ? static_cast<Terminal&>(line) : keys, printer};
        try {
            for (;;) {
                std::string answer;
                askQuestion(console, "Q", {TextField(answer)});
                result.answers.push_back(answer);
            }
        } catch (const EndOfInput&) {
        }
        line.restore();
    }
    close(out.fd[1]);
    out.fd[1] = -1;
    writer.get();
    result.screen = reader.get();
    return result;
}

} // namespace

TEST(LineMode, WholeLinesAnswerAsTheirKeysOneByOne) {
    const std::string longest(kAnswerLineLimit, 'x');
    const std::string cases[] = {
        "1,5,0.5\n1\n50,100\nN\n\n",
        "a\r\nb\rc\r\r\nd\n\re",              // every kind of line end, and a last line without one
        "ab\bc\n\tx\n1\x1b" "2\n\x7fz\nq\x15r\n", // editing keys in a line: taken key by key
        "\xc8\xff high\n~ \" quoted, \"\n",          // bytes above 127 and quotes are character keys
        longest + "\n" + longest + "y\n" + longest + "yz\nend\n", // at the limit and past it
        std::string("nul\0byte\nafter\n", 15),
    };
    for (const std::string& script : cases) {
        SCOPED_TRACE(testing::PrintToString(script.substr(0, 60)));
        EXPECT_EQ(answerAll(script, true), answerAll(script, false));
    }
}

TEST(LineMode, WholeLinesAcrossManyReadBlocksAnswerAsKeysDo) {
    // Lines of every length up to 70 with CR LF, CR and LF ends, so that
    // block ends fall inside lines, between CR and LF and at line ends.
    std::string script;
    for (int i = 0; i < 12000; ++i) {
        script += std::string(static_cast<size_t>(i % 71), static_cast<char>('a' + i % 26));
        script += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n";
    }
    // The lines as CR LF, CR and LF end them (an empty line after a CR
    // ending in LF is that CR's line end).
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\r' || script[i] == '\n') {
            if (script[i] == '\r' && i + 1 < script.size() && script[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += script[i];
        }
    }
    lines.pop_back();
    const Answered whole = answerAll(script, true);
    EXPECT_EQ(whole.answers, lines);
    EXPECT_EQ(whole, answerAll(script, false));
}
