// Signals from outside through the real binary in line mode: whatever the
// program waits for, a signal that ends the run ends it in bounded time (a
// reader of standard output that has stopped reading included), and the
// text written before it is not lost while a reader still takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every answer after the first is refused and the question asked again: a
// long run whose screen text is many times a pipe's capacity.
const std::string kAnswer = "1,3,0.5\n";
constexpr int kAnswers = 200000;
const std::string kQuestion = "1. Doubly terminated  2. Singly terminated? ";

class SignalEnds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("lcladder-signals-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::ofstream script(dir_ / "script", std::ios::binary);
        for (int i = 0; i < kAnswers; ++i) script << kAnswer;
        script.close();
        // The whole run's screen text, written to a file: what a reader of
        // any part of it must have received.
        ChildEnvironment environment("/dev/null");
        int in = open((dir_ / "script").c_str(), O_RDONLY | O_CLOEXEC);
        int out = open((dir_ / "reference").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ChildProcess run(LCLADDER_BINARY, environment, {in, out, out});
        close(in);
        close(out);
        ASSERT_EQ(run.wait(20s), 0);
        std::ifstream file(dir_ / "reference", std::ios::binary);
        std::stringstream s;
        s << file.rdbuf();
        reference_ = s.str();
        ASSERT_GT(reference_.size(), 10'000'000u);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // The program on the script, its standard output the write end of a pipe
    // whose read end is returned.
    static std::unique_ptr<ChildProcess> start(int& readEnd, const std::function<void()>& inChild = {}) {
        int out[2];
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        int in = open((dir_ / "script").c_str(), O_RDONLY | O_CLOEXEC);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        static const ChildEnvironment environment("/dev/null");
        auto child = std::make_unique<ChildProcess>(LCLADDER_BINARY, environment,
                                                    ChildProcess::Descriptors{in, out[1], null}, inChild);
        close(in);
        close(null);
        close(out[1]);
        readEnd = out[0];
        return child;
    }

    static fs::path dir_;
    static std::string reference_;
};

fs::path SignalEnds::dir_;
std::string SignalEnds::reference_;

// Reads fd to its end, pausing after each read so that the writer keeps
// waiting for room; gives up at the time limit.
std::string readSlowly(int fd, std::chrono::milliseconds pause, std::chrono::milliseconds limit,
                       const std::function<void()>& after = {}, std::chrono::milliseconds afterTime = {}) {
    std::string got;
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    char buffer[4096];
    while (std::chrono::steady_clock::now() - start < limit) {
        if (after && !done && std::chrono::steady_clock::now() - start >= afterTime) {
            after();
            done = true;
        }
        struct pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, 100) == 0) continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(pause);
    }
    return got;
}

TEST_F(SignalEnds, ASignalEndsTheRunWhileTheReaderOfStandardOutputHasStopped) {
    // The reader takes nothing: the program waits to write. Each way out
    // must come within a bounded time without a single byte being read.
    struct Case {
        const char* name;
        std::vector<int> signals;
        int status;
    };
    const Case cases[] = {
        {"SIGTERM", {SIGTERM}, 1000 + SIGTERM},
        {"SIGHUP", {SIGHUP}, 1000 + SIGHUP},
        {"SIGQUIT", {SIGQUIT}, 1000 + SIGQUIT},
        // The break: its report waits behind the text for a second at most.
        {"SIGINT", {SIGINT}, 0},
        // A second one gives up waiting at once.
        {"SIGINT twice", {SIGINT, SIGINT}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int readEnd = -1;
        auto child = start(readEnd, [] {
            struct rlimit none {0, 0};
            setrlimit(RLIMIT_CORE, &none);
        });
        std::this_thread::sleep_for(500ms); // the pipe is full long before
        for (int sig : c.signals) {
            child->signal(sig);
            std::this_thread::sleep_for(300ms);
        }
        EXPECT_EQ(child->wait(3s), c.status) << "the signal did not end the wait for the reader";
        close(readEnd);
    }
}

TEST_F(SignalEnds, TheBreakWhileTheReaderHasStoppedComesAfterTheTextAlreadyAnswered) {
    int readEnd = -1;
    auto child = start(readEnd);
    std::this_thread::sleep_for(500ms);
    child->signal(SIGINT);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(child->wait(0ms), -1) << "the break report waits for the reader";
    const std::string got = readSlowly(readEnd, 0ms, 10s);
    close(readEnd);
    EXPECT_EQ(child->wait(3s), 0);
    ASSERT_TRUE(got.ends_with("*Break*")) << got.substr(got.size() > 200 ? got.size() - 200 : 0);
    const std::string before = got.substr(0, got.size() - 7);
    EXPECT_EQ(reference_.compare(0, before.size(), before), 0) << "the text before the break is not the run's";
    EXPECT_LT(before.size(), 1'000'000u) << "the run went on after the break";
}

TEST_F(SignalEnds, TextWrittenBeforeASignalReachesAReaderThatStillReads) {
    // A slow reader: the program is usually waiting for room when the signal
    // comes, with text of answers already taken still in its buffer. The run
    // ends at the next question, and everything up to it arrives.
    for (int sig : {SIGUSR1, SIGQUIT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        int readEnd = -1;
        auto child = start(readEnd, [] {
            struct rlimit none {0, 0};
            setrlimit(RLIMIT_CORE, &none);
        });
        const std::string got = readSlowly(
            readEnd, 1ms, 15s, [&] { child->signal(sig); }, 300ms);
        close(readEnd);
        EXPECT_EQ(child->wait(3s), 1000 + sig);
        ASSERT_LT(got.size(), reference_.size()) << "the run ended before the signal came";
        EXPECT_EQ(reference_.compare(0, got.size(), got), 0) << "the text received is not the run's";
        EXPECT_TRUE(got.ends_with("Redo from start\n" + kQuestion))
            << "the text ends elsewhere than at a question:\n"
            << got.substr(got.size() > 200 ? got.size() - 200 : 0);
    }
}

} // namespace
