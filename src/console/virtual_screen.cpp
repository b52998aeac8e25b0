// The virtual screen: a character grid and a key script.
#include "console/virtual_screen.h"

namespace {

std::string trimmed(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

} // namespace

// Gives every row its 80 blanks before use, since putChar overwrites cells by index and never
// lengthens a row.
VirtualScreen::VirtualScreen() { clear(); }

void VirtualScreen::putChar(unsigned char c) {
    cells_[line_][column_ - 1] = static_cast<char>(c);
    if (++column_ > kScreenWidth) {
        column_ = 1;
        lineFeed();
    }
}

void VirtualScreen::endLine() {
    column_ = 1;
    lineFeed();
}

void VirtualScreen::lineFeed() {
    if (line_ < kScreenLines) {
        ++line_;
        return;
    }
    // Row 1 must be saved before the shift below overwrites it.
    scrolledOff_.push_back(trimmed(cells_[1]));
    for (int i = 1; i < kScreenLines; ++i) cells_[i] = cells_[i + 1];
    cells_[kScreenLines] = std::string(kScreenWidth, ' ');
    ++scrolls_;
}

// Erased rows do not go to scrolledOff_, so transcript() loses them; the scroll count stays.
void VirtualScreen::clear() {
    for (int i = 1; i <= kScreenLines; ++i) cells_[i] = std::string(kScreenWidth, ' ');
    line_ = 1;
    column_ = 1;
}

void VirtualScreen::moveCursor(int line, int column) {
    if (line < 1) line = 1;
    if (line > kScreenLines) line = kScreenLines;
    if (column < 1) column = 1;
    if (column > kScreenWidth) column = kScreenWidth;
    line_ = line;
    column_ = column;
}

int VirtualScreen::readKey() {
    if (keys_.empty()) throw EndOfInput{};
    int key = keys_.front();
    keys_.pop_front();
    return key;
}

void VirtualScreen::type(std::string_view text) {
    // Unsigned, so that bytes 128 to 255 do not become negative key codes.
    for (unsigned char c : text) keys_.push_back(c);
}

std::string VirtualScreen::row(int line) const { return trimmed(cells_[line]); }

std::string VirtualScreen::text() const {
    // A blank screen brings this down to 0 and gives an empty string.
    int last = kScreenLines;
    while (last > 0 && row(last).empty()) --last;
    std::string out;
    for (int i = 1; i <= last; ++i) out += row(i) + "\n";
    return out;
}

std::string VirtualScreen::transcript() const {
    std::string out;
    for (const auto& s : scrolledOff_) out += s + "\n";
    return out + text();
}
