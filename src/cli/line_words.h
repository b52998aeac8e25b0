// The words of a batch line as CLI11 (2.1) splits a command line given as
// one string: blanks apart, quotes ' " ` around a word (a backslash before
// the quote keeps it), a quoted value after "--name=" taken as a word.
// CLI11's own splitting copies the rest of the line for every word, so a
// long line takes time in the square of its length; this takes linear time.
#pragma once

#include <string>
#include <vector>

// The words in line order, empty words left out, exactly as
// CLI::App::parse(std::string) reads them.
std::vector<std::string> lineWords(std::string line);
