// Writing a whole output file or nothing. What the path names decides how:
// - a regular file (or a name that does not exist yet) gets a temporary
//   file beside it, every write, the flush to the disk and the close
//   checked, then a rename over it; on any failure the temporary file is
//   removed and the earlier file is left as it was. The new file keeps the
//   earlier one's mode and, where the user may set them, its owner and group;
//   a file the user may not write is refused ("Permission denied").
// - a symbolic link is followed: the file it names is written as above,
//   the link stays.
// - a file with several hard links is rewritten in place, so that every
//   name shows the new content: the space is reserved first, so a full
//   disk or a file-size limit still leaves the old content.
// - one of the program's own descriptors (/dev/stdout, /dev/stderr,
//   /dev/fd/N, /proc/self/fd/N) is written through that descriptor, and a
//   device, a FIFO or a socket in place.
// A signal that ends the program while the temporary file exists (SIGINT,
// SIGTERM, SIGHUP and the others whose default is to end a process) removes
// it first; SIGKILL cannot be caught and leaves it.
#pragma once

#include <string>
#include <string_view>

namespace exports {

// Returns an empty text on success, or the reason (strerror text) otherwise.
std::string writeFileAtomically(const std::string& path, std::string_view content);

} // namespace exports
