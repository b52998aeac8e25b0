// The printer device on this host: a device or a file named by the
// environment variable LCLADDER_PRINTER, /dev/lp0 when it is not set.
#pragma once

#include <chrono>
#include <string>
#include <termios.h>

#include "console/printer_device.h"

class FilePrinter : public PrinterDevice {
public:
    // A device that takes no byte for this long is "Device timeout".
    static constexpr std::chrono::milliseconds kDefaultStallLimit{30000};

    explicit FilePrinter(std::string path, std::chrono::milliseconds stallLimit = kDefaultStallLimit);
    // Closes without reporting: the run's end has closed it already.
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    // LCLADDER_PRINTER, or /dev/lp0.
    static std::string pathFromEnvironment();

    // Opens the device at the first byte. A regular file is appended to and
    // created when missing (but a missing name under /dev is a missing
    // device); a terminal is set raw; bytes pass unchanged.
    void putByte(unsigned char byte) override;
    void putBytes(std::string_view bytes) override;
    // A device that takes nothing is waited for up to the stall limit; a
    // signal that ends the run ends the wait with TerminationRequest, and
    // SIGINT with the break (BreakRequest), the rest abandoned.
    void flush() override;
    void close() override;

    const std::string& path() const { return path_; }

private:
    void open();
    [[noreturn]] void fail(int error);
    void release();

    std::string path_;
    std::chrono::milliseconds stallLimit_;
    int fd_ = -1;
    bool characterDevice_ = false;
    std::string failure_; // the message once a failure was raised: nothing more is sent
    bool rawTerminal_ = false;
    struct termios savedTerminal_ {};
    std::string buffer_;
};

// The run-time message for an error number the system gave while opening or
// writing the printer device.
std::string printerErrorMessage(int error, bool characterDevice);
