// The text capture screen.
#include "console/text_capture.h"

#include <utility>

void TextCapture::putChar(unsigned char c) {
    if (c < 32 || c == 127) c = ' ';
    text_.push_back(static_cast<char>(c));
    // The 80th character ends its line at once, so an endLine call straight after a full line adds
    // an empty line.
    if (++column_ > kScreenWidth) endLine();
}

void TextCapture::endLine() {
    text_.push_back('\n');
    column_ = 1;
}

std::string TextCapture::take() {
    std::string taken = std::exchange(text_, {});
    column_ = 1;
    return taken;
}
