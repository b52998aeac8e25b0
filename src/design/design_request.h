// A design as asked for: the filter, its response, ends, frequencies,
// standard values, tolerances and sweep, as numbers in SI units (ohms,
// hertz, decibels; tolerances in percent), words as enums, and every part
// that may be left out optional. Nothing in it is tied to a command line or
// a file format: the command line and a batch line read their text into it,
// a program fills it directly, and the design service checks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/standard_values.h"
#include "ladder/coupled_resonators.h"
#include "ladder/design.h"
#include "synthesis/response_request.h"

// A value given to the design. A front end that reads text stores the
// refusal of a text it could not read instead of the value; the service
// reports it when its checks reach that value, so that the first refusal of
// a request is the same whatever reads it.
template <typename T>
struct Given {
    T value{};
    std::string refusal; // not empty: the text could not be read

    Given() = default;
    Given(T v) : value(v) {}
    static Given refused(std::string why) {
        Given g;
        g.refusal = std::move(why);
        return g;
    }
    bool operator==(const Given&) const = default;
};

struct DesignRequest {
    ladder::FilterKind filter = ladder::FilterKind::LowPass;

    // The order; automatic: the smallest that meets the attenuation at the
    // stop frequency.
    bool automaticOrder = false;
    Given<int> order{3};
    // Whether the order as the calculator's own answer reader reads it lies
    // within its closed forms (1 to 12), which decides whether Butterworth and
    // Chebyshev designs take the calculator's arithmetic. Unset: the order
    // decides.
    std::optional<bool> closedFormOrder;

    // Absent: Chebyshev with a ripple above 0, else Butterworth.
    std::optional<synthesis::Response> response;
    std::optional<Given<float>> rippleDb;
    std::optional<Given<float>> attenuationDb; // stop-band attenuation (elliptic, inverse Chebyshev, automatic order)
    synthesis::Edge edge = synthesis::Edge::Ripple;

    // The ends: both a doubly terminated ladder, one a singly terminated one.
    std::optional<Given<float>> rs, rl;

    // A low- or high-pass: its cut-off. A band: its edges, or its centre and width.
    std::optional<Given<float>> fc;
    std::optional<Given<float>> f1, f2, f0, bw;

    // The response's figures and sweep: lossy parts (quality factors, 0 or
    // absent lossless), a stop-band frequency, the sweep and the Touchstone
    // reference.
    std::optional<Given<float>> ql, qc, stopHz;
    std::optional<Given<float>> fromHz, toHz;
    std::optional<Given<float>> points;
    bool linearSweep = false;
    std::optional<Given<float>> z0;
    // The output the sweep is drawn on, when its frequency axis is
    // logarithmic (and so cannot start at 0 Hz): its name for the refusal.
    std::string logAxisOutput;

    // Standard values and tolerances.
    struct Parts {
        std::optional<Given<analysis::Series>> series, seriesL, seriesC;
        bool retune = false;
        std::optional<Given<float>> tolerance, toleranceL, toleranceC; // percent
        std::optional<Given<float>> trials;
        std::optional<Given<uint64_t>> seed;
        std::optional<Given<float>> threads;
        std::optional<Given<float>> maxRippleDb, minAttenuationDb, maxLossAtFcDb, minReturnLossDb;
        bool operator==(const Parts&) const = default;
    } parts;

    // A band-pass as coupled resonators: the form (absent: the part-by-part
    // transformation), one resonator value, and whether the couplings and
    // tunings are optimised on the response.
    std::optional<Given<ladder::Topology>> topology;
    std::optional<Given<double>> resonatorL, resonatorC;
    bool refine = false;

    // The variant the single-ladder outputs (test bench, Touchstone,
    // schematics) describe: 1 or 2.
    int variant = 1;

    bool operator==(const DesignRequest&) const = default;
};

// The word of a response as the refusals name it ("inverse-chebyshev").
const char* responseWord(synthesis::Response response);
