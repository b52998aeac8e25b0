// Test helper: a pipe for a front end to read keys from or write text into,
// with the test at the other end.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void put(std::string_view text) { ASSERT_EQ(write(fd[1], text.data(), text.size()), ssize_t(text.size())); }
    void closeWriteEnd() {
        close(fd[1]);
        fd[1] = -1;
    }
    // Everything readable at the read end now.
    std::string available() {
        std::string out;
        char buffer[65536];
        struct pollfd p {fd[0], POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            ssize_t n = read(fd[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
};
