// Test helper: a pseudo-terminal pair, so that a front end can be run on a
// real terminal device that the test types into and reads from.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (name) slave_ = open(name, O_RDWR | O_NOCTTY);
    }
    ~PtyPair() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    int master() const { return master_; }
    int slave() const { return slave_; }

    // What the user types.
    void type(std::string_view text) const {
        ssize_t n = write(master_, text.data(), text.size());
        (void)n;
    }
    // Everything the terminal shows until `wanted` has appeared, or the
    // time is up.
    std::string readUntil(std::string_view wanted, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (shown_.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < end) readSome(50);
        return shown_;
    }
    // Whatever the terminal shows within the time given.
    std::string drain(int milliseconds) {
        readSome(milliseconds);
        return shown_;
    }

private:
    void readSome(int milliseconds) {
        struct pollfd p {master_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return;
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) shown_.append(buffer, static_cast<size_t>(n));
    }

    int master_ = -1;
    int slave_ = -1;
    std::string shown_;
};
