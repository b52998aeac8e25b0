// The column count of a block rendered ahead, by the rules of its channel.
#include "console/text_block.h"

#include "console/control_bytes.h"

namespace {

constexpr int kLineWidth = 80;

} // namespace

void TextBlock::start(OutputChannel channel, int column) {
    channel_ = channel;
    startColumn_ = column;
    column_ = column;
    plain_ = true;
    text_.clear();
    lineEnds_.clear();
}

void TextBlock::put(std::string_view bytes) {
    const size_t from = text_.size();
    text_.append(bytes);
    count(from);
}

void TextBlock::count(size_t from) {
    const std::string_view bytes = std::string_view(text_).substr(from);
    if (!hasControlByte(bytes, false)) {
        // One column a character on both channels, column 1 of the next
        // line after column 80.
        column_ = (column_ - 1 + static_cast<int>(bytes.size() % kLineWidth)) % kLineWidth + 1;
        return;
    }
    plain_ = false;
    for (unsigned char c : bytes) {
        if (channel_ == OutputChannel::Screen) {
            // The screen shows a control character as one cell.
            column_ = column_ == kLineWidth ? 1 : column_ + 1;
        } else if (c == 13) {
            column_ = 1;
        } else if (c >= 32) {
            column_ = column_ == kLineWidth ? 1 : column_ + 1;
        } else if (c == 8 && column_ > 1) {
            --column_;
        }
    }
}

void TextBlock::endLine() {
    lineEnds_.push_back(static_cast<uint32_t>(text_.size()));
    column_ = 1;
}
