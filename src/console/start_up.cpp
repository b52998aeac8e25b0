// Standard descriptors and the memory reserve.
#include "console/start_up.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Enough for the exception, the report and the screen text after it.
constexpr size_t kMemoryReserve = 64 * 1024;

// Atomic: threads of a batch may run out of memory at the same time.
std::atomic<void*> reserve = nullptr;

// Before main nothing could catch a bad_alloc: the process ends at once.
[[noreturn]] void onOutOfMemoryBeforeMain() { std::_Exit(startUpFailed("out of memory")); }

// From main on, the first failed allocation gives the reserve back and
// fails, so that the bad_alloc can be thrown and reported; later ones
// simply fail.
void onOutOfMemory() {
    std::free(reserve.exchange(nullptr));
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

// Runs before the static objects of every other unit are made (the option
// library's among them, which allocate), so that they are covered too.
__attribute__((constructor(101))) void holdMemoryReserve() {
    reserve = std::malloc(kMemoryReserve);
    if (!reserve) onOutOfMemoryBeforeMain();
    std::set_new_handler(onOutOfMemoryBeforeMain);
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
