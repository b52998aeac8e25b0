// Standard descriptors and the memory reserve.
#include "console/start_up.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Enough for the exception, the report and the screen text after it.
constexpr size_t kMemoryReserve = 64 * 1024;

void* reserve = nullptr;

// The first failed allocation gives the reserve back and fails, so that the
// bad_alloc can be thrown and reported; later ones simply fail.
void onOutOfMemory() {
    std::free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

} // namespace

void prepareProcess() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (isOpen(fd)) continue;
        // The lowest free descriptor: this one, as those below it are open.
        if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
            std::_Exit(startUpFailed("cannot open /dev/null"));
    }
    reserve = std::malloc(kMemoryReserve);
    if (!reserve) std::_Exit(startUpFailed("out of memory"));
    std::set_new_handler(onOutOfMemory);
}

int startUpFailed(const char* reason) {
    // Nothing here allocates: this runs when memory has run out.
    const char* parts[] = {"lcladder: ", reason, "\n"};
    for (const char* part : parts) {
        ssize_t ignored = write(STDERR_FILENO, part, std::strlen(part));
        (void)ignored;
    }
    return 1;
}
