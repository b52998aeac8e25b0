// The lines of a batch as they are read: from a descriptor (a file, a pipe,
// standard input) or a stream, in blocks, each line at most kMaxBatchLine
// bytes held (a longer one is passed over to its end and reported as too
// long), and a read error kept with its reason instead of passing for the
// end of the input.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

inline constexpr size_t kMaxBatchLine = 1 << 20; // 1 MiB

class BatchInput {
public:
    // From a descriptor; a read interrupted by a signal ends the input when
    // stop() then says so.
    BatchInput(int fd, std::function<bool()> stop = {});
    explicit BatchInput(std::istream& in);

    enum class Got { Line, TooLong, End };
    // The next line (without its newline). End at the end of the input, at
    // a read error (error() is then its errno) or when stopped.
    Got next(std::string& line);
    int error() const { return error_; }

private:
    // Fills the block; false at the end, a read error or a stop.
    bool fill();

    int fd_ = -1;
    std::istream* stream_ = nullptr;
    std::function<bool()> stop_;
    std::vector<char> block_;
    size_t at_ = 0, end_ = 0;
    bool ended_ = false;
    int error_ = 0;
};
