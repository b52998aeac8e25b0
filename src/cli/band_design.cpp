// The band design keeps the prototype the dialogue computes (the same
// 32-bit g-values, the same replaced load) and does the band arithmetic in
// double. Every 32-bit number it takes over is taken as the decimal the
// calculator shows for it, so the json of a band design reads the same
// values back that made its parts.
#include "cli/band_design.h"

#include <cmath>
#include <numbers>

#include "cli/closed_form_design.h"
#include "console/run_time_error.h"
#include "export/ladder_listing.h"
#include "export/number_text.h"
#include "ladder/frequency_transform.h"
#include "ladder/normalised_ladder.h"

using namespace ladder;

namespace {

double shown(double stored) { return exports::jsonValue(stored, Precision::Single); }

std::optional<double> shown(const std::optional<double>& stored) {
    return stored ? std::optional<double>(shown(*stored)) : std::nullopt;
}

End shown(const End& end) { return end.isResistance() ? End::resistor(shown(end.resistance)) : end; }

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

std::variant<Design, std::string> designBand(const DesignAnswers& answers, FilterKind filter, const Band& band) {
    DesignAnswers lowPass = answers;
    lowPass.type = LowPass;
    // Scaled at 1 rad/s: the low-pass ladders only lend their layout.
    lowPass.Fc = static_cast<float>(1 / (2 * std::numbers::pi));
    auto outcome = designClosedForm(lowPass);
    if (auto* refusal = std::get_if<std::string>(&outcome)) return *refusal;
    const Design& lp = std::get<Design>(outcome);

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
    Prototype p = *lp.prototype;
    for (double& g : p.g) g = shown(g);
    p.resistanceRatio = shown(p.resistanceRatio);
    p.inverseRatio = shown(p.inverseRatio);
    p.insertionLossDb = shown(p.insertionLossDb);
    d.prototype = p;
    if (lp.loadReplaced) d.loadReplaced = LoadReplacement{shown(lp.loadReplaced->requestedRl), shown(lp.loadReplaced->rl)};

    const FrequencyPlan plan{filter, 0, band.f0, band.bw};
    for (size_t v = 0; v < lp.variants.size(); ++v) {
        Ladder shownEnds = lp.variants[v];
        shownEnds.source = shown(shownEnds.source);
        shownEnds.load = shown(shownEnds.load);
        const NormalisedLadder n = normalisedVariant(shownEnds, p.g, s.singly, static_cast<int>(v));
        Ladder l = transformNormalised(n.ladder, plan, n.ohms);
        // The ends as asked, not as scaled down and up again.
        l.source = shownEnds.source;
        l.load = shownEnds.load;
        if (!finiteParts(l)) throw RunTimeError{"a part of the band design is out of range"};
        d.variants.push_back(std::move(l));
    }
    d.prototypeText = lp.prototypeText;
    d.listingText = d.prototypeText + exports::ladderListing(d);
    return d;
}
