// Parsing a field pattern and rendering texts and numbers into its fields.
#include "console/field_pattern.h"

#include <array>

#include "console/run_time_error.h"

namespace {

int countRun(std::string_view text, size_t from, char c) {
    size_t end = from;
    while (end < text.size() && text[end] == c) ++end;
    return static_cast<int>(end - from);
}

void appendLiteral(std::vector<PatternElement>& elements, std::string_view pattern, size_t at) {
    if (!elements.empty() && elements.back().kind == PatternElement::Kind::Literal) {
        std::string_view& run = elements.back().literal;
        run = std::string_view(run.data(), run.size() + 1);
        return;
    }
    PatternElement literal;
    literal.literal = pattern.substr(at, 1);
    elements.push_back(literal);
}

// The text of one numeric field, built in place: a field has at most 24
// positions, so with its sign, "%", point and exponent it stays far below
// the capacity; anything past it is dropped rather than written outside.
class FieldText {
public:
    FieldText& operator+=(char c) {
        if (size_ < kCapacity) data_[size_++] = c;
        return *this;
    }
    // count copies of c, as count times += would add them.
    void fill(char c, int count) {
        for (; count > 0 && size_ < kCapacity; --count) data_[size_++] = c;
    }
    // The digits of value at positions from to from + count - 1, as value.at
    // gives them one by one: '0' outside the digits held.
    void digits(const DecimalDigits& value, int from, int count) {
        const int end = from + count;
        for (; from < 0 && from < end && size_ < kCapacity; ++from) data_[size_++] = '0';
        for (; from < end && from < value.count && size_ < kCapacity; ++from) data_[size_++] = value.digit[from];
        for (; from < end && size_ < kCapacity; ++from) data_[size_++] = '0';
    }
    std::string_view view() const { return std::string_view(data_, size_); }

private:
    static constexpr size_t kCapacity = 64;
    char data_[kCapacity];
    size_t size_ = 0;
};

void appendFill(FieldText& out, int count) { out.fill(' ', count); }

// The filling and sign before the digits. When no digit comes before the
// point and there is room, a "0" stands there, after the sign ("-0.0000").
void appendFillAndSign(FieldText& out, int fill, bool negative, bool noDigitBeforePoint) {
    const bool leadingZero = noDigitBeforePoint && fill >= 1;
    appendFill(out, leadingZero ? fill - 1 : fill);
    if (negative) out += '-';
    if (leadingZero) out += '0';
}

// Exponent form with the field's positions. Returns false when not even the
// sign finds room before the point (then the text is wider than the field).
bool appendExponentForm(FieldText& out, const NumericField& field, DecimalDigits value) {
    // One position before the point is kept for the sign.
    int mantissaDigits = field.before > 1 ? field.before - 1 : 0;
    if (mantissaDigits + field.after == 0) mantissaDigits = 1;
    roundToDigits(value, mantissaDigits + field.after);
    const bool negative = value.negative;
    const int exponent = value.isZero() ? 0 : value.pointPos - mantissaDigits;

    const int fill = field.before - mantissaDigits - (negative ? 1 : 0);
    appendFillAndSign(out, fill, negative, mantissaDigits == 0);
    out.digits(value, 0, mantissaDigits);
    if (field.point) {
        out += '.';
        out.digits(value, mantissaDigits, field.after);
    }
    // A 32-bit real's exponent never needs a third digit.
    const int magnitude = exponent < 0 ? -exponent : exponent;
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
    return fill >= 0;
}

void appendFixedForm(FieldText& out, const NumericField& field, const DecimalDigits& original) {
    DecimalDigits value = original;
    roundToDigits(value, value.pointPos + field.after);
    // The sign is that of the value before rounding: -0.00001 shows "-0.0000".
    const bool negative = original.negative;
    const int integerDigits = !value.isZero() && value.pointPos > 0 ? value.pointPos : 0;
    // Without decimals a value below 1 still shows its "0", so that a
    // negative one is "-0" (or "%-0") and never a bare sign.
    const bool zeroDigit = integerDigits == 0 && field.after == 0;
    const int needed = (zeroDigit ? 1 : integerDigits) + (negative ? 1 : 0);

    if (needed - field.before > 4) {
        out += '%';
        appendExponentForm(out, field, original);
        return;
    }
    if (needed > field.before) {
        out += '%';
        if (negative) out += '-';
    } else {
        appendFillAndSign(out, field.before - needed, negative, integerDigits == 0 && !zeroDigit);
    }
    if (zeroDigit) out += '0';
    out.digits(value, 0, integerDigits);
    if (field.point) {
        out += '.';
        out.digits(value, value.pointPos, field.after);
    }
}

} // namespace

std::vector<PatternElement> parseFieldPattern(std::string_view pattern) {
    std::vector<PatternElement> elements;
    bool anyField = false;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const bool pointFirst = c == '.' && i + 1 < pattern.size() && pattern[i + 1] == '#';
        if (c == '#' || pointFirst) {
            NumericField field;
            field.before = countRun(pattern, i, '#');
            i += static_cast<size_t>(field.before);
            if (i < pattern.size() && pattern[i] == '.') {
                field.point = true;
                field.after = countRun(pattern, i + 1, '#');
                i += 1 + static_cast<size_t>(field.after);
            }
            if (countRun(pattern, i, '^') >= 4) {
                field.exponent = true;
                i += 4;
            }
            if (field.before + (field.point ? 1 : 0) + field.after > kMaxNumericPositions)
                raiseRunTimeError("Illegal function call");
            PatternElement element;
            element.kind = PatternElement::Kind::Numeric;
            element.numeric = field;
            elements.push_back(element);
            anyField = true;
            continue;
        }
        int textWidth = 0;
        if (c == '!') {
            textWidth = 1;
        } else if (c == '\\') {
            const int blanks = countRun(pattern, i + 1, ' ');
            const size_t close = i + 1 + static_cast<size_t>(blanks);
            if (close < pattern.size() && pattern[close] == '\\') textWidth = blanks + 2;
        }
        if (textWidth > 0) {
            PatternElement element;
            element.kind = PatternElement::Kind::Text;
            element.width = textWidth;
            elements.push_back(element);
            anyField = true;
            i += static_cast<size_t>(textWidth);
            continue;
        }
        appendLiteral(elements, pattern, i);
        ++i;
    }
    if (!anyField) raiseRunTimeError("Illegal function call");
    return elements;
}

const std::vector<PatternElement>& parsedFieldPattern(std::string_view pattern) {
    struct Kept {
        std::string text;
        std::vector<PatternElement> elements; // views into text
    };
    // The program writes about ten texts; a fuzzer writes any number, and
    // then the oldest entry makes room.
    constexpr size_t kKept = 32;
    thread_local std::array<Kept, kKept> kept;
    thread_local size_t used = 0;
    thread_local size_t last = 0;
    if (last < used && kept[last].text == pattern) return kept[last].elements;
    for (size_t i = 0; i < used; ++i) {
        if (kept[i].text == pattern) {
            last = i;
            return kept[i].elements;
        }
    }
    std::vector<PatternElement> elements = parseFieldPattern(pattern);
    const size_t slot = used < kKept ? used++ : (last + 1) % kKept;
    Kept& entry = kept[slot];
    entry.text.assign(pattern);
    // The literal views move from the caller's text to the kept copy.
    for (PatternElement& element : elements) {
        if (element.kind == PatternElement::Kind::Literal)
            element.literal = std::string_view(entry.text.data() + (element.literal.data() - pattern.data()),
                                               element.literal.size());
    }
    entry.elements = std::move(elements);
    last = slot;
    return entry.elements;
}

void renderTextField(std::string& out, int width, std::string_view text) {
    const size_t shown = text.size() < static_cast<size_t>(width) ? text.size() : static_cast<size_t>(width);
    out.append(text.substr(0, shown));
    out.append(static_cast<size_t>(width) - shown, ' ');
}

void renderNumericField(std::string& out, const NumericField& field, const DecimalDigits& value) {
    FieldText text;
    if (!field.exponent) {
        appendFixedForm(text, field, value);
    } else if (!appendExponentForm(text, field, value)) {
        out += '%';
    }
    out.append(text.view());
}

bool renderPattern(std::string& out, const std::vector<PatternElement>& pattern,
                   std::span<const PatternItem> items) {
    const size_t size = pattern.size();
    size_t at = size; // the element the next item goes to; size: start over
    for (const PatternItem& item : items) {
        if (at == size) {
            // From the start: the literal text before the first field.
            at = 0;
            for (; pattern[at].kind == PatternElement::Kind::Literal; ++at) out.append(pattern[at].literal);
        }
        const PatternElement& field = pattern[at];
        if (field.kind == PatternElement::Kind::Text) {
            if (const std::string_view* view = std::get_if<std::string_view>(&item)) {
                renderTextField(out, field.width, *view);
            } else if (const std::string* text = std::get_if<std::string>(&item)) {
                renderTextField(out, field.width, *text);
            } else {
                return false;
            }
        } else if (const float* real = std::get_if<float>(&item)) {
            renderNumericField(out, field.numeric, decimalDigits(*real));
        } else if (const int16_t* integer = std::get_if<int16_t>(&item)) {
            renderNumericField(out, field.numeric, decimalDigits(*integer));
        } else {
            return false;
        }
        // The literal text after the field, up to the next field or the end.
        for (++at; at < size && pattern[at].kind == PatternElement::Kind::Literal; ++at)
            out.append(pattern[at].literal);
    }
    return true;
}
