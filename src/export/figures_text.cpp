// One heading line naming the variant and the parts' quality factors, then
// one figure a line, and an empty line.
#include "export/figures_text.h"

#include "export/design_title.h"
#include "export/engineering_text.h"

namespace exports {

namespace {

std::string line(const std::string& label, const std::string& value) {
    std::string text = "  " + label;
    text.resize(26, ' ');
    return text + value + "\n";
}

} // namespace

std::string figuresText(const analysis::KeyFigures& k, int variant, const analysis::PartLosses& losses,
                        const analysis::FigureRequest& request) {
    std::string text = "Variant " + std::to_string(variant) + " response, " + lossesText(losses) + ":\n";
    const bool band = request.filter == ladder::FilterKind::BandPass || request.filter == ladder::FilterKind::BandStop;
    text += line(band ? "Loss at the centre" : "Loss at Fc", fixedText(k.lossAtFcDb, 4) + " dB");
    const auto hz = [](double f) { return f > 0 ? engineeringText(f, "Hz") : std::string("not reached"); };
    if (band) {
        text += line("3.01 dB points", hz(k.f3dbLowHz) + " and " + hz(k.f3dbHighHz));
        if (k.f3dbLowHz > 0 && k.f3dbHighHz > 0) text += line("3.01 dB bandwidth", hz(k.f3dbHighHz - k.f3dbLowHz));
    } else {
        text += line("3.01 dB point", hz(k.f3dbHz));
    }
    text += line("Pass-band ripple", fixedText(k.rippleDb, 4) + " dB");
    text += line("Min. return loss", fixedText(k.minReturnLossDb, 4) + " dB");
    // High-pass and band-stop ladders have the middle of their pass band at
    // infinity, where no delay is left to show.
    if (request.filter == ladder::FilterKind::LowPass || request.filter == ladder::FilterKind::BandPass)
        text += line(band ? "Delay at the centre" : "Delay at DC", engineeringText(k.delayAtCentreS, "s"));
    if (k.attenuationAtStopDb && request.stopHz)
        text += line("Loss at " + engineeringText(*request.stopHz, "Hz"), fixedText(*k.attenuationAtStopDb, 4) + " dB");
    return text + "\n";
}

} // namespace exports
