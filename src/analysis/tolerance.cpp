// The Monte Carlo run: trials handed out in chunks to the threads, each
// thread scattering its own copy of the ladder; the figures are kept per
// trial (as 32-bit reals, so that 10^7 trials of five figures fit in
// 200 MB) and their percentiles selected at the end, on the threads too.
#include "analysis/tolerance.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <cfloat>
#include <cmath>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

#include "analysis/split_mix.h"

namespace analysis {

namespace {

void collectParts(ladder::Network& n, std::vector<ladder::Network*>& parts) {
    if (n.isPart()) {
        parts.push_back(&n);
        return;
    }
    for (ladder::Network& child : n.parts) collectParts(child, parts);
}

// A figure as kept: a 32-bit real, never infinite (or NaN).
// A zero is kept as +0, which compares equal to -0 anyway.
float storable(double figure) {
    if (!(figure == figure)) return 0;
    return static_cast<float>(std::clamp<double>(figure, -FLT_MAX, FLT_MAX)) + 0.0f;
}

// task(0) to task(count - 1), each on a thread of its own where one can be
// started; those whose thread could not be started run on the calling one.
template <class Task>
void onThreads(unsigned count, Task& task) {
    std::vector<std::thread> pool;
    unsigned started = 0;
    for (; started < count; ++started) {
        try {
            pool.emplace_back(std::ref(task), started);
        } catch (const std::system_error&) {
            break;
        }
    }
    for (unsigned t = started; t < count; ++t) task(t);
    for (std::thread& th : pool) th.join();
}

} // namespace

PartScatter::PartScatter(const ladder::Ladder& nominal, const Tolerances& tolerances) : trial_(nominal) {
    std::vector<ladder::Network*> parts;
    for (ladder::Arm& arm : trial_.arms) collectParts(arm.network, parts);
    for (ladder::Network* p : parts) {
        values_.push_back(&p->value);
        nominal_.push_back(p->value);
        tolerance_.push_back(p->kind == ladder::PartKind::Inductor ? tolerances.inductor : tolerances.capacitor);
    }
}

const ladder::Ladder& PartScatter::scatter(uint64_t seed, uint64_t trial) {
    SplitMix64 stream = trialStream(seed, trial);
    for (size_t i = 0; i < values_.size(); ++i) {
        const double u = stream.uniform();
        *values_[i] = nominal_[i] * (1 + tolerance_[i] * (2 * u - 1));
    }
    return trial_;
}

double quantileOfSorted(const std::vector<float>& sorted, double p) {
    if (sorted.empty()) return 0;
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const size_t below = static_cast<size_t>(std::floor(h));
    if (below + 1 >= sorted.size()) return sorted.back();
    const double a = sorted[below], b = sorted[below + 1];
    return a + (h - static_cast<double>(below)) * (b - a);
}

Yield wilsonYield(uint64_t passed, uint64_t trials) {
    constexpr double z = 1.959963984540054;
    Yield y;
    y.passed = passed;
    y.trials = trials;
    if (trials == 0) return y;
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(passed) / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    y.share = p;
    // The interval always holds the share; rounding must not put an edge
    // (1 - 1e-16 for every trial passing) on the wrong side of it.
    y.low = passed == 0 ? 0.0 : std::clamp(centre - half, 0.0, p);
    y.high = passed == trials ? 1.0 : std::clamp(centre + half, p, 1.0);
    return y;
}

namespace {

// The order statistics of each figure by radix selection on order-keeping
// 32-bit keys: the top digit's counts are gathered while the trials run,
// the next two digits' in two more parallel passes over the keys, only
// for the keys that share the digits found so far.
constexpr int kDigits = 3;
constexpr int kShift[kDigits] = {21, 10, 0};
constexpr uint32_t kDigitMask[kDigits] = {0x7ff, 0x7ff, 0x3ff};
constexpr size_t kBuckets = 2048;
// The ranks a figure needs: the two around each of three percentiles.
constexpr size_t kMaxRanks = 6;

// Unsigned order of the keys is the order of the floats (no NaN is kept,
// and a zero is kept as +0).
uint32_t keyOf(float value) {
    const uint32_t u = std::bit_cast<uint32_t>(value);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

float valueOf(uint32_t key) { return std::bit_cast<float>((key & 0x80000000u) ? (key & 0x7fffffffu) : ~key); }

struct RankSearch {
    uint64_t rank = 0;   // among the keys that share the prefix
    uint32_t prefix = 0; // the digits found so far
};

// Finds a search's next digit in the merged counts of its prefix.
void descend(RankSearch& search, const uint32_t* counts, size_t buckets) {
    uint64_t below = 0;
    for (size_t d = 0; d < buckets; ++d) {
        if (search.rank < below + counts[d]) {
            search.rank -= below;
            search.prefix = static_cast<uint32_t>(d) | search.prefix;
            return;
        }
        below += counts[d];
    }
}

// The work of one thread of the trial phase, on a cache line of its own.
struct alignas(64) TrialWorker {
    uint64_t passed = 0;
    std::vector<uint32_t> counts; // figures x kBuckets, the top digit
    std::exception_ptr failure;
};

} // namespace

MonteCarloResult runMonteCarlo(const ladder::Ladder& nominal, const MonteCarloRequest& request) {
    const uint64_t trials = request.trials;
    const size_t figures = request.figureCount;
    const unsigned threads =
        static_cast<unsigned>(std::clamp<uint64_t>(request.threads, 1, std::max<uint64_t>(trials, 1)));
    // Left unset: each key is written once, by the thread that runs its
    // trial, which also brings its page in.
    std::vector<std::unique_ptr<uint32_t[]>> keys(figures);
    for (auto& k : keys) k.reset(new uint32_t[std::max<uint64_t>(trials, 1)]);
    std::vector<TrialWorker> workers(threads);

    // Trials are handed out in chunks as threads come for them, so that a
    // thread slowed by other work on its core holds no one up; trial i is
    // the same wherever it runs.
    const uint64_t chunk = std::clamp<uint64_t>(trials / (uint64_t{threads} * 64), 1, 256);
    alignas(64) std::atomic<uint64_t> next{0};
    std::atomic<bool> failed{false};
    auto block = [&](unsigned t) {
        TrialWorker& w = workers[t];
        try {
            w.counts.assign(figures * kBuckets, 0);
            PartScatter scatter(nominal, request.tolerances);
            MonteCarloRequest::TrialFunction trial;
            if (request.evaluatorFor) trial = request.evaluatorFor(scatter.ladder());
            std::vector<double> f(figures);
            uint64_t passed = 0;
            while (!failed.load(std::memory_order_relaxed)) {
                const uint64_t first = next.fetch_add(chunk, std::memory_order_relaxed);
                if (first >= trials) break;
                const uint64_t last = std::min(trials, first + chunk);
                for (uint64_t i = first; i < last; ++i) {
                    scatter.scatter(request.seed, i);
                    if (trial) trial(f.data());
                    else request.evaluate(scatter.ladder(), f.data());
                    for (size_t k = 0; k < figures; ++k) {
                        const uint32_t key = keyOf(storable(f[k]));
                        keys[k][i] = key;
                        ++w.counts[k * kBuckets + (key >> kShift[0])];
                    }
                    if (request.meets && request.meets(f.data())) ++passed;
                }
            }
            w.passed = passed;
        } catch (...) {
            w.failure = std::current_exception();
            failed = true;
        }
    };
    if (threads == 1) {
        block(0);
    } else {
        onThreads(threads, block);
    }
    for (const TrialWorker& w : workers)
        if (w.failure) std::rethrow_exception(w.failure);

    MonteCarloResult result;
    result.percentiles.assign(figures, {0, 0, 0});
    if (trials > 0 && figures > 0) {
        const double shares[3] = {0.01, 0.50, 0.99};
        std::vector<std::array<RankSearch, kMaxRanks>> searches(figures);
        size_t ranks = 0; // per figure, the same for all
        for (int j = 0; j < 3; ++j) {
            const size_t below = static_cast<size_t>(std::floor(static_cast<double>(trials - 1) * shares[j]));
            for (size_t k = 0; k < figures; ++k) {
                searches[k][ranks].rank = below;
                if (below + 1 < trials) searches[k][ranks + 1].rank = below + 1;
            }
            ranks += below + 1 < trials ? 2 : 1;
        }
        // The top digit from the counts of the trial phase.
        std::vector<uint32_t> merged(kBuckets);
        for (size_t k = 0; k < figures; ++k) {
            std::fill(merged.begin(), merged.end(), 0);
            for (const TrialWorker& w : workers)
                for (size_t d = 0; d < kBuckets; ++d) merged[d] += w.counts[k * kBuckets + d];
            for (size_t r = 0; r < ranks; ++r) descend(searches[k][r], merged.data(), kBuckets);
        }
        // The next digits, each in a pass over the keys on the threads.
        const unsigned passThreads = std::min(threads, 16u);
        for (int digit = 1; digit < kDigits; ++digit) {
            const size_t buckets = size_t{kDigitMask[digit]} + 1;
            const int matchShift = kShift[digit - 1], shift = kShift[digit];
            // The distinct prefixes of each figure's searches.
            std::vector<std::array<uint32_t, kMaxRanks>> targets(figures);
            std::vector<size_t> targetCount(figures, 0);
            for (size_t k = 0; k < figures; ++k) {
                for (size_t r = 0; r < ranks; ++r) {
                    const uint32_t p = searches[k][r].prefix;
                    if (std::find(targets[k].begin(), targets[k].begin() + static_cast<long>(targetCount[k]), p) ==
                        targets[k].begin() + static_cast<long>(targetCount[k]))
                        targets[k][targetCount[k]++] = p;
                }
            }
            std::vector<std::vector<uint32_t>> counts(passThreads);
            auto pass = [&](unsigned t) {
                std::vector<uint32_t>& c = counts[t];
                c.assign(figures * kMaxRanks * buckets, 0);
                const uint64_t first = trials * t / passThreads, last = trials * (t + 1) / passThreads;
                for (size_t k = 0; k < figures; ++k) {
                    const uint32_t* v = keys[k].get();
                    const uint32_t* target = targets[k].data();
                    const size_t n = targetCount[k];
                    uint32_t* fc = c.data() + k * kMaxRanks * buckets;
                    for (uint64_t i = first; i < last; ++i) {
                        const uint32_t key = v[i], top = key >> matchShift;
                        for (size_t j = 0; j < n; ++j) {
                            if (top == target[j]) {
                                ++fc[j * buckets + ((key >> shift) & kDigitMask[digit])];
                                break;
                            }
                        }
                    }
                }
            };
            if (passThreads == 1) pass(0);
            else onThreads(passThreads, pass);
            std::vector<uint32_t> sums(kMaxRanks * buckets);
            for (size_t k = 0; k < figures; ++k) {
                std::fill(sums.begin(), sums.end(), 0);
                for (const std::vector<uint32_t>& c : counts)
                    for (size_t d = 0; d < targetCount[k] * buckets; ++d) sums[d] += c[k * kMaxRanks * buckets + d];
                for (size_t r = 0; r < ranks; ++r) {
                    RankSearch& s = searches[k][r];
                    const size_t j = static_cast<size_t>(
                        std::find(targets[k].begin(), targets[k].begin() + static_cast<long>(targetCount[k]), s.prefix) -
                        targets[k].begin());
                    s.prefix <<= (matchShift - shift);
                    descend(s, sums.data() + j * buckets, buckets);
                }
            }
        }
        // The type-7 rule between the order statistics at and above (n - 1) p.
        for (size_t k = 0; k < figures; ++k) {
            size_t r = 0;
            for (int j = 0; j < 3; ++j) {
                const double h = static_cast<double>(trials - 1) * shares[j];
                const size_t below = static_cast<size_t>(std::floor(h));
                const double a = valueOf(searches[k][r].prefix);
                if (below + 1 >= trials) {
                    result.percentiles[k][j] = a;
                    r += 1;
                    continue;
                }
                const double b = valueOf(searches[k][r + 1].prefix);
                result.percentiles[k][j] = a + (h - static_cast<double>(below)) * (b - a);
                r += 2;
            }
        }
    }
    if (request.meets) {
        uint64_t total = 0;
        for (const TrialWorker& w : workers) total += w.passed;
        result.yield = wilsonYield(total, trials);
    }
    return result;
}

} // namespace analysis
