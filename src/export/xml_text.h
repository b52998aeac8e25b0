// Text inside the XML of the SVG pictures.
#pragma once

#include <string>

namespace exports {

// The characters XML gives a meaning to (&, <, >, ") as their entities.
std::string xmlEscaped(const std::string& text);

} // namespace exports
