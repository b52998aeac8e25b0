// The real program with its answers coming from a file and its standard
// output going to another: line mode shows each prompt with the accepted
// answer after "? ", writes no control characters and nothing for a cleared
// screen, and every end of the script ends the run with exit status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_environment.h"

namespace {

struct Outcome {
    std::string output;  // standard output
    std::string printer; // the bytes that reached the printer file
    int status = -1;     // exit status; -1 when it did not exit by itself
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PipeDialogue : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lcladder_pipe_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        for (const char* name : {"/input", "/output", "/printer"}) unlink((dir_ + name).c_str());
        rmdir(dir_.c_str());
    }

    // Runs the program on the script and waits at most 20 seconds for it.
    Outcome run(const std::string& script) {
        const std::string input = dir_ + "/input", output = dir_ + "/output", printer = dir_ + "/printer";
        std::ofstream(input, std::ios::binary) << script;

        const ChildEnvironment environment(printer);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string program = LCLADDER_BINARY;
        char* argv[] = {program.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment.envp());
        posix_spawn_file_actions_destroy(&actions);
        Outcome result;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return result;
        }

        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end";
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.output = readFile(output);
        result.printer = readFile(printer);
        return result;
    }

    std::string dir_;
};

const std::string kTitle = "CHEBYSHEV & BUTTERWORTH L-C FILTERS\n"
                           "Filter types:  1. Low-pass  2. High-pass\n"
                           "\n";

bool hasControlCharacters(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 32 && c != '\n') || c == 127) return true;
    return false;
}

TEST_F(PipeDialogue, ACompleteDesignAndTheEndOfTheRun) {
    // Butterworth N = 3 between 50 ohm at 1 kHz, nothing printed, then Type 0.
    // A cleared screen writes nothing, so the second title follows the last
    // answer directly. Plain numbers keep their trailing blank, and the cells
    // of the prototype values their five.
    const Outcome r = run("1,3,0\n1\n50,50\nN\n1000\nN\nN\n0,0,0\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kTitle +
                            "Type, N, Am(dB)? 1,3,0\n"
                            "1. Doubly terminated  2. Singly terminated? 1\n"
                            "RS, RL? 50,50\n"
                            "RS=1   RL= 1.0000\n"
                            "Insertion loss= 0.00 dB\n"
                            "Prototype element values:\n"
                            " 1.0000      2.0000      1.0000     \n"
                            "\n"
                            "Print results? N\n"
                            "\n"
                            "Fc? 1000\n"
                            "\n"
                            "RS= 50              RL= 50 \n"
                            "L 1= 7.9577E-03     C 2= 6.3662E-06     L 3= 7.9577E-03\n"
                            "\n"
                            "Print results? N\n"
                            "\n"
                            "RS= 50              RL= 50 \n"
                            "C 1= 3.1831E-06     L 2= 1.5915E-02     C 3= 3.1831E-06\n"
                            "\n"
                            "Print results? N\n" +
                            kTitle + "Type, N, Am(dB)? 0,0,0\n");
    EXPECT_FALSE(hasControlCharacters(r.output));
    EXPECT_EQ(r.printer, "");
}

TEST_F(PipeDialogue, ScriptLinesAreTypedIntoTheLineEditor) {
    // CR LF ends a line once: a second line end would answer the termination
    // question with an empty line, that is 0, and restart. Two Backspaces take
    // back "60", the Tab after "50," fills up to position 8, and of the
    // frequency line only 255 characters are taken: the "x" after them would
    // reject the line. The echo shows the edited line.
    const std::string fcLine = "1000" + std::string(251, ' ');
    const Outcome r = run("1,3,0\r\n1\r\n60\b\b50,\t50\r\nN\r\n" + fcLine + "x\r\nN\r\nN\r\n0,0,0");
    EXPECT_EQ(r.status, 0);
    const std::string echoed = "Fc? " + fcLine; // 259 characters: three full rows and 19 more
    EXPECT_EQ(r.output.substr(0, r.output.find("RS=1")), kTitle +
                                                            "Type, N, Am(dB)? 1,3,0\n"
                                                            "1. Doubly terminated  2. Singly terminated? 1\n"
                                                            "RS, RL? 50,     50\n");
    EXPECT_NE(r.output.find("\n\n" + echoed.substr(0, 80) + "\n" + echoed.substr(80, 80) + "\n" +
                            echoed.substr(160, 80) + "\n" + echoed.substr(240) + "\n\nRS= 50              RL= 50 \n"
                            "L 1= 7.9577E-03     C 2= 6.3662E-06     L 3= 7.9577E-03\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Redo from start"), std::string::npos);
    EXPECT_EQ(r.output.substr(r.output.size() - 24), "\nType, N, Am(dB)? 0,0,0\n");
}

TEST_F(PipeDialogue, AScriptThatStopsInTheMiddleEndsTheRunCleanly) {
    // A singly terminated design whose prototype is printed; the script ends
    // while the values question waits, without a line end after its last answer.
    const Outcome r = run("1,2,0\n2\nY\n1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kTitle +
                            "Type, N, Am(dB)? 1,2,0\n"
                            "1. Doubly terminated  2. Singly terminated? 2\n"
                            "RS=1   RL zero or infinite\n"
                            "Prototype element values:\n"
                            " 0.7071      1.4142     \n"
                            "\n"
                            "Print results? Y\n"
                            "1. Source resistor   2. Load resistor? 1\n"
                            "Fc(Hz), RS? ");
    EXPECT_FALSE(hasControlCharacters(r.output));
    // The set-up, the printed prototype block, and the form feed of the end.
    EXPECT_EQ(r.printer.rfind("\x1b" "l" "\x0a" "\x1b" "N" "\x08" "\r\n", 0), 0u);
    ASSERT_GE(r.printer.size(), 3u);
    EXPECT_EQ(r.printer.substr(r.printer.size() - 3), "\x0c\r\n");
    EXPECT_NE(r.printer.find("RS=1   RL zero or infinite\r\n"), std::string::npos);
}

TEST_F(PipeDialogue, EmptyInputAndAnIllegalTerminationBothExitWithZero) {
    const Outcome empty = run("");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.output, kTitle + "Type, N, Am(dB)? ");

    const Outcome failed = run("1,3,0\n300\n50,50\n");
    EXPECT_EQ(failed.status, 0);
    EXPECT_EQ(failed.output.rfind(kTitle + "Type, N, Am(dB)? 1,3,0\n1. Doubly terminated  2. Singly terminated? 300\n", 0),
              0u);
    EXPECT_NE(failed.output.find("Illegal function call in module "), std::string::npos);
    EXPECT_EQ(failed.output.find("RS, RL?"), std::string::npos);
}

} // namespace
