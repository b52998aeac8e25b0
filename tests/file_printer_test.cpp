// The printer device: the byte stream on a real file, opening at the first
// byte, appending, and each failure class with a real target.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/file_printer.h"
#include "console/run_time_error.h"

namespace fs = std::filesystem;

namespace {

// Drives the printer against real files, FIFOs, /dev/full and missing paths, so each expected
// message comes from what the system itself accepts or refuses. Bytes go in through send, raised
// errors come back as text through failureOf, and contents reads the result through a separate
// stream. Tests that need files declare a TempDir before the printer, so the directory is removed
// only after the printer is destroyed. Two tests reach beyond the device: one changes the process
// environment and restores it, one forks.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/lcladder-printer-XXXXXX";
        // mkdtemp replaces the X's in place, so name must be a writable array; path_ copies the
        // result before name goes out of scope.
        path_ = mkdtemp(name);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A missing file and an empty one both give "", so tests of creation ask fs::exists instead.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void send(PrinterDevice& printer, std::string_view bytes) {
    // With unsigned char, byte 0xFF goes out as 255, not as -1 where char is signed.
    for (unsigned char b : bytes) printer.putByte(b);
}

// The message of the run-time error that the action raises, or "" when it
// raises none.
template <typename Action>
std::string failureOf(Action action) {
    try {
        action();
    } catch (const RunTimeError& error) {
        return error.message;
    }
    return "";
}

} // namespace

TEST(FilePrinter, BytesPassUnchangedAndAreOnTheFileAfterFlush) {
    TempDir dir;
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    FilePrinter printer(dir.file("lpt1"));
    send(printer, all);
    printer.flush();
    EXPECT_EQ(contents(dir.file("lpt1")), all);
    send(printer, "\r\n\f");
    printer.close();
    EXPECT_EQ(contents(dir.file("lpt1")), all + "\r\n\f");
    printer.close(); // twice is harmless
}

TEST(FilePrinter, OpensAtTheFirstByteCreatesAndAppendsNeverOverwrites) {
    TempDir dir;
    std::string path = dir.file("printout");
    {
        FilePrinter unused(path);
        unused.flush();
        unused.close();
    }
    EXPECT_FALSE(fs::exists(path)) << "nothing printed, nothing opened";

    FilePrinter first(path);
    send(first, "first\r\n");
    EXPECT_TRUE(fs::exists(path)) << "opened at the first byte";
    first.close();
    {
        FilePrinter second(path); // a later run; closed by its destructor
        send(second, "second\r\n");
    }
    EXPECT_EQ(contents(path), "first\r\nsecond\r\n");
}

TEST(FilePrinter, PathComesFromTheEnvironment) {
    const char* saved = std::getenv("LCLADDER_PRINTER");
    // Copied because changing the variable may invalidate the string getenv returned; afterwards
    // saved only tells unset from set but empty.
    std::string keep = saved ? saved : "";
    unsetenv("LCLADDER_PRINTER");
    EXPECT_EQ(FilePrinter::pathFromEnvironment(), "/dev/lp0");
    setenv("LCLADDER_PRINTER", "/tmp/some-printer", 1);
    EXPECT_EQ(FilePrinter::pathFromEnvironment(), "/tmp/some-printer");
    if (saved)
        setenv("LCLADDER_PRINTER", keep.c_str(), 1);
    else
        unsetenv("LCLADDER_PRINTER");
}

TEST(FilePrinter, FailuresOfRealTargetsGiveTheirMessages) {
    TempDir dir;
    std::string fifo = dir.file("fifo-without-reader");
    // Without a reader, a non-blocking open for writing fails at once with ENXIO, while a blocking
    // one would wait.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {dir.file("missing/lpt1"), "Device unavailable"},
        {dir.path(), "Device unavailable"}, // a directory
        {dir.file("plain") + "/lpt1", "Device unavailable"},
        {fifo, "Device unavailable"},
        {"/dev/full", "Out of paper"},
        // No printer port installed: no file is made in the device directory.
        {"/dev/lcladder-no-such-port", "Device unavailable"},
    };
    // Makes "plain" a regular file before any printer opens, so the path below it fails with
    // ENOTDIR.
    std::ofstream(dir.file("plain")) << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FilePrinter printer(c.path);
        // The action spans send and flush because targets fail at different steps: /dev/full opens
        // normally and refuses only the write.
        EXPECT_EQ(failureOf([&] {
                      send(printer, "LC ladder\r\n");
                      printer.flush();
                  }),
                  c.message);
        EXPECT_EQ(failureOf([&] { printer.close(); }), "") << "a failure is raised once, not again at the close";
        EXPECT_EQ(failureOf([&] { printer.putByte('x'); }), c.message) << "nothing more is sent";
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/lcladder-no-such-port"));
}

TEST(FilePrinter, ARefusedWriteIsPermissionDenied) {
    TempDir dir;
    std::string path = dir.file("read-only");
    std::ofstream(path) << "earlier printout\n";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // mkdtemp creates the directory with mode 0700. Without search permission for others, the
    // unprivileged child would be refused at the directory and the file's own mode would go
    // untested.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // Root may write anything; the printer runs in a child that has given
    // up its privileges, and tells the message by its exit code.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        FilePrinter printer(path);
        std::string message = failureOf([&] {
            printer.putByte('x');
            printer.flush();
        });
        // _exit skips destructors, so the child does not delete the directory the parent still
        // reads.
        _exit(message == "Permission denied" ? 0 : message.empty() ? 11 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop privileges, 11: no error, 12: another message";
    EXPECT_EQ(contents(path), "earlier printout\n");
}

TEST(FilePrinter, ADeviceThatStopsTakingBytesTimesOutAfterWhatItTook) {
    TempDir dir;
    std::string fifo = dir.file("stalled");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Non-blocking, so this open does not wait for a writer and the read loop below ends once the
    // pipe is drained.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK); // opened, never read
    ASSERT_GE(reader, 0);
    FilePrinter printer(fifo, std::chrono::milliseconds(300));
    // 1 MiB exceeds the 64 KiB a Linux pipe holds by default, so the printer must stall partway.
    std::string block(1 << 20, 'p');
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf([&] {
                  send(printer, block);
                  printer.flush();
              }),
              "Device timeout");
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5));

    // What the device took before it stalled is there, unchanged.
    std::string taken;
    char buffer[65536];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) taken.append(buffer, static_cast<size_t>(n));
    // Needed because the next comparison would also hold for an empty string.
    EXPECT_GT(taken.size(), 0u);
    EXPECT_EQ(taken, std::string(taken.size(), 'p'));
    close(reader);
}

TEST(FilePrinter, ErrorNumbersMapToTheDeviceMessages) {
    struct Case {
        int error;
        // Decides the message for EIO: "Device fault" when true, "Device I/O error" when false.
        bool characterDevice;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, false, "Device unavailable"}, {ENXIO, true, "Device unavailable"},
        {ENODEV, true, "Device unavailable"},  {EACCES, false, "Permission denied"},
        {EPERM, true, "Permission denied"},    {EROFS, false, "Permission denied"},
        {ENOSPC, false, "Out of paper"},       {EAGAIN, true, "Device timeout"},
        {ETIMEDOUT, true, "Device timeout"},   {EBUSY, true, "Device timeout"},
        {EIO, true, "Device fault"},           {EIO, false, "Device I/O error"},
        {EPIPE, false, "Device I/O error"},    {EINVAL, true, "Device I/O error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printerErrorMessage(c.error, c.characterDevice), c.message) << "errno " << c.error;
}
