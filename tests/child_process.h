// Test helper: the real binary as a child process on descriptors the test
// chooses for its standard input, output and error (or closed), so that a
// test can stall its reader, take its output away, signal it at a chosen
// moment and wait for its end with a time limit.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "child_environment.h"

class ChildProcess {
public:
    static constexpr int kClosed = -1;
    // The descriptors that become 0, 1 and 2 in the child; kClosed leaves
    // that one closed. The test's own descriptors should be close-on-exec,
    // so that the child holds no other end of a pipe.
    struct Descriptors {
        int input = kClosed;
        int output = kClosed;
        int error = kClosed;
    };

    // inChild runs in the child after the descriptors are set (a resource
    // limit, a new session); it must not allocate.
    ChildProcess(const std::string& program, const ChildEnvironment& environment, Descriptors fds,
                 const std::function<void()>& inChild = {}) {
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_ = fork();
        if (pid_ != 0) return;
        const int wanted[3] = {fds.input, fds.output, fds.error};
        // Out of the way first, so that setting one cannot close another.
        int moved[3];
        for (int i = 0; i < 3; ++i) moved[i] = wanted[i] == kClosed ? kClosed : fcntl(wanted[i], F_DUPFD_CLOEXEC, 10);
        for (int i = 0; i < 3; ++i) {
            if (moved[i] == kClosed)
                ::close(i);
            else
                dup2(moved[i], i);
        }
        if (inChild) inChild();
        execve(argv[0], argv, environment.envp());
        _exit(127);
    }
    ~ChildProcess() {
        if (pid_ > 0 && status_ == kRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) const { kill(pid_, sig); }

    // The exit status, or 1000 + the signal that ended it; -1 while it has
    // not ended within the time given.
    int wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (status_ == kRunning) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() >= end)
                return -1;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status_;
    }

private:
    static constexpr int kRunning = -2;
    pid_t pid_ = -1;
    int status_ = kRunning;
};
