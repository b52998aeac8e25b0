// The prototype block and the ladder variant blocks on the screen, and the
// element listing and blocks that the printed report reuses unchanged. The
// prototype block and the element listing are rendered into a text block
// and kept with the values they were rendered from: the printed copy that
// follows the screen's is the same text, sent again rather than rendered again.
#include "report/screen_report.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "console/checked_math.h"
#include "console/output.h"
#include "console/text_block.h"
#include "ladder/variant_layout.h"
#include "report/report_blocks.h"

namespace {

// Anything but a singly terminated design is listed as doubly terminated.
bool isSingly(const DesignRecord& r) { return r.termination == Singly; }

// The values a block is rendered from, as bytes, to tell whether a kept
// block is the one asked for. The storage is kept and only grows, and each
// value is copied in place: this runs for every block shown.
class BlockInputs {
public:
    void clear() { size_ = 0; }
    template <typename T> void add(const T& value) {
        static_assert(std::is_arithmetic_v<T>);
        put(&value, sizeof value);
    }
    void add(const std::string& text) {
        add(text.size());
        put(text.data(), text.size());
    }
    std::string_view bytes() const { return std::string_view(data_.data(), size_); }

private:
    // Inlined, so that the copy of a value of fixed size is a plain store.
    [[gnu::always_inline]] void put(const void* bytes, size_t count) {
        if (size_ + count > data_.size()) data_.resize(std::max(2 * data_.size(), size_ + count + 256));
        std::memcpy(data_.data() + size_, bytes, count);
        size_ += count;
    }

    std::string data_;
    size_t size_ = 0;
};

// A block with the inputs it came from, and the record fields the
// rendering left behind, which sending it again sets as rendering would.
struct KeptBlock {
    bool valid = false;
    std::string inputs;
    TextBlock block;
    int16_t listColumn = 0;
    int16_t elementKind = 0;

    bool fits(std::string_view wanted, OutputChannel channel, int column) const {
        return valid && block.startColumn() == column && (block.channel() == channel || block.plain()) &&
               inputs == wanted;
    }
};

// Renders into kept unless it already holds the block for these inputs,
// then sends it. A rendering that fails part way sends what it rendered
// before the failure goes on, as writing it piece by piece would have.
template <typename Render>
bool sendKeptBlock(Console& console, OutputChannel channel, KeptBlock& kept, const BlockInputs& inputs,
                   Render render) {
    const int column = currentColumn(console, channel);
    const bool reused = kept.fits(inputs.bytes(), channel, column);
    if (!reused) {
        kept.valid = false;
        kept.block.start(channel, column);
        try {
            render(kept.block);
        } catch (...) {
            sendBlock(console, channel, kept.block);
            throw;
        }
        kept.inputs = inputs.bytes();
        kept.valid = true;
    }
    sendBlock(console, channel, kept.block);
    return reused;
}

// One of each per thread: the block last shown is the one its printed copy asks for.
thread_local KeptBlock keptPrototype;
thread_local KeptBlock keptListing;
thread_local BlockInputs inputs;

void renderPrototypeBlock(const DesignRecord& r, TextBlock& block) {
    if (isSingly(r)) {
        writeText(block, r.singlyRatioText);
        endLine(block);
    } else {
        writePattern(block, r.ratioPattern, {r.resistanceRatio});
        // The reciprocal is the alternative load for a source of 1 ohm.
        if (r.resistanceRatio > 1) {
            const float inverse = storeReal(checkedDivide(1, r.resistanceRatio));
            writePattern(block, r.inverseRatioPattern, {inverse});
        }
        endLine(block);
        writePattern(block, r.lossPattern, {r.insertionLoss});
        endLine(block);
    }
    writeText(block, r.protoHeadingText);
    endLine(block);
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) {
        writePattern(block, r.protoValuePattern, {r.protoValue[k]});
        if (k % 5 == 0) endLine(block);
    }
    endLine(block);
}

void renderElementListing(DesignRecord& r, TextBlock& block, int16_t variant) {
    // Three entries a line at columns 1, 21 and 41.
    r.listColumn = 1;
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) {
        r.elementKind = elementKindAt(r, r.tableColumn, k);
        moveToColumn(block, r.listColumn);
        writePattern(block, r.elementPattern,
                     {std::string_view(r.elementLetter[r.elementKind]), static_cast<int16_t>(k),
                      r.ladderValue[variant][k]});
        r.listColumn = static_cast<int16_t>(r.listColumn + 20);
        if (r.listColumn > 41) {
            r.listColumn = 1;
            endLine(block);
        }
    }
    if (r.listColumn > 1) endLine(block);
}

} // namespace

void writePrototypeBlock(DesignRecord& r, Console& console, OutputChannel channel) {
    inputs.clear();
    inputs.add(isSingly(r));
    inputs.add(r.N);
    inputs.add(r.resistanceRatio);
    inputs.add(r.insertionLoss);
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) inputs.add(r.protoValue[k]);
    for (const std::string* text : {&r.singlyRatioText, &r.ratioPattern, &r.inverseRatioPattern, &r.lossPattern,
                                    &r.protoHeadingText, &r.protoValuePattern})
        inputs.add(*text);
    sendKeptBlock(console, channel, keptPrototype, inputs,
                  [&r](TextBlock& block) { renderPrototypeBlock(r, block); });
}

void writeVariantHeading(DesignRecord& r, Console& console, OutputChannel channel) {
    // Rendered first and sent in one piece; a failure sends what came before it.
    thread_local TextBlock block;
    block.start(channel, currentColumn(console, channel));
    try {
        if (isSingly(r)) {
            writePattern(block, r.singlyHeading[r.headingIndex], {numberText(r.RS)});
        } else {
            writeText(block, "RS=");
            writeNumber(block, r.RS);
            moveToColumn(block, 21);
            writeText(block, "RL=");
            writeNumber(block, r.RL);
        }
    } catch (...) {
        sendBlock(console, channel, block);
        throw;
    }
    sendBlock(console, channel, block);
}

void showPrototypeReport(DesignRecord& r, Console& console) {
    writePrototypeBlock(r, console, OutputChannel::Screen);
}

void showVariantReport(DesignRecord& r, Console& console, int16_t variant) {
    endLine(console, OutputChannel::Screen); // a blank line after the preceding question
    writeVariantHeading(r, console, OutputChannel::Screen);
    endLine(console, OutputChannel::Screen);
    writeElementListing(r, console, OutputChannel::Screen, variant);
}

void writeElementListing(DesignRecord& r, Console& console, OutputChannel channel, int16_t variant) {
    // The kinds follow from the termination and the first kind of this
    // variant's table column.
    const int16_t firstKind = r.firstElementTable[isSingly(r) ? Singly : Doubly][r.tableColumn];
    inputs.clear();
    inputs.add(isSingly(r));
    inputs.add(firstKind);
    inputs.add(r.N);
    inputs.add(variant);
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) inputs.add(r.ladderValue[variant][k]);
    for (const std::string& letter : r.elementLetter) inputs.add(letter);
    inputs.add(r.elementPattern);
    const bool reused = sendKeptBlock(console, channel, keptListing, inputs, [&](TextBlock& block) {
        renderElementListing(r, block, variant);
        keptListing.listColumn = r.listColumn;
        keptListing.elementKind = r.elementKind;
    });
    if (reused) {
        r.listColumn = keptListing.listColumn;
        r.elementKind = keptListing.elementKind;
    }
}
