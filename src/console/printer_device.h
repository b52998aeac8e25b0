// The printer device that stands for LPT1: raw bytes out, nothing in.
#pragma once

#include <string>
#include <string_view>

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // Takes one byte unchanged. May buffer; raises the device's run-time
    // error when the device cannot be opened or written.
    virtual void putByte(unsigned char byte) = 0;
    // The bytes in order, as putByte would take them one by one.
    virtual void putBytes(std::string_view bytes) {
        for (unsigned char b : bytes) putByte(b);
    }
    // Puts everything taken so far on the device.
    virtual void flush() = 0;
    // Flushes and closes; harmless when nothing was ever sent or when called twice.
    virtual void close() = 0;
};

// A printer that keeps the bytes in memory, for tests and benchmarks.
class MemoryPrinter : public PrinterDevice {
public:
    void putByte(unsigned char byte) override { bytes_.push_back(static_cast<char>(byte)); }
    void putBytes(std::string_view bytes) override { bytes_.append(bytes); }
    void flush() override {}
    void close() override {}
    const std::string& bytes() const { return bytes_; }
    void clearBytes() { bytes_.clear(); }

private:
    std::string bytes_;
};
