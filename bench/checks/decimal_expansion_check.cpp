// The exhaustive check of the decimal expansion: every finite 32-bit
// pattern, both signs, through the program's expansion and through the
// first, big-integer one; prints the count of patterns compared and of
// differences (and the first few), and exits 1 on any difference.
//   decimal_expansion_check [THREADS]
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "console/number_form.h"
#include "reference_decimal_digits.h"

namespace {

bool same(const DecimalDigits& a, const DecimalDigits& b) {
    return a.negative == b.negative && a.count == b.count && a.pointPos == b.pointPos &&
           std::memcmp(a.digit, b.digit, static_cast<size_t>(a.count)) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
    // Work in slices of 2^20 patterns, taken in turn by the threads.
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
                if ((bits & 0x7F800000u) == 0x7F800000u) continue; // infinities and NaNs: "Overflow" in both
                const float value = std::bit_cast<float>(bits);
                ++local;
                if (same(decimalDigits(value), reference::decimalDigits(value))) continue;
                if (differences.fetch_add(1) < 10) {
                    std::lock_guard<std::mutex> lock(printing);
                    std::printf("difference at bits %08X\n", bits);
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
