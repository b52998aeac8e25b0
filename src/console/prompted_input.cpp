// Placeholder until this part is built.
#include "console/prompted_input.h"
#include <cstdlib>

void askQuestion(Console&, std::string_view, const std::vector<AnswerField>&, const AnswerCheck&) { std::abort(); }
