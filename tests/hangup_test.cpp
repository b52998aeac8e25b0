// A terminal that hangs up under the real binary: the program runs on a
// pseudo-terminal as the leader of its own session, and the test closes the
// terminal's other side, as a terminal emulator does when its window goes.
// The input ends and SIGHUP comes at once; the hangup must win, so that the
// caller sees the process end by SIGHUP, not with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "child_process.h"

namespace {

using namespace std::chrono_literals;

// A pseudo-terminal of a given size whose other side the test holds.
struct PseudoTerminal {
    int master = -1;
    std::string slaveName;

    PseudoTerminal(unsigned short columns, unsigned short lines) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slaveName = ptsname(master);
        struct winsize size {};
        size.ws_col = columns;
        size.ws_row = lines;
        ioctl(master, TIOCSWINSZ, &size);
    }
    ~PseudoTerminal() { hangUp(); }

    void hangUp() {
        if (master >= 0) close(master);
        master = -1;
    }
    // Reads what the terminal shows until text has appeared or the time is up.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit) {
        std::string shown;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            struct pollfd p {master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<size_t>(n));
        }
        return shown.find(text) != std::string::npos;
    }
};

TEST(Hangup, AHungUpTerminalEndsTheRunBySighupInBothFrontEnds) {
    struct Case {
        const char* name;
        unsigned short columns, lines;
    };
    const ChildEnvironment environment("/dev/null", {"TERM=xterm"});
    for (const Case& c : {Case{"full screen", 80, 24}, Case{"line mode", 60, 20}}) {
        SCOPED_TRACE(c.name);
        // The hangup races the end of the input: try it several times.
        for (int attempt = 0; attempt < 10; ++attempt) {
            SCOPED_TRACE(attempt);
            PseudoTerminal terminal(c.columns, c.lines);
            ASSERT_GE(terminal.master, 0);
            const char* slave = terminal.slaveName.c_str();
            ChildProcess child(LCLADDER_BINARY, environment, {}, [slave] {
                // A session of its own, with the terminal as its controlling one.
                setsid();
                int fd = open(slave, O_RDWR);
                if (fd < 0) _exit(126);
                for (int i = 0; i < 3; ++i) dup2(fd, i);
                if (fd > 2) close(fd);
            });
            ASSERT_TRUE(terminal.waitFor("Type, N, Am(dB)?", 5s));
            terminal.hangUp();
            EXPECT_EQ(child.wait(5s), 1000 + SIGHUP);
        }
    }
}

} // namespace
