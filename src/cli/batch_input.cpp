// Lines split at '\n' as std::getline splits them: a last line without its
// newline counts, an empty input has none.
#include "cli/batch_input.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

constexpr size_t kBlock = 1 << 16;

} // namespace

BatchInput::BatchInput(int fd, std::function<bool()> stop) : fd_(fd), stop_(std::move(stop)), block_(kBlock) {}

BatchInput::BatchInput(std::istream& in) : stream_(&in), block_(kBlock) {}

bool BatchInput::fill() {
    at_ = end_ = 0;
    if (ended_) return false;
    if (stream_) {
        // From the stream's buffer: what it holds first, so that a failure
        // of the device behind it loses nothing read before.
        std::streambuf* buffer = stream_->rdbuf();
        std::streamsize n = 0;
        try {
            const std::streamsize held = buffer ? buffer->in_avail() : -1;
            const auto room = static_cast<std::streamsize>(block_.size());
            if (held != -1) n = buffer->sgetn(block_.data(), held > 0 ? std::min(held, room) : room);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            error_ = EIO;
        }
        end_ = static_cast<size_t>(n);
        if (end_ == 0) ended_ = true;
        return end_ > 0;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, block_.data(), block_.size());
        if (n > 0) {
            end_ = static_cast<size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR && !(stop_ && stop_())) continue;
        if (n < 0 && errno != EINTR) error_ = errno;
        ended_ = true;
        return false;
    }
}

BatchInput::Got BatchInput::next(std::string& line) {
    line.clear();
    bool any = false, tooLong = false;
    for (;;) {
        if (at_ == end_ && !fill()) {
            // A read error loses the line it cut; the end of the input ends the last one.
            if (error_ != 0 || !any) return Got::End;
            return tooLong ? Got::TooLong : Got::Line;
        }
        any = true;
        const char* start = block_.data() + at_;
        const void* newline = std::memchr(start, '\n', end_ - at_);
        const size_t length = newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) : end_ - at_;
        if (!tooLong && line.size() + length > kMaxBatchLine) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
        }
        if (!tooLong) line.append(start, length);
        at_ += length;
        if (newline) {
            ++at_;
            return tooLong ? Got::TooLong : Got::Line;
        }
    }
}
