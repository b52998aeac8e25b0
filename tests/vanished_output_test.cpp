// Standard output that goes away under the real binary in line mode, with
// answers that never end: a reader that closes the pipe, a full device, a
// file size limit. The run ends as at the end of the input (status 0), says
// why on standard error unless the reader simply left, and never spins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes "1" lines into fd until the reader goes away or stop is set.
class EndlessAnswers {
public:
    explicit EndlessAnswers(int fd)
        : thread_([this, fd] {
              const std::string lines = [] {
                  std::string s;
                  for (int i = 0; i < 2048; ++i) s += "1\n";
                  return s;
              }();
              while (!stop_) {
                  struct pollfd p {fd, POLLOUT, 0};
                  if (poll(&p, 1, 50) <= 0) continue;
                  if (write(fd, lines.data(), lines.size()) < 0) break;
              }
              close(fd);
          }) {}
    ~EndlessAnswers() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string readAll(int fd) {
    std::string got;
    char buffer[4096];
    for (;;) {
        struct pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

class VanishedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        dir_ = fs::temp_directory_path() / ("lcladder-vanished-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(VanishedOutput, AReaderThatClosesThePipeEndsTheRun) {
    // yes 1 | lcladder | head -n 3
    int in[2], out[2], err[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const ChildEnvironment environment("/dev/null");
    ChildProcess child(LCLADDER_BINARY, environment, {in[0], out[1], err[1]});
    close(in[0]);
    close(out[1]);
    close(err[1]);
    EndlessAnswers answers(in[1]);

    std::string head;
    char c;
    for (int lines = 0; lines < 3 && read(out[0], &c, 1) == 1;)
        if ((head += c).back() == '\n') ++lines;
    EXPECT_EQ(head, "CHEBYSHEV & BUTTERWORTH L-C FILTERS\nFilter types:  1. Low-pass  2. High-pass\n\n");
    close(out[0]);
    EXPECT_EQ(child.wait(5s), 0) << "the program goes on answering into a pipe nobody reads";
    EXPECT_EQ(readAll(err[0]), "") << "a reader that left needs no message";
    close(err[0]);
}

TEST_F(VanishedOutput, AWriteErrorOnStandardOutputEndsTheRunWithAMessage) {
    struct Case {
        const char* name;
        fs::path output;
        rlim_t sizeLimit; // RLIM_INFINITY: none
        const char* message;
    };
    const Case cases[] = {
        {"full device", "/dev/full", RLIM_INFINITY, "lcladder: standard output: No space left on device\n"},
        {"file size limit", dir_ / "limited", 10000, "lcladder: standard output: File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int in[2], err[2];
        ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
        int out = open(c.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        const ChildEnvironment environment("/dev/null");
        const rlim_t limit = c.sizeLimit;
        ChildProcess child(LCLADDER_BINARY, environment, {in[0], out, err[1]}, [limit] {
            struct rlimit l {limit, limit};
            setrlimit(RLIMIT_FSIZE, &l);
        });
        close(in[0]);
        close(out);
        close(err[1]);
        {
            EndlessAnswers answers(in[1]);
            EXPECT_EQ(child.wait(5s), 0);
        }
        EXPECT_EQ(readAll(err[0]), c.message);
        close(err[0]);
        if (c.sizeLimit != RLIM_INFINITY) {
            // Everything up to the limit is there: the start of the dialogue.
            std::ifstream file(c.output, std::ios::binary);
            std::stringstream s;
            s << file.rdbuf();
            EXPECT_EQ(s.str().size(), c.sizeLimit);
            EXPECT_TRUE(s.str().starts_with("CHEBYSHEV & BUTTERWORTH L-C FILTERS\n")) << s.str().substr(0, 200);
        }
    }
}

} // namespace
