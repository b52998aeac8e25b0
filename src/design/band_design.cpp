// The band design keeps the prototype the dialogue computes (the same
// 32-bit g-values, the same replaced load) and does the band arithmetic in
// double. Every 32-bit number it takes over is taken as the decimal the
// calculator shows for it, so the json of a band design reads the same
// values back that made its parts.
#include "design/band_design.h"

#include <cmath>
#include <numbers>

#include "design/closed_form_design.h"
#include "console/run_time_error.h"
#include "export/ladder_listing.h"
#include "export/number_text.h"
#include "ladder/frequency_transform.h"
#include "ladder/normalised_ladder.h"

using namespace ladder;

namespace {

// A value of the low-pass design as the band design keeps it: a 32-bit
// value as the decimal shown for it, a double as it is.
struct Shown {
    Precision precision;

    double operator()(double stored) const { return exports::jsonValue(stored, precision); }
    std::optional<double> operator()(const std::optional<double>& stored) const {
        return stored ? std::optional<double>((*this)(*stored)) : std::nullopt;
    }
    End operator()(const End& end) const { return end.isResistance() ? End::resistor((*this)(end.resistance)) : end; }
};

// No part may come out as 0, infinite or not a number.
bool finiteParts(const Ladder& l) {
    bool finite = true;
    for (const Arm& arm : l.arms)
        forEachPart(arm.network, [&](const Network& part, const std::vector<int>&) {
            finite = finite && std::isfinite(part.value) && part.value > 0;
        });
    return finite;
}

} // namespace

Design bandDesignOf(const Design& lp, const std::vector<NormalisedLadder>& normalised, FilterKind filter,
                    const Band& band, Listing listing) {
    const Shown shown{lp.precision};
    Design d;
    d.precision = Precision::Double;
    d.summary = lp.summary;
    DesignSummary& s = d.summary;
    s.filter = filter;
    s.rippleDb = shown(s.rippleDb);
    s.rs = shown(s.rs);
    s.rl = shown(s.rl);
    s.fc = band.f0;
    s.band = band;
    if (lp.prototype) {
        Prototype p = *lp.prototype;
        for (double& g : p.g) g = shown(g);
        p.resistanceRatio = shown(p.resistanceRatio);
        p.inverseRatio = shown(p.inverseRatio);
        p.insertionLossDb = shown(p.insertionLossDb);
        d.prototype = p;
    }
    if (lp.loadReplaced) d.loadReplaced = LoadReplacement{shown(lp.loadReplaced->requestedRl), shown(lp.loadReplaced->rl)};

    const FrequencyPlan plan{filter, 0, band.f0, band.bw};
    for (size_t v = 0; v < normalised.size() && v < lp.variants.size(); ++v) {
        Ladder l = transformNormalised(normalised[v].ladder, plan, normalised[v].ohms);
        // The ends as asked, not as scaled down and up again.
        l.source = shown(lp.variants[v].source);
        l.load = shown(lp.variants[v].load);
        if (!finiteParts(l)) throw RunTimeError{"a part of the band design is out of range"};
        d.variants.push_back(std::move(l));
    }
    if (listing == Listing::Made) {
        d.prototypeText = lp.prototypeText;
        d.listingText = d.prototypeText + exports::ladderListing(d);
    }
    return d;
}

std::variant<BandPrototype, std::string> bandPrototype(const DesignAnswers& answers, Listing listing) {
    DesignAnswers lowPass = answers;
    lowPass.type = LowPass;
    // Scaled at 1 rad/s: the low-pass ladders only lend their layout.
    lowPass.Fc = static_cast<float>(1 / (2 * std::numbers::pi));
    auto outcome = designClosedForm(lowPass, listing);
    if (auto* refusal = std::get_if<std::string>(&outcome)) return *refusal;
    BandPrototype p{std::move(std::get<Design>(outcome)), {}};
    const Design& lp = p.lowPass;
    const Shown shown{lp.precision};
    std::vector<double> g;
    for (double value : lp.prototype->g) g.push_back(shown(value));
    for (size_t v = 0; v < lp.variants.size(); ++v) {
        Ladder withShownEnds = lp.variants[v];
        withShownEnds.source = shown(withShownEnds.source);
        withShownEnds.load = shown(withShownEnds.load);
        p.normalised.push_back(normalisedVariant(withShownEnds, g, lp.summary.singly, static_cast<int>(v)));
    }
    return p;
}

std::variant<Design, std::string> designBand(const DesignAnswers& answers, FilterKind filter, const Band& band,
                                             Listing listing) {
    auto outcome = bandPrototype(answers, listing);
    if (auto* refusal = std::get_if<std::string>(&outcome)) return *refusal;
    const BandPrototype& p = std::get<BandPrototype>(outcome);
    return bandDesignOf(p.lowPass, p.normalised, filter, band, listing);
}
