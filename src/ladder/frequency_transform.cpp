// The part-by-part frequency transformations. With the normalised variable
// p (cut-off 1 rad/s) and the physical s:
//   low-pass   p = s / wc
//   high-pass  p = wc / s
//   band-pass  p = (s^2 + w0^2) / (B s)
//   band-stop  p = B s / (s^2 + w0^2)
// a normalised inductor g (impedance p g) and capacitor g (admittance p g)
// become, at the impedance level R, the parts below.
#include "ladder/frequency_transform.h"

#include <cmath>
#include <numbers>
#include <string>

namespace ladder {

namespace {

using Form = Network::Form;

Network inductor(double value) { return Network::part(PartKind::Inductor, value); }
Network capacitor(double value) { return Network::part(PartKind::Capacitor, value); }

Network transformPart(const Network& part, const FrequencyPlan& plan, double ohms) {
    const double g = part.value;
    const bool isInductor = part.kind == PartKind::Inductor;
    const double twoPi = 2 * std::numbers::pi;
    switch (plan.filter) {
    case FilterKind::LowPass: {
        const double wc = twoPi * plan.cutoffHz;
        return isInductor ? inductor(g * ohms / wc) : capacitor(g / (ohms * wc));
    }
    case FilterKind::HighPass: {
        const double wc = twoPi * plan.cutoffHz;
        return isInductor ? capacitor(1 / (g * ohms * wc)) : inductor(ohms / (g * wc));
    }
    case FilterKind::BandPass: {
        const double w0 = twoPi * plan.centreHz;
        const double b = twoPi * plan.widthHz;
        // An inductor becomes a series resonator, a capacitor a parallel one,
        // both tuned to the centre.
        if (isInductor) return Network::combination(Form::Series, {inductor(g * ohms / b), capacitor(b / (g * ohms * w0 * w0))});
        return Network::combination(Form::Parallel, {capacitor(g / (ohms * b)), inductor(ohms * b / (g * w0 * w0))});
    }
    case FilterKind::BandStop: {
        const double w0 = twoPi * plan.centreHz;
        const double b = twoPi * plan.widthHz;
        if (isInductor) return Network::combination(Form::Parallel, {inductor(g * ohms * b / (w0 * w0)), capacitor(1 / (g * ohms * b))});
        return Network::combination(Form::Series, {inductor(ohms / (g * b)), capacitor(g * b / (ohms * w0 * w0))});
    }
    }
    return part;
}

Network transformNetwork(const Network& network, const FrequencyPlan& plan, double ohms) {
    if (network.isPart()) return transformPart(network, plan, ohms);
    Network result = Network::combination(network.form, {});
    for (const Network& child : network.parts) {
        Network transformed = transformNetwork(child, plan, ohms);
        // A series resonator inside a series combination (or a parallel one
        // inside a parallel combination) is just more parts of it.
        if (!transformed.isPart() && transformed.form == network.form) {
            for (Network& grandchild : transformed.parts) result.parts.push_back(std::move(grandchild));
        } else {
            result.parts.push_back(std::move(transformed));
        }
    }
    return result;
}

End scaleEnd(const End& end, double ohms) {
    return end.isResistance() ? End::resistor(end.resistance * ohms) : end;
}

} // namespace

void nameArms(Ladder& ladder) {
    for (size_t i = 0; i < ladder.arms.size(); ++i) {
        Arm& arm = ladder.arms[i];
        const std::string position = std::to_string(i + 1);
        if (arm.network.isPart())
            arm.name = (arm.network.kind == PartKind::Inductor ? "L" : "C") + position;
        else
            arm.name = position;
    }
}

Ladder transformNormalised(const Ladder& normalised, const FrequencyPlan& plan, double ohms) {
    Ladder result;
    result.filter = plan.filter;
    result.precision = Precision::Double;
    result.source = scaleEnd(normalised.source, ohms);
    result.load = scaleEnd(normalised.load, ohms);
    for (const Arm& arm : normalised.arms)
        result.arms.push_back(Arm{"", arm.placement, transformNetwork(arm.network, plan, ohms)});
    nameArms(result);
    return result;
}

} // namespace ladder
