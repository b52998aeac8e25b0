// The text of the command's messages: bytes from the input shown so that a
// terminal cannot take them as controls, and CLI11's parse errors in the
// words' own order.
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

// Control bytes (and bytes that are not UTF-8, or UTF-8 C1 controls) as \xNN.
std::string printableText(std::string_view text);

// CLI11's message, but "not expected" lists the words in the order typed.
std::string parseErrorText(const CLI::ParseError& error, CLI::App& app);
