// Prompted input: a question with a prompt and answer fields, its line
// editor, and the splitting and converting of the accepted line.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/answer_parser.h"
#include "console/console.h"

// One answer field: its kind and the destination that receives its value.
struct AnswerField {
    FieldKind kind;
    std::variant<int16_t*, float*, std::string*> destination;
};

inline AnswerField IntegerField(int16_t& destination) { return {FieldKind::IntegerField, &destination}; }
inline AnswerField RealField(float& destination) { return {FieldKind::RealField, &destination}; }
inline AnswerField TextField(std::string& destination) { return {FieldKind::TextField, &destination}; }

// Refuses answers that read well but lie outside what the program can
// design with: returns an empty text to accept the values, or the one-line
// message to show before "Redo from start".
using AnswerCheck = std::function<std::string(const std::vector<AnswerValue>&)>;

// Writes the prompt and "? ", reads and edits an answer line, and returns
// once a line has been accepted and every destination holds its value.
// A rejected line changes no destination and the question is asked again.
void askQuestion(Console& console, std::string_view prompt, std::span<const AnswerField> fields,
                 const AnswerCheck& check = {});
void askQuestion(Console& console, std::string_view prompt, std::initializer_list<AnswerField> fields,
                 const AnswerCheck& check = {});
void askQuestion(Console& console, std::string_view prompt, const std::vector<AnswerField>& fields,
                 const AnswerCheck& check = {});
