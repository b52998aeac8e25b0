// The kinds of answer field and their values, and the splitting of an
// accepted answer line into its fields and converting each to the kind of
// its destination: a pure function of the line and the field kinds, giving
// either every value or the one failure that rejects the line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class FieldKind { IntegerField, RealField, TextField };

// The values of an answer line that has been read, in field order, before
// they are stored.
using AnswerValue = std::variant<int16_t, float, std::string>;

enum class AnswerFailure {
    None,
    RedoFromStart, // wrong number of fields, missing comma, text left over
    Overflow,      // beyond the 16-bit integer or the 32-bit real range
    TypeMismatch,  // a "%" or "&" suffix on a number that does not satisfy it
};

struct ParsedAnswer {
    AnswerFailure failure = AnswerFailure::None;
    std::vector<AnswerValue> values; // one per field when failure is None, else empty
};

// Reads the line field by field. Integers round halves to the even
// neighbour; a real beyond the 32-bit range fails with Overflow, so an
// infinity never reaches a destination.
ParsedAnswer parseAnswer(std::string_view line, const std::vector<FieldKind>& kinds);
// The same into a vector that is emptied first and keeps its storage, so
// that a question asked again and again takes no allocation; values is
// empty again when the line fails.
AnswerFailure parseAnswerInto(std::string_view line, std::span<const FieldKind> kinds,
                              std::vector<AnswerValue>& values);

// "Overflow" or "Type mismatch"; empty for the failures that show only
// "Redo from start".
std::string_view failureMessage(AnswerFailure failure);
