// The Monte Carlo run: trials split into one contiguous block per thread,
// each thread scattering its own copy of the ladder; the figures are kept
// per trial (as 32-bit reals, so that 10^7 trials of five figures fit in
// 200 MB) and their percentiles selected at the end.
#include "analysis/tolerance.h"

#include <algorithm>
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
float storable(double figure) {
    if (!(figure == figure)) return 0;
    return static_cast<float>(std::clamp<double>(figure, -FLT_MAX, FLT_MAX));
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

MonteCarloResult runMonteCarlo(const ladder::Ladder& nominal, const MonteCarloRequest& request) {
    const uint64_t trials = request.trials;
    const size_t figures = request.figureCount;
    const unsigned threads =
        static_cast<unsigned>(std::clamp<uint64_t>(request.threads, 1, std::max<uint64_t>(trials, 1)));
    std::vector<std::vector<float>> values(figures, std::vector<float>(trials));
    std::vector<uint64_t> passed(threads, 0);
    std::vector<std::exception_ptr> failures(threads);

    auto block = [&](unsigned t) {
        try {
            PartScatter scatter(nominal, request.tolerances);
            std::vector<double> f(figures);
            const uint64_t first = trials * t / threads, last = trials * (t + 1) / threads;
            for (uint64_t i = first; i < last; ++i) {
                request.evaluate(scatter.scatter(request.seed, i), f.data());
                for (size_t k = 0; k < figures; ++k) values[k][i] = storable(f[k]);
                if (request.meets && request.meets(f.data())) ++passed[t];
            }
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    if (threads == 1) {
        block(0);
    } else {
        // Each block's trials are the same wherever they run.
        onThreads(threads, block);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);

    // Each figure's percentiles on a thread of its own, each by selection:
    // the order statistics a sort would put there, in linear time.
    MonteCarloResult result;
    result.percentiles.resize(figures);
    auto percentilesOf = [&](size_t k) {
        std::vector<float>& v = values[k];
        double at[3] = {0, 0, 0};
        const double shares[3] = {0.01, 0.50, 0.99};
        for (int j = 0; j < 3 && !v.empty(); ++j) {
            const double h = static_cast<double>(v.size() - 1) * shares[j];
            const size_t below = static_cast<size_t>(std::floor(h));
            std::nth_element(v.begin(), v.begin() + static_cast<long>(below), v.end());
            if (below + 1 >= v.size()) {
                at[j] = v[below];
                continue;
            }
            const double a = v[below], b = *std::min_element(v.begin() + static_cast<long>(below) + 1, v.end());
            at[j] = a + (h - static_cast<double>(below)) * (b - a);
        }
        result.percentiles[k] = {at[0], at[1], at[2]};
    };
    if (threads == 1 || figures < 2) {
        for (size_t k = 0; k < figures; ++k) percentilesOf(k);
    } else {
        onThreads(static_cast<unsigned>(figures), percentilesOf);
    }
    if (request.meets) {
        uint64_t total = 0;
        for (uint64_t p : passed) total += p;
        result.yield = wilsonYield(total, trials);
    }
    return result;
}

} // namespace analysis
