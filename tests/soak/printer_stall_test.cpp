// A printer that stops taking bytes: a FIFO whose reader opened it and then
// reads nothing. The program must not wait for ever: it reports "Device
// timeout" after its bounded wait, exits with status 0, and every byte it
// sent before is in the FIFO. Half a minute or more, so it runs with the soak.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "binary_run.h"

namespace {

namespace fs = std::filesystem;

TEST(PrinterStall, AReaderThatStopsReadingEndsInDeviceTimeout) {
    const fs::path dir = fs::temp_directory_path() / ("lcladder-stall-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // Enough printing to fill the pipe (64 KiB) several times over.
    std::string script;
    for (int i = 0; i < 400; ++i) script += "2,12,0.25\n1\n50,75\n2\n\n2.5E5\n\n\n";
    script += "0,0,0\n";

    const fs::path good = dir / "good.prn";
    ASSERT_EQ(binary::run(LCLADDER_BINARY, script, good.string()).status, 0);
    std::ifstream in(good, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string full = s.str();
    ASSERT_GT(full.size(), 200000u);

    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    binary::Result r = binary::run(LCLADDER_BINARY, script, fifo.string(), {}, 180);

    std::string received;
    char buffer[65536];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
    close(reader);
    fs::remove_all(dir);

    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(
        r.output, std::regex("\nDevice timeout in module LCLADDER at address [0-9A-F]{4}:[0-9A-F]{4}\n$")))
        << r.output.substr(r.output.size() > 400 ? r.output.size() - 400 : 0);
    EXPECT_LT(r.seconds, 120.0) << "the wait for the stalled printer is not bounded";
    EXPECT_GT(received.size(), 0u);
    EXPECT_EQ(received, full.substr(0, received.size())) << "the FIFO holds other bytes than those sent";
    std::cout << "stalled printer: reported after " << r.seconds << " s, " << received.size() << " bytes delivered\n";
}

} // namespace
