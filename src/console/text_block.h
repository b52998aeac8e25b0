// A block of report text rendered ahead of sending: its characters, where
// its lines end, and the column each output operation reached, kept as the
// channel it is meant for would count them from the column it starts at.
// Sending it gives that channel exactly the characters and line ends that
// the operations would have given it one by one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

class TextBlock {
public:
    // Empties the block for a channel and the column it will start at;
    // keeps the storage for the next block.
    void start(OutputChannel channel, int column);

    void put(std::string_view bytes);
    // What render(std::string&) appends to the text, counted as put counts
    // it: rendering in place instead of into a copy first. A rendering that
    // throws adds nothing.
    template <typename Render> void putRendered(Render&& render) {
        const size_t from = text_.size();
        try {
            render(text_);
        } catch (...) {
            text_.resize(from);
            throw;
        }
        count(from);
    }
    void endLine();

    OutputChannel channel() const { return channel_; }
    int startColumn() const { return startColumn_; }
    int column() const { return column_; }
    // No control byte: the screen and the printer count the columns of such
    // text alike, so the block lays out the same on either channel.
    bool plain() const { return plain_; }

    const std::string& text() const { return text_; }
    // Offsets into text() where a line end comes, in order.
    const std::vector<uint32_t>& lineEnds() const { return lineEnds_; }

private:
    // The columns of the text from offset `from` on.
    void count(size_t from);

    OutputChannel channel_ = OutputChannel::Screen;
    int startColumn_ = 1;
    int column_ = 1;
    bool plain_ = true;
    std::string text_;
    std::vector<uint32_t> lineEnds_;
};
