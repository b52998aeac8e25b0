// The design command's own help page and its check of the option words:
// an unknown option is named (with the nearest known spelling) before
// CLI11 complains about a missing required one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Gives the design subcommand the help page of its own: usage line, the
// options in groups, within 80 columns, and examples.
void useDesignHelp(CLI::App& design);

// The words after "design" that are no option of it, as one message in
// their order ("unknown option --fcc (did you mean --fc?)"); nothing when
// every word is an option or an option's value.
std::optional<std::string> strayDesignWords(const CLI::App& design, const std::vector<std::string>& words);

// The edit distance of two words (insertions, deletions, substitutions and
// swaps of neighbours), for the "did you mean" hint.
int spellingDistance(const std::string& a, const std::string& b);
