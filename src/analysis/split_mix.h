// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number
// generators", 2014) and the uniform step drawn from it: small enough to
// state in full, so a seed gives the same numbers with every compiler and
// standard library.
#pragma once

#include <cstdint>

namespace analysis {

// The generator's output function, a bijection of 64-bit words.
constexpr uint64_t splitMixHash(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class SplitMix64 {
public:
    explicit constexpr SplitMix64(uint64_t state) : state_(state) {}
    constexpr uint64_t next() {
        state_ += 0x9e3779b97f4a7c15ULL;
        return splitMixHash(state_);
    }
    // Uniform on [0, 1): the top 53 bits over 2^53, exact in a double.
    constexpr double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    uint64_t state_;
};

// The stream of one Monte Carlo trial: its own starting state, hashed from
// the seed and the trial's number, so a trial draws the same numbers
// whichever thread runs it and however many there are.
constexpr SplitMix64 trialStream(uint64_t seed, uint64_t trial) {
    return SplitMix64(splitMixHash(seed ^ splitMixHash(trial + 0x9e3779b97f4a7c15ULL)));
}

} // namespace analysis
