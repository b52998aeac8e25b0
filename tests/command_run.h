// Test helper: runs the real binary with arguments (the design command and
// the options) and collects standard output and standard error apart, with
// an optional step in the child before the program starts (a file-size
// limit, dropping privileges). Standard input is empty.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "child_environment.h"

namespace command {

struct Result {
    std::string out;
    std::string err;
    int status = -1; // exit status; 1000 + signal for a killed process
};

inline Result run(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
    Result result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
    const ChildEnvironment environment("/dev/null");
    std::vector<std::string> words{LCLADDER_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (inChild) inChild();
        execve(argv[0], argv.data(), environment.envp());
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    int open = 2;
    struct pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    while (open > 0) {
        if (poll(p, 2, 30000) <= 0) {
            if (errno == EINTR) continue;
            kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(p[i].fd);
                p[i].fd = -1;
                --open;
            } else {
                into[i]->append(buffer, static_cast<size_t>(n));
            }
        }
    }
    for (auto& q : p)
        if (q.fd >= 0) ::close(q.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return result;
}

} // namespace command
