// Test helper: runs the real binary with a script of answers on its
// standard input and collects its standard output and error, with the
// printer set to a given path and an optional step in the child before the
// program starts (dropping privileges, a file size limit). A run that does
// not end within the time limit is killed and reported as such.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "child_environment.h"

namespace binary {

struct Result {
    std::string output;  // standard output and standard error, as they came
    int status = -1;     // exit status; 1000 + signal for a killed process; -1 timed out
    double seconds = 0;  // from start to end
};

inline Result run(const std::string& program, const std::string& input, const std::string& printer,
                  const std::function<void()>& inChild = {}, int timeoutSeconds = 60) {
    Result result;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return result;
    const ChildEnvironment environment(printer);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        if (inChild) inChild();
        execve(argv[0], argv, environment.envp());
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    // Write the script while reading, so that neither pipe fills up.
    size_t written = 0;
    int toChild = in[1];
    bool timedOut = false;
    for (;;) {
        struct pollfd p[2] = {{out[0], POLLIN, 0}, {toChild, POLLOUT, 0}};
        const int count = toChild >= 0 ? 2 : 1;
        const auto left = std::chrono::seconds(timeoutSeconds) - (std::chrono::steady_clock::now() - start);
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        int ready = poll(p, count, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        if (count == 2 && (p[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = written < input.size() ? write(toChild, input.data() + written, input.size() - written) : 0;
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 || written >= input.size()) {
                ::close(toChild);
                toChild = -1;
            }
        }
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            result.output.append(buffer, static_cast<size_t>(n));
        }
    }
    if (toChild >= 0) ::close(toChild);
    ::close(out[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (timedOut) result.status = -1;
    else result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return result;
}

} // namespace binary
