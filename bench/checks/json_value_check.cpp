// The exhaustive check of the json value of 32-bit numbers: every finite
// pattern, both signs, through exports::jsonValue and through the long way
// (the shortest text read back with strtod), compared bit for bit; prints
// the count of patterns compared and of differences (and the first few),
// and exits 1 on any difference.
//   json_value_check [THREADS]
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "export/number_text.h"

int main(int argc, char** argv) {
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
                if ((bits & 0x7F800000u) == 0x7F800000u) continue; // never a design's value
                const float value = std::bit_cast<float>(bits);
                ++local;
                char text[64];
                *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general).ptr = '\0';
                const double longWay = std::strtod(text, nullptr);
                const double got = exports::jsonValue(value, ladder::Precision::Single);
                if (std::memcmp(&got, &longWay, sizeof got) == 0) continue;
                if (differences.fetch_add(1) < 10) {
                    std::lock_guard<std::mutex> lock(printing);
                    std::printf("difference at bits %08X (%s)\n", bits, text);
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
