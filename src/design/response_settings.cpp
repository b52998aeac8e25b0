// Checking the response part of a request: the losses, the stop-band
// frequency, the sweep and the Touchstone reference. The default sweep is
// two decades centred on Fc, or on the centre of a band (Fc/10 to 10 Fc),
// 201 points, log spaced.
#include "design/response_settings.h"

#include <algorithm>
#include <cmath>

#include "analysis/sweep.h"
#include "design/refusal.h"
#include "design/typed_value.h"

namespace {

constexpr int kDefaultPoints = 201;
constexpr double kMaxPoints = 100000;

double quality(const std::optional<Given<float>>& given, const char* option) {
    if (!given) return 0;
    const double q = accepted(*given);
    if (q < 0) throw OptionRefusal{std::string(option) + " must not be negative"};
    return q;
}

} // namespace

namespace {

// The default sweep of a band design: log-symmetric about f0, out to where
// the low-pass variable (f/f0 - f0/f) f0/bw reaches the point at which an
// all-pole response of the order is about 60 dB down (at least 4, so that
// the skirts show), and enough points for 60 of them inside the band.
struct BandSweep {
    double from = 0, to = 0;
    int points = kDefaultPoints;
};

BandSweep bandSweep(const ladder::Band& band, int order, std::optional<double> stopHz) {
    double reach = std::clamp(std::pow(10.0, 60.0 / (20.0 * std::max(order, 1))), 4.0, 100.0);
    const double b = band.bw / band.f0;
    // A stop-band frequency asked for is shown too, with room beyond it.
    if (stopHz && *stopHz > 0)
        reach = std::max(reach, 1.5 * std::fabs(*stopHz / band.f0 - band.f0 / *stopHz) / b);
    const double ratio = (reach * b + std::sqrt(reach * reach * b * b + 4)) / 2; // f/f0 at that variable
    BandSweep s;
    s.from = band.f0 / ratio;
    s.to = band.f0 * ratio;
    const double inside = std::log(band.f2 / band.f1) / std::log(s.to / s.from);
    if (inside > 0) s.points = static_cast<int>(std::min(kMaxPoints, std::ceil(60 / inside) + 1));
    return s;
}

} // namespace

ResponseSettings readResponseSettings(const DesignRequest& o, const ladder::Design& d, bool withSweep) {
    ResponseSettings s;
    s.losses = {quality(o.ql, "--ql"), quality(o.qc, "--qc")};
    if (o.stopHz) {
        // As the order search and the elliptic edge read it.
        s.stopHz = typedValue(accepted(*o.stopHz));
        if (*s.stopHz <= 0) throw OptionRefusal{"--stop must be above 0 Hz"};
    }
    s.figuresAsked = o.stopHz || o.ql || o.qc;

    int points = kDefaultPoints;
    if (o.points) {
        const double n = accepted(*o.points);
        if (n < 2 || n > kMaxPoints) throw OptionRefusal{"--points must be 2 to 100000"};
        points = static_cast<int>(n);
    }
    const double fc = d.summary.fc;
    const BandSweep band = d.summary.band ? bandSweep(*d.summary.band, d.summary.order, s.stopHz) : BandSweep{};
    const double from = o.fromHz ? accepted(*o.fromHz) : d.summary.band ? band.from : fc / 10;
    const double to = o.toHz ? accepted(*o.toHz) : d.summary.band ? band.to : fc * 10;
    // Enough points for the band's own detail, where the sweep is the default one.
    if (d.summary.band && !o.points && !o.fromHz && !o.toHz && !o.linearSweep) points = std::max(points, band.points);
    if (from < 0) throw OptionRefusal{"--from must not be negative"};
    if (!(from < to)) throw OptionRefusal{"--from must be below --to"};
    if (from == 0 && !o.linearSweep)
        throw OptionRefusal{"a log-spaced sweep cannot include 0 Hz: give --from above 0, or --linear"};
    if (from == 0 && !o.logAxisOutput.empty())
        throw OptionRefusal{"the " + o.logAxisOutput + " format has a log frequency axis, which cannot include 0 Hz"};
    if (withSweep) s.frequencies = analysis::sweepFrequencies(from, to, points, o.linearSweep);

    const ladder::DesignSummary& summary = d.summary;
    s.z0 = summary.rs ? *summary.rs : summary.rl ? *summary.rl : 50;
    if (o.z0) {
        s.z0 = accepted(*o.z0);
        if (s.z0 <= 0) throw OptionRefusal{"--z0 must be above 0"};
    }
    return s;
}

analysis::FigureRequest figureRequest(const ladder::Design& d, const ResponseSettings& s) {
    analysis::FigureRequest r;
    r.filter = d.summary.filter;
    r.fcHz = d.summary.band ? d.summary.band->f0 : d.summary.fc;
    r.bandwidthHz = d.summary.band ? d.summary.band->bw : 0;
    r.stopHz = s.stopHz;
    return r;
}
