// The coupled forms take over the summary, prototype and ends of the
// part-by-part band design of the same answers and replace its ladders.
#include "design/coupled_design.h"

#include <algorithm>
#include <cmath>

#include "analysis/approximation.h"
#include "analysis/coupled_refine.h"
#include "console/run_time_error.h"
#include "design/band_design.h"
#include "design/refusal.h"
#include "export/ladder_listing.h"

using namespace ladder;

namespace {

// Takes a ratio, not a percentage, and keeps four significant digits: 0.0625 becomes "6.25 %".
std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g %%", 100 * share);
    return text;
}

// The widest relative bandwidth (width / f0) at which the form realises
// the prototype with these ends; 0 if none does.
double widestBandwidth(const std::vector<double>& g, CoupledPlan plan, double rs, double rl, double failing) {
    // Writes the trial width into plan, which is this function's own copy, so the caller's plan
    // keeps the requested width.
    const auto realises = [&](double w) {
        plan.widthHz = w * plan.centreHz;
        return coupledLadder(g, plan, rs, rl).has_value();
    };
    // The search keeps lo at a width that realises and hi at one that does not. The caller must
    // therefore pass a width that has already failed; 1e-6 is also the narrowest share readBand
    // accepts.
    double lo = 1e-6, hi = failing;
    if (!realises(lo)) return 0;
    // Halves the interval on a logarithmic scale, since the widths can span several decades:
    // between 1e-6 and 0.25 the first trial is 5e-4, where an arithmetic mean would try 0.125. It
    // stops once the two ends agree to 1e-7 of hi, or after 60 trials.
    for (int i = 0; i < 60 && hi - lo > 1e-7 * hi; ++i) {
        const double mid = std::sqrt(lo * hi);
        (realises(mid) ? lo : hi) = mid;
    }
    // The end known to realise, so a ladder can be built at exactly the returned width.
    return lo;
}

// Refining a wider band starts from this relative bandwidth.
constexpr double kContinuationStart = 0.02;

// Solves f1 (f1 + bw) = f0^2 for the positive f1, so the centre stays the geometric mean at any
// width. With f0 = 100 and bw = 150, f1 = -75 + 125 = 50 and f2 = 200, and 50 * 200 = 100^2.
Band bandOfWidth(double f0, double bw) {
    const double f1 = -bw / 2 + std::sqrt(bw * bw / 4 + f0 * f0);
    return {f1, f1 + bw, f0, bw};
}

std::vector<double> partValues(const Ladder& l) {
    std::vector<double> values;
    for (const Arm& arm : l.arms)
        forEachPart(arm.network, [&](const Network& p, const std::vector<int>&) { values.push_back(p.value); });
    return values;
}

// The values in the order partValues reads them.
void setPartValues(Network& n, const std::vector<double>& values, size_t& i) {
    // The index is shared by reference through the whole recursion, so each part takes the next
    // value. The list needs one entry for each part of the ladder.
    if (n.isPart()) {
        n.value = values[i++];
        return;
    }
    for (Network& p : n.parts) setPartValues(p, values, i);
}

// One index runs on across all the arms; restarting it for an arm would give that arm the first
// arm's values.
void setPartValues(Ladder& l, const std::vector<double>& values) {
    size_t i = 0;
    for (Arm& arm : l.arms) setPartValues(arm.network, values, i);
}

// The refined ladder of the band, reached from a narrow band in steps of a
// quarter more width, each step starting where the last one ended: the
// last refinement's factors on the plain design of the new width, or,
// beyond the widest plain design, the values extrapolated (on logarithmic
// scales) from the last two steps. A band the plain form cannot realise is
// reached this way too.
std::optional<Ladder> refinedLadder(const std::vector<double>& g, const CoupledPlan& plan, double rs, double rl,
                                    double widest, const Ladder& ideal, const Band& band,
                                    const CoupledRequest& request) {
    const double share = band.bw / band.f0;
    const auto plainAt = [&](double w) {
        CoupledPlan p = plan;
        p.widthHz = w * band.f0;
        return coupledLadder(g, p, rs, rl);
    };
    // The last step takes the requested band itself, not one rebuilt from its relative width, so
    // the final refinement aims at the exact edges asked for.
    const auto refine = [&](const Ladder& start, double w) {
        const Band step = w < share ? bandOfWidth(band.f0, w * band.f0) : band;
        return analysis::refineCoupled(start, ideal, step, request.topology, fixedResonatorKind(request.resonator))
            .ladder;
    };
    // With a share of 0.3 and a widest plain form of 0.12 the start is 0.02. With a share of 0.01
    // the start is already the requested band, and the loop below does not run.
    double w = std::min({share, kContinuationStart, widest});
    std::optional<Ladder> plain = plainAt(w);
    if (!plain) return std::nullopt;
    Ladder refined = refine(*plain, w);
    std::vector<double> previous, last = partValues(refined);
    // Has no meaning until a step has been accepted; until then previous is empty, which keeps it
    // out of the extrapolation.
    double previousW = 0;
    // A step whose result misses the goals is taken again at half the
    // (logarithmic) width step, down to a step of 3 %; a step that meets
    // them lets the next one be twice as long again.
    double ratio = 1.25;
    while (w < share) {
        // The cap makes the last step land exactly on share, which ends the loop.
        const double next = std::min(share, w * ratio);
        std::optional<Ladder> nextPlain = plainAt(next);
        Ladder start = refined;
        std::vector<double> values = last;
        if (nextPlain && plain) {
            const std::vector<double> from = partValues(*plain), to = partValues(*nextPlain);
            // Carries the last refinement over as a factor per part: a plain 10 refined to 11
            // turns a plain 8 at the new width into a start of 8.8. This relies on the plain and
            // refined ladders listing their parts in the same order.
            for (size_t i = 0; i < values.size(); ++i) values[i] = to[i] * last[i] / from[i];
        } else if (!previous.empty()) {
            // The new step's length measured in units of the last one, both logarithmic. Going
            // from 0.08 to 0.1 to 0.125 gives t = 1, so a value that fell from 10 to 9 starts at 9
            // * 0.9 = 8.1. With no earlier step to extrapolate from, the last values serve as they
            // are.
            const double t = std::log(next / w) / std::log(w / previousW);
            for (size_t i = 0; i < values.size(); ++i) values[i] = last[i] * std::pow(last[i] / previous[i], t);
        }
        setPartValues(start, values);
        Ladder stepped = refine(start, next);
        const Band stepBand = next < share ? bandOfWidth(band.f0, next * band.f0) : band;
        // A retry leaves w, last and plain untouched, so it starts again from the last accepted
        // step. The ratio goes 1.25, 1.118, 1.057, 1.028; at 1.028 the step is accepted even if it
        // misses the goals, so the returned ladder may miss them too.
        if (!analysis::goalFit(stepped, ideal, stepBand).met() && ratio > 1.03) {
            ratio = std::sqrt(ratio);
            continue;
        }
        // The old values and width must be saved before last and w are overwritten, as the
        // extrapolation needs both pairs.
        previous = last;
        previousW = w;
        refined = std::move(stepped);
        last = partValues(refined);
        // May become empty here, and the next step then extrapolates, because the factors need a
        // plain design at both widths.
        plain = nextPlain;
        w = next;
        // Squaring the ratio doubles the logarithmic step, undoing one square root: 1.057 goes
        // back to 1.118, and never beyond 1.25.
        ratio = std::min(1.25, ratio * ratio);
    }
    return refined;
}

const char* formText(Topology t) {
    switch (t) {
    case Topology::TopC: return "shunt resonators coupled by series capacitors";
    case Topology::TopL: return "shunt resonators coupled by series inductors";
    case Topology::ShuntC: return "series resonators coupled by shunt capacitors";
    case Topology::ShuntL: return "series resonators coupled by shunt inductors";
    case Topology::Transform: break;
    }
    return "";
}

// The smallest and largest value of one kind.
std::string rangeLine(const Ladder& l, PartKind kind) {
    const ValueRange range = valueRange(l, kind);
    // A largest value of 0 is taken as nothing of this kind to list, and the line is left out.
    if (range.largest == 0) return "";
    return std::string(kind == PartKind::Inductor ? "L" : "C") + " smallest=" + exports::listedNumber(range.smallest) +
           "  largest=" + exports::listedNumber(range.largest) + "\n";
}

} // namespace

// The checks run in a fixed order and the first that fails is the one reported. An empty result is
// no error: it sends the request to the part-by-part transformation.
std::optional<CoupledRequest> coupledRequestOf(const DesignRequest& o) {
    const bool resonator = o.resonatorL || o.resonatorC;
    if (o.topology && o.filter != FilterKind::BandPass) throw OptionRefusal{"--topology is for --bandpass designs only"};
    if (o.resonatorL && o.resonatorC) throw OptionRefusal{"--resonator-l and --resonator-c exclude each other: give one"};
    std::optional<Topology> topology = Topology::Transform;
    if (o.topology) topology = accepted(*o.topology);
    if (*topology == Topology::Transform) {
        if (resonator) throw OptionRefusal{"--resonator-l and --resonator-c go with a coupled --topology "
                                           "(top-c, top-l, shunt-c, shunt-l)"};
        if (o.refine) throw OptionRefusal{"--refine goes with a coupled --topology (top-c, top-l, shunt-c, shunt-l)"};
        return std::nullopt;
    }
    CoupledRequest r;
    r.topology = *topology;
    r.refine = o.refine;
    if (o.resonatorL) {
        r.resonator = {ResonatorChoice::Kind::Inductance, accepted(*o.resonatorL)};
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values.
        if (!(r.resonator.value > 0)) throw OptionRefusal{"the resonator inductance must be above 0"};
    } else if (o.resonatorC) {
        r.resonator = {ResonatorChoice::Kind::Capacitance, accepted(*o.resonatorC)};
        if (!(r.resonator.value > 0)) throw OptionRefusal{"the resonator capacitance must be above 0"};
    }
    if (o.response == synthesis::Response::Elliptic)
        throw OptionRefusal{"the coupled forms take all-pole responses (butterworth, chebyshev, bessel), "
                            "not elliptic: use --topology transform"};
    if (!(o.rs && o.rl))
        throw OptionRefusal{"the coupled forms need both --rs and --rl (a doubly terminated design)"};
    return r;
}

// Clears the old figures first, so it can be called again after the part values change. Variant v
// is measured against low-pass ladder v, and a design without a band ends with no figures.
void measureApproximations(Design& d) {
    d.approximations.clear();
    if (!d.summary.band) return;
    for (size_t v = 0; v < d.variants.size() && v < d.idealLowPass.size(); ++v)
        d.approximations.push_back(analysis::measureApproximation(d.variants[v], d.idealLowPass[v], *d.summary.band));
}

std::string coupledVariantLines(const Design& d, size_t v) {
    const Ladder& l = d.variants[v];
    const std::optional<Topology> t = topologyNamed(d.topology);
    std::string out;
    // The second arm is read as the first resonator, so there must be two arms and that arm must
    // be a network of parts, not a single part.
    if (t && l.arms.size() >= 2 && !l.arms[1].network.isPart()) {
        // The part every resonator holds: the asked value, or by default the inductor.
        const Network& resonator = l.arms[1].network;
        // A resonator's two parts sit at indices 0 and 1, so 1 - li is the capacitor whichever
        // place the inductor takes.
        const int li = resonatorInductorIndex(*t);
        const bool capacitor = d.resonatorKind == PartKind::Capacitor;
        out += "Coupled resonators " + d.topology + ": " + formText(*t) + "; every resonator " +
               (capacitor ? "C=" : "L=") + exports::listedNumber(resonator.parts[capacitor ? 1 - li : li].value) + "\n";
    }
    out += rangeLine(l, PartKind::Inductor);
    out += rangeLine(l, PartKind::Capacitor);
    if (v < d.approximations.size()) {
        const Approximation& a = d.approximations[v];
        out += "Approximation: pass-band deviation=" + exports::listedNumber(a.passBandDeviationDb) +
               " dB  f1 error=" + exports::listedNumber(a.f1Error) + "  f2 error=" + exports::listedNumber(a.f2Error) +
               " of bw\n";
    }
    // The fit is computed here from the variant's present values and not stored, so a listing
    // written after values were replaced shows the fit of the new ones.
    if (d.refined && v < d.idealLowPass.size() && d.summary.band) {
        const analysis::GoalFit fit =
            analysis::goalFit(l, d.idealLowPass[v], *d.summary.band);
        out += "Refined: ripple error=" + exports::listedNumber(fit.rippleErrorDb) + " dB  f1 error=" +
               exports::listedNumber(fit.f1Error) + "  f2 error=" + exports::listedNumber(fit.f2Error) +
               "  skirt margin=" + exports::listedNumber(fit.skirtMarginDb) + " dB" +
               (fit.met() ? "  (goals met)\n" : "  (goals missed)\n");
    }
    return out;
}

// Builds each variant in turn: the plain coupled ladder first, then the refinement if asked. One
// variant that cannot be realised ends the whole design with an exception.
Design coupledDesignOf(const Design& lp, const std::vector<NormalisedLadder>& normalised, const Band& band,
                       const CoupledRequest& request, Listing listing) {
    // Made without a listing because its ladders are replaced below; the text is written at the
    // end from the coupled ones.
    Design d = bandDesignOf(lp, normalised, FilterKind::BandPass, band, Listing::LeftOut);
    d.topology = topologyName(request.topology);
    d.refined = request.refine;
    d.resonatorKind = fixedResonatorKind(request.resonator);
    // The transformed ladders are kept for their end resistances. The clear is needed because a
    // moved-from vector has no guaranteed contents, and the coupled ladders are appended to it.
    std::vector<Ladder> transformed = std::move(d.variants);
    d.variants.clear();
    for (size_t v = 0; v < transformed.size() && v < normalised.size(); ++v) {
        const std::vector<double> g = prototypeGValues(normalised[v].ladder);
        const End& source = transformed[v].source;
        const End& load = transformed[v].load;
        if (g.empty() || !source.isResistance() || !load.isResistance())
            throw OptionRefusal{"the coupled forms take doubly terminated all-pole ladders"};
        const CoupledPlan plan{request.topology, band.f0, band.bw, request.resonator};
        std::optional<Ladder> l = coupledLadder(g, plan, source.resistance, load.resistance);
        const double share = band.bw / band.f0;
        // If the plain form works, widest is simply the requested share; otherwise that share is
        // the failing upper bound the search needs.
        double widest = l ? share : widestBandwidth(g, plan, source.resistance, load.resistance, share);
        // Refinement can also supply a ladder where the plain form failed, provided some narrower
        // band can be realised. If it returns nothing, the error below applies.
        if (request.refine && widest > 0) l = refinedLadder(g, plan, source.resistance, load.resistance, widest,
                                                            normalised[v].ladder, band, request);
        if (!l) {
            std::string message = "the " + d.topology + " form cannot realise this band (a coupling or tuning part "
                                  "comes out zero or negative); ";
            message += widest > 0 ? "the widest relative bandwidth it reaches for these answers is " + percent(widest)
                                  : "with this resonator value the ends cannot be matched at any bandwidth";
            throw RunTimeError{message};
        }
        // Both lists grow together, which keeps each variant at the same index as the low-pass
        // ladder it is measured against.
        d.variants.push_back(std::move(*l));
        d.idealLowPass.push_back(normalised[v].ladder);
    }
    // Has to come before the listing, since coupledVariantLines prints the figures stored here.
    measureApproximations(d);
    if (listing == Listing::Made) {
        d.prototypeText = lp.prototypeText;
        std::string text = d.prototypeText + exports::bandHeadingLine(d.summary);
        for (size_t v = 0; v < d.variants.size(); ++v) {
            text += "\n" + exports::variantListing(static_cast<int>(v + 1), d.variants[v]) + coupledVariantLines(d, v);
            // An offset into the whole text, prototype and heading included, taken after the
            // variant's last line; listingWithFigures cuts the listing there to insert its
            // figures.
            d.variantListingEnds.push_back(text.size());
        }
        d.listingText = text;
    }
    return d;
}
