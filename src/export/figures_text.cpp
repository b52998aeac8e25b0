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
    text += line("3.01 dB point", k.f3dbHz > 0 ? engineeringText(k.f3dbHz, "Hz") : "not reached");
    text += line("Pass-band ripple", fixedText(k.rippleDb, 4) + " dB");
    text += line("Min. return loss", fixedText(k.minReturnLossDb, 4) + " dB");
    if (k.attenuationAtStopDb && request.stopHz)
        text += line("Loss at " + engineeringText(*request.stopHz, "Hz"), fixedText(*k.attenuationAtStopDb, 4) + " dB");
    return text + "\n";
}

} // namespace exports
