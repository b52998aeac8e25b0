// Asking a question: the prompt, the answer line edited on the screen (or
// taken key by key in line mode), the messages of a rejected line, and
// storing the values of an accepted one.
#include "console/prompted_input.h"

#include "console/answer_parser.h"
#include "console/line_editor.h"
#include "console/run_time_error.h"

namespace {

void writeRaw(Terminal& screen, std::string_view text) {
    screen.putText(text);
}

// The prompt and "? " in one piece, as one after the other would be written.
void writeQuestionMark(Terminal& screen, std::string_view prompt) {
    char text[128];
    if (prompt.size() + 2 > sizeof text) {
        writeRaw(screen, prompt);
        writeRaw(screen, "? ");
        return;
    }
    prompt.copy(text, prompt.size());
    text[prompt.size()] = '?';
    text[prompt.size() + 1] = ' ';
    writeRaw(screen, std::string_view(text, prompt.size() + 2));
}

void writeLine(Terminal& screen, std::string_view text) {
    writeRaw(screen, text);
    screen.endLine();
}

// The answer as it stands on a full screen. The line starts where the
// prompt left the cursor and wraps at column 80; the start is remembered
// with the scroll count of that moment, so that each character's cell can
// still be found after the text area has scrolled up under it.
class AnswerView {
public:
    explicit AnswerView(Terminal& screen)
        : screen_(screen), startLine_(screen.line()), startColumn_(screen.column()),
          startScrolls_(screen.scrollCount()) {}

    // Puts the cursor on the cell of line position `index`. A cell below
    // line 24 is reached by ending line 24, which scrolls. False when the
    // cell has gone off the top of the screen.
    bool moveTo(size_t index) {
        const long offset = startColumn_ - 1 + static_cast<long>(index);
        const int column = static_cast<int>(offset % kScreenWidth) + 1;
        // A line of 255 characters spans at most 5 rows, so a few scrolls
        // always do; the bound only keeps a terminal that does not count
        // its scrolling from holding the editor here.
        for (int scrolls = 0; scrolls <= kScreenLines; ++scrolls) {
            const long line = startLine_ + offset / kScreenWidth - (screen_.scrollCount() - startScrolls_);
            if (line < 1) return false;
            if (line <= kScreenLines) {
                screen_.moveCursor(static_cast<int>(line), column);
                return true;
            }
            screen_.moveCursor(kScreenLines, 1);
            screen_.endLine();
        }
        return false;
    }

    // Draws the positions where the new text differs from the one shown,
    // blanking those past the end of a shortened line.
    void redraw(const std::string& text) {
        size_t first = 0;
        while (first < text.size() && first < shown_.size() && text[first] == shown_[first]) ++first;
        const size_t end = text.size() > shown_.size() ? text.size() : shown_.size();
        for (size_t i = first; i < end; ++i) {
            if (!moveTo(i)) continue;
            screen_.putChar(i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
        }
        shown_ = text;
    }

private:
    Terminal& screen_;
    int startLine_;
    int startColumn_;
    long startScrolls_;
    std::string shown_;
};

// Reads one answer line, starting empty in overwrite mode, and returns it
// once Enter accepts it; the cursor then stands at column 1 of the next line.
//
// Line ends in line mode: endLine is called after every accepted line. When
// the line-mode terminal does not echo answers (its input is a terminal,
// which showed the typing and moved to a new line on Enter itself), it
// swallows exactly that one endLine; when it echoes, the text is written
// here first and the endLine ends its line.
std::string readAnswerLine(Console& console) {
    Terminal& screen = console.screen;
    const bool drawing = screen.drawsEdits();
    AnswerView view(screen);
    LineEditor editor;

    // Everything sent so far is to be on the printer while the program waits
    // for the user; the screen shows its output itself before readKey waits.
    console.printer.flush();
    if (!drawing && screen.takePlainLine(editor.text, kAnswerLineLimit)) {
        // The same as its keys one by one: each appended, then Enter.
        if (screen.echoesAnswers()) writeRaw(screen, editor.text);
        screen.endLine();
        return editor.text;
    }
    for (;;) {
        const KeyOutcome outcome = applyKey(editor, screen.readKey());
        if (outcome.bell) screen.bell();
        if (drawing) {
            view.redraw(editor.text);
            view.moveTo(editor.cursor);
        }
        if (outcome.breakRun) {
            // The break report is written just after the typed text.
            if (!drawing && screen.echoesAnswers()) writeRaw(screen, editor.text);
            breakRun();
        }
        if (outcome.accepted) {
            if (!drawing && screen.echoesAnswers()) writeRaw(screen, editor.text);
            if (drawing) view.moveTo(editor.text.size());
            screen.endLine();
            return editor.text;
        }
    }
}

void store(std::span<const AnswerField> fields, const std::vector<AnswerValue>& values) {
    for (size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i].kind) {
        case FieldKind::IntegerField: *std::get<int16_t*>(fields[i].destination) = std::get<int16_t>(values[i]); break;
        case FieldKind::RealField: *std::get<float*>(fields[i].destination) = std::get<float>(values[i]); break;
        case FieldKind::TextField:
            *std::get<std::string*>(fields[i].destination) = std::get<std::string>(values[i]);
            break;
        }
    }
}

} // namespace

void askQuestion(Console& console, std::string_view prompt, std::span<const AnswerField> fields,
                 const AnswerCheck& check) {
    // Kept from question to question, so that asking takes no allocation
    // once they have grown. A check never asks a question of its own.
    thread_local std::vector<FieldKind> kinds;
    thread_local std::vector<AnswerValue> values;
    kinds.clear();
    for (const AnswerField& field : fields) kinds.push_back(field.kind);
    Terminal& screen = console.screen;
    for (;;) {
        // The prompt goes where the cursor stands, whether or not it fits.
        writeQuestionMark(screen, prompt);
        const std::string line = readAnswerLine(console);

        const AnswerFailure failure = parseAnswerInto(line, kinds, values);
        std::string message(failureMessage(failure));
        if (failure == AnswerFailure::None) {
            if (check) message = check(values);
            if (message.empty()) {
                store(fields, values);
                return;
            }
        }
        // An empty line after the rejected answer, the reason if there is
        // one, and the question again below.
        screen.endLine();
        if (!message.empty()) writeLine(screen, message);
        writeLine(screen, "Redo from start");
    }
}

void askQuestion(Console& console, std::string_view prompt, std::initializer_list<AnswerField> fields,
                 const AnswerCheck& check) {
    askQuestion(console, prompt, std::span<const AnswerField>(fields.begin(), fields.size()), check);
}

void askQuestion(Console& console, std::string_view prompt, const std::vector<AnswerField>& fields,
                 const AnswerCheck& check) {
    askQuestion(console, prompt, std::span<const AnswerField>(fields), check);
}
