// Geometry: an 800 x 600 picture, both panels sharing the frequency axis.
// Curves are polylines clipped to their panel; a point far outside a panel
// is pulled in to just beyond its edge so that every coordinate stays a
// small finite number. Elements that tests and readers look for carry ids:
// the 3 dB line "grid-3db", the markers "marker-fc" and "marker-stop", the
// curves "loss-1", "return-loss-1", "loss-2", "detail-1", "detail-2",
// "delay-1", "delay-2".
#include "export/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/design_title.h"
#include "export/engineering_text.h"
#include "export/number_text.h"
#include "export/xml_text.h"

namespace exports {

namespace {

constexpr double kLeft = 80, kRight = 760;
constexpr double kLossTop = 60, kLossBottom = 270;
// The pass-band detail: the loss again on a scale of a few times the
// ripple, which the full scale cannot show.
constexpr double kDetailTop = 300, kDetailBottom = 390;
constexpr double kDelayTop = 420, kDelayBottom = 540;
constexpr double kMaxSpanDb = 120;

constexpr std::pair<double, double> kPanels[] = {{kLossTop, kLossBottom}, {kDetailTop, kDetailBottom}, {kDelayTop, kDelayBottom}};

const char* const kLossColour = "#0000ff";
const char* const kReturnColour = "#d00000";
const char* const kSecondColour = "#00a0a0";
const char* const kDelayColour = "#008000";
const char* const kMarkerColour = "#ff8000";

std::string num(double value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value + 0.0);
    return withoutNegativeZero(buffer);
}

struct Axis {
    double low, high, pixelLow, pixelHigh; // value low at pixelLow
    double at(double v) const { return pixelLow + (v - low) / (high - low) * (pixelHigh - pixelLow); }
};

std::string line(double x1, double y1, double x2, double y2, const std::string& style, const std::string& id = "") {
    return "<line" + (id.empty() ? std::string() : " id=\"" + id + "\"") + " x1=\"" + num(x1) + "\" y1=\"" + num(y1) +
           "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\" " + style + "/>\n";
}

std::string text(double x, double y, const std::string& content, const std::string& attributes = "") {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\"" + (attributes.empty() ? "" : " " + attributes) + ">" +
           xmlEscaped(content) + "</text>\n";
}

std::string polyline(const std::vector<double>& xs, const std::vector<double>& values, const Axis& y, double top,
                     double bottom, const std::string& id, const char* colour, const char* clip, bool dashed) {
    std::string points;
    for (size_t i = 0; i < xs.size(); ++i) {
        const double py = std::clamp(y.at(values[i]), top - 20, bottom + 20);
        points += (i ? " " : "") + num(xs[i]) + "," + num(py);
    }
    return "<polyline id=\"" + id + "\" clip-path=\"url(#" + clip + ")\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"1.5\"" + (dashed ? " stroke-dasharray=\"6,3\"" : "") + " points=\"" + points + "\"/>\n";
}

// The title in lines that fit the picture's width at the title's size
// (about 96 characters of 14 px sans-serif in 800 px), broken after the
// commas that part its clauses; a clause longer than a line is cut with an
// ellipsis, the full title stays in the <title> element.
std::vector<std::string> titleLines(const std::string& title, size_t width = 96) {
    std::vector<std::string> clauses;
    for (size_t from = 0; from < title.size();) {
        const size_t comma = title.find(", ", from);
        const size_t end = comma == std::string::npos ? title.size() : comma + 1;
        clauses.push_back(title.substr(from, end - from));
        from = comma == std::string::npos ? title.size() : comma + 2;
    }
    std::vector<std::string> lines{""};
    for (std::string clause : clauses) {
        if (clause.size() > width) clause = clause.substr(0, width - 3) + "...";
        std::string& last = lines.back();
        if (last.empty()) {
            last = clause;
        } else if (last.size() + 1 + clause.size() <= width) {
            last += " " + clause;
        } else {
            lines.push_back(clause);
        }
    }
    return lines;
}

// The sweep with points added where variant 1's loss or group delay jumps
// by more than a hundredth of its range between neighbours (a delay peak
// at a band edge, a transmission zero), so that the curves are smooth
// where the response is; a few passes, a bounded number of points.
std::vector<double> refinedSweep(const ladder::Ladder& l, const SweepRequest& r) {
    std::vector<double> f = r.frequencies;
    if (f.size() < 2) return f;
    std::vector<analysis::ResponsePoint> p = analysis::ladderResponse(l, f, r.losses);
    const size_t limit = f.size() + 6000;
    for (int pass = 0; pass < 10 && f.size() < limit; ++pass) {
        double lossLow = p[0].lossDb, lossHigh = lossLow, delayLow = p[0].groupDelayS, delayHigh = delayLow;
        for (const auto& q : p) {
            lossLow = std::min(lossLow, q.lossDb), lossHigh = std::max(lossHigh, q.lossDb);
            delayLow = std::min(delayLow, q.groupDelayS), delayHigh = std::max(delayHigh, q.groupDelayS);
        }
        const double lossStep = std::min(lossHigh - lossLow, kMaxSpanDb) / 100, delayStep = (delayHigh - delayLow) / 100;
        std::vector<double> added;
        for (size_t i = 0; i + 1 < f.size() && f.size() + added.size() < limit; ++i) {
            const bool jump = std::fabs(p[i + 1].groupDelayS - p[i].groupDelayS) > delayStep ||
                              (std::fabs(p[i + 1].lossDb - p[i].lossDb) > lossStep &&
                               std::min(p[i].lossDb, p[i + 1].lossDb) < lossLow + kMaxSpanDb);
            if (jump && f[i + 1] > f[i] * (1 + 1e-9)) added.push_back(std::sqrt(f[i] * f[i + 1]));
        }
        if (added.empty()) break;
        const std::vector<analysis::ResponsePoint> more = analysis::ladderResponse(l, added, r.losses);
        std::vector<double> mergedF;
        std::vector<analysis::ResponsePoint> mergedP;
        size_t j = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            mergedF.push_back(f[i]), mergedP.push_back(p[i]);
            if (j < added.size() && i + 1 < f.size() && added[j] > f[i] && added[j] < f[i + 1])
                mergedF.push_back(added[j]), mergedP.push_back(more[j]), ++j;
        }
        f = std::move(mergedF), p = std::move(mergedP);
    }
    return f;
}

} // namespace

std::string svgPlot(const ladder::Design& d, const SweepRequest& r) {
    const std::vector<double> f = refinedSweep(d.variants.at(0), r);
    std::vector<std::vector<analysis::ResponsePoint>> curves;
    for (const ladder::Ladder& l : d.variants) curves.push_back(analysis::ladderResponse(l, f, r.losses));
    bool second = false;
    if (curves.size() > 1)
        for (size_t i = 0; i < f.size(); ++i) second |= std::fabs(curves[1][i].lossDb - curves[0][i].lossDb) > 0.01;

    const Axis x{std::log10(f.front()), std::log10(f.back()), kLeft, kRight};
    std::vector<double> xs;
    for (double hz : f) xs.push_back(x.at(std::log10(hz)));

    // The dB axis from the smallest loss down to the largest loss shown,
    // at most 120 dB below the top; return loss shares it.
    double lowest = 0, highest = 3.01;
    for (size_t c = 0; c < (second ? 2u : 1u); ++c)
        for (const auto& p : curves[c]) lowest = std::min(lowest, p.lossDb), highest = std::max(highest, p.lossDb);
    highest = std::min(highest, lowest + kMaxSpanDb);
    const double dbStep = tickStep(highest - lowest, 1e-30);
    const double dbTop = std::floor(lowest / dbStep) * dbStep;
    // The axis ends at most 120 dB below its top, whatever the rounding.
    const Axis db{dbTop, std::max(std::min(std::ceil(highest / dbStep) * dbStep, dbTop + kMaxSpanDb), dbTop + dbStep),
                  kLossTop, kLossBottom};

    double delayLow = 0, delayHigh = 0;
    for (size_t c = 0; c < (second ? 2u : 1u); ++c)
        for (const auto& p : curves[c]) delayLow = std::min(delayLow, p.groupDelayS), delayHigh = std::max(delayHigh, p.groupDelayS);
    if (delayHigh <= delayLow) delayHigh = delayLow + 1e-9;
    const double delayStep = tickStep(delayHigh - delayLow, 1e-30);
    const Axis delay{std::ceil(delayHigh / delayStep) * delayStep, std::floor(delayLow / delayStep) * delayStep,
                     kDelayTop, kDelayBottom};

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"600\" "
                      "viewBox=\"0 0 800 600\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<title>" + xmlEscaped("lcladder: " + designTitle(d)) + "</title>\n";
    // The clip leaves room for the stroke of a curve along an edge.
    const auto clip = [](const char* id, double top, double bottom) {
        return std::string("<clipPath id=\"") + id + "\"><rect x=\"" + num(kLeft - 2) + "\" y=\"" + num(top - 2) +
               "\" width=\"" + num(kRight - kLeft + 4) + "\" height=\"" + num(bottom - top + 4) + "\"/></clipPath>\n";
    };
    svg += "<defs>\n" + clip("loss-panel", kLossTop, kLossBottom) + clip("detail-panel", kDetailTop, kDetailBottom) +
           clip("delay-panel", kDelayTop, kDelayBottom) + "</defs>\n";
    svg += "<rect width=\"800\" height=\"600\" fill=\"#ffffff\"/>\n";
    // One title line, or two of a smaller size; the losses below them.
    std::vector<std::string> title = titleLines(designTitle(d));
    if (title.size() > 2) {
        title = titleLines(designTitle(d), 108);
        title.resize(2);
    }
    if (title.size() == 1) {
        svg += text(400, 22, title[0], "id=\"title\" text-anchor=\"middle\" font-size=\"14\"");
    } else {
        svg += text(400, 16, title[0], "id=\"title\" text-anchor=\"middle\" font-size=\"13\"");
        svg += text(400, 31, title[1], "id=\"title-2\" text-anchor=\"middle\" font-size=\"13\"");
    }
    svg += text(400, title.size() == 1 ? 38 : 45, lossesText(r.losses), "text-anchor=\"middle\" font-size=\"11\"");

    // Frequency grid on both panels: 1, 2, 5 per decade, or decades only;
    // a sweep of less than a decade (a band's) gets even steps in hertz.
    const double decades = x.high - x.low;
    if (decades < 1) {
        const double step = tickStep(f.back() - f.front(), 1e-30);
        for (int i = static_cast<int>(std::ceil(f.front() / step)); i * step <= f.back() * (1 + 1e-12); ++i) {
            const double px = x.at(std::log10(i * step));
            for (auto [top, bottom] : kPanels)
                svg += line(px, top, px, bottom, "stroke=\"#d0d0d0\" stroke-width=\"1\"");
            svg += text(px, kDelayBottom + 16, axisLabel(i * step), "text-anchor=\"middle\"");
        }
    }
    for (int e = static_cast<int>(std::floor(x.low)); e <= static_cast<int>(std::ceil(x.high)); ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            if ((m != 1 && decades > 4) || decades < 1) continue;
            const double hz = m * std::pow(10.0, e), lx = std::log10(hz);
            if (lx < x.low - 1e-9 || lx > x.high + 1e-9) continue;
            const double px = x.at(lx);
            const char* style = m == 1 ? "stroke=\"#b0b0b0\" stroke-width=\"1\"" : "stroke=\"#e0e0e0\" stroke-width=\"1\"";
            for (auto [top, bottom] : kPanels) svg += line(px, top, px, bottom, style);
            svg += text(px, kDelayBottom + 16, axisLabel(hz), "text-anchor=\"middle\"");
        }
    // Ticks by index: a step too small to move a large value cannot stall the loop.
    for (int i = 0; i <= 100 && db.low + i * dbStep <= db.high + dbStep / 2; ++i) {
        const double v = db.low + i * dbStep;
        svg += line(kLeft, db.at(v), kRight, db.at(v), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
        svg += text(kLeft - 6, db.at(v) + 4, fixedText(v, dbStep < 1 ? 1 : 0), "text-anchor=\"end\"");
    }
    svg += line(kLeft, db.at(3), kRight, db.at(3), "stroke=\"#606060\" stroke-width=\"1\" stroke-dasharray=\"2,2\"",
                "grid-3db");
    svg += text(kRight + 4, db.at(3) + 4, "3 dB", "font-size=\"10\"");
    for (int i = 0; i <= 100 && delay.high + i * delayStep <= delay.low + delayStep / 2; ++i) {
        const double v = delay.high + i * delayStep;
        svg += line(kLeft, delay.at(v), kRight, delay.at(v), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
        svg += text(kLeft - 6, delay.at(v) + 4, engineeringText(v, "s", 3), "text-anchor=\"end\"");
    }

    // The detail's scale: three times the ripple below the smallest loss
    // (4 dB, to the 3 dB point, for a loss without ripple).
    const double ripple = analysis::keyFigures(d.variants[0], r.figures, r.losses).rippleDb;
    const double detailSpan = ripple > 0.001 ? 3 * ripple : 4;
    const double detailStep = tickStep(detailSpan, 1e-6);
    const double detailTop = std::floor(lowest / detailStep) * detailStep;
    const Axis detail{detailTop, detailTop + std::ceil(detailSpan / detailStep) * detailStep, kDetailTop, kDetailBottom};
    const int detailDecimals = std::clamp(static_cast<int>(std::ceil(-std::log10(detailStep) - 1e-9)), 0, 4);
    for (int i = 0; i <= 20 && detail.low + i * detailStep <= detail.high + detailStep / 2; ++i) {
        const double v = detail.low + i * detailStep;
        svg += line(kLeft, detail.at(v), kRight, detail.at(v), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
        svg += text(kLeft - 6, detail.at(v) + 4, fixedText(v, detailDecimals), "text-anchor=\"end\"");
    }

    // Frames under the curves, so that a curve along an edge shows.
    for (auto [top, bottom] : kPanels)
        svg += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(top) + "\" width=\"" + num(kRight - kLeft) + "\" height=\"" +
               num(bottom - top) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";

    // Fc and the stop frequency (a band's centre and edges).
    std::string labels;
    const auto marker = [&](double hz, const std::string& id, const std::string& name) {
        const double lx = std::log10(hz);
        if (lx < x.low || lx > x.high) return std::string();
        const double px = x.at(lx);
        // The label above the panel, where no curve can hide it; the line
        // stops above the legend.
        labels += text(px, kLossTop - 3, name,
                       std::string("text-anchor=\"middle\" fill=\"") + kMarkerColour + "\" font-size=\"10\"");
        return line(px, kLossTop, px, kLossBottom,
                    std::string("stroke=\"") + kMarkerColour + "\" stroke-width=\"1\" stroke-dasharray=\"5,4\"", id) +
               line(px, kDetailTop, px, kDetailBottom,
                    std::string("stroke=\"") + kMarkerColour + "\" stroke-width=\"1\" stroke-dasharray=\"5,4\"") +
               line(px, kDelayTop, px, kDelayBottom,
                    std::string("stroke=\"") + kMarkerColour + "\" stroke-width=\"1\" stroke-dasharray=\"5,4\"");
    };
    svg += marker(d.summary.fc, "marker-fc", d.summary.band ? "f0" : "Fc");
    if (r.figures.stopHz) svg += marker(*r.figures.stopHz, "marker-stop", "stop");
    if (d.summary.band) {
        svg += marker(d.summary.band->f1, "marker-f1", "f1");
        svg += marker(d.summary.band->f2, "marker-f2", "f2");
    }

    const auto values = [](const std::vector<analysis::ResponsePoint>& c, double analysis::ResponsePoint::*field) {
        std::vector<double> v;
        for (const auto& p : c) v.push_back(p.*field);
        return v;
    };
    using P = analysis::ResponsePoint;
    svg += polyline(xs, values(curves[0], &P::returnLossDb), db, kLossTop, kLossBottom, "return-loss-1", kReturnColour,
                    "loss-panel", false);
    if (second)
        svg += polyline(xs, values(curves[1], &P::lossDb), db, kLossTop, kLossBottom, "loss-2", kSecondColour,
                        "loss-panel", true);
    svg += polyline(xs, values(curves[0], &P::lossDb), db, kLossTop, kLossBottom, "loss-1", kLossColour, "loss-panel",
                    false);
    if (second)
        svg += polyline(xs, values(curves[1], &P::lossDb), detail, kDetailTop, kDetailBottom, "detail-2", kSecondColour,
                        "detail-panel", true);
    svg += polyline(xs, values(curves[0], &P::lossDb), detail, kDetailTop, kDetailBottom, "detail-1", kLossColour,
                    "detail-panel", false);
    if (second)
        svg += polyline(xs, values(curves[1], &P::groupDelayS), delay, kDelayTop, kDelayBottom, "delay-2", kSecondColour,
                        "delay-panel", true);
    svg += polyline(xs, values(curves[0], &P::groupDelayS), delay, kDelayTop, kDelayBottom, "delay-1", kDelayColour,
                    "delay-panel", false);

    svg += labels;
    // Axis titles, legend.
    svg += text(400, kDelayBottom + 36, "frequency (Hz)", "text-anchor=\"middle\"");
    svg += text(18, (kLossTop + kLossBottom) / 2, "loss, return loss (dB)",
                "text-anchor=\"middle\" transform=\"rotate(-90 18 " + num((kLossTop + kLossBottom) / 2) + ")\"");
    svg += text(18, (kDetailTop + kDetailBottom) / 2, "pass band (dB)",
                "text-anchor=\"middle\" font-size=\"11\" transform=\"rotate(-90 18 " +
                    num((kDetailTop + kDetailBottom) / 2) + ")\"");
    svg += text(18, (kDelayTop + kDelayBottom) / 2, "group delay",
                "text-anchor=\"middle\" transform=\"rotate(-90 18 " + num((kDelayTop + kDelayBottom) / 2) + ")\"");
    std::vector<std::pair<const char*, std::string>> legend = {{kLossColour, "loss, variant 1"},
                                                               {kReturnColour, "return loss, variant 1"}};
    if (second) legend.push_back({kSecondColour, "variant 2 (dashed)"});
    legend.push_back({kDelayColour, "group delay, variant 1"});
    double ly = kLossBottom + 20;
    double lx = kLeft;
    for (const auto& [colour, name] : legend) {
        svg += line(lx, ly - 4, lx + 24, ly - 4, std::string("stroke=\"") + colour + "\" stroke-width=\"2\"");
        svg += text(lx + 30, ly, name);
        lx += 170;
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace exports
