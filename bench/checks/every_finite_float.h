// The loop of the exhaustive checks: every finite 32-bit pattern, both
// signs, in slices of 2^20 taken in turn by the threads, each through a
// comparison that names what differs; prints the count of patterns
// compared and of differences (and the first few), and gives the exit
// status: 1 on any difference.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// differs(value) is empty where the two ways agree, else a note for the report.
template <class Differs>
int checkEveryFiniteFloat(int argc, char** argv, Differs differs) {
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
    constexpr uint64_t kSlice = uint64_t{1} << 20;
    constexpr uint64_t kPatterns = uint64_t{1} << 32;
    std::atomic<uint64_t> next{0};
    std::atomic<uint64_t> compared{0};
    std::atomic<uint64_t> differences{0};
    std::mutex printing;
    auto work = [&] {
        for (;;) {
            const uint64_t start = next.fetch_add(kSlice);
            if (start >= kPatterns) return;
            uint64_t local = 0;
            for (uint64_t p = start; p < start + kSlice; ++p) {
                const uint32_t bits = static_cast<uint32_t>(p);
                // Infinities and NaNs: never a design's value, "Overflow" where printed.
                if ((bits & 0x7F800000u) == 0x7F800000u) continue;
                ++local;
                const std::optional<std::string> note = differs(std::bit_cast<float>(bits));
                if (!note) continue;
                if (differences.fetch_add(1) < 10) {
                    std::lock_guard<std::mutex> lock(printing);
                    std::printf("difference at bits %08X%s\n", bits, note->c_str());
                }
            }
            compared += local;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < (threads ? threads : 1); ++i) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    std::printf("%llu finite patterns compared, %llu differences\n", static_cast<unsigned long long>(compared.load()),
                static_cast<unsigned long long>(differences.load()));
    return differences.load() == 0 ? 0 : 1;
}
