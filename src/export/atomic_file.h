// Writing a whole output file or nothing: a temporary file beside the
// target, every write, the flush to the disk and the close checked, then a
// rename over the target. On any failure the temporary file is removed and
// an earlier file of that name is left as it was. A device or a FIFO is
// written in place.
#pragma once

#include <string>
#include <string_view>

namespace exports {

// Returns an empty text on success, or the reason (strerror text) otherwise.
std::string writeFileAtomically(const std::string& path, std::string_view content);

} // namespace exports
