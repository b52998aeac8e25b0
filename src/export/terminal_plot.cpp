// The plot is drawn on a grid of dots: 2 x 4 per character cell in
// braille, 1 x 1 in ASCII. The sweep's points are joined by straight
// segments; losses beyond the bottom of the axis (at most 120 dB below its
// top) are left out. Fc and the stop frequency are vertical marker
// columns where no curve passes.
#include "export/terminal_plot.h"

#include <algorithm>
#include <cmath>

#include "export/design_title.h"
#include "export/engineering_text.h"

namespace exports {

namespace {

constexpr int kMargin = 7;     // the dB labels and the axis
constexpr int kColumns = 72;   // plot cells across
constexpr int kRows = 13;      // plot cells down, the full scale
constexpr int kDetailRows = 5; // the pass-band detail below it
constexpr double kMaxSpanDb = 120;

std::string brailleCell(unsigned mask) {
    const unsigned code = 0x2800 + mask;
    std::string s;
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
    return s;
}

struct Canvas {
    int dotsAcross, dotsDown, cellWidth, cellHeight;
    // Per cell: the dots of variant 1 and of variant 2.
    std::vector<unsigned> first, second;

    Canvas(bool unicode, int rows)
        : dotsAcross(kColumns * (unicode ? 2 : 1)), dotsDown(rows * (unicode ? 4 : 1)), cellWidth(unicode ? 2 : 1),
          cellHeight(unicode ? 4 : 1), first(kColumns * rows), second(kColumns * rows) {}

    void set(int x, int y, bool variantTwo) {
        if (x < 0 || y < 0 || x >= dotsAcross || y >= dotsDown) return;
        static const unsigned kBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
        const unsigned bit = cellWidth == 2 ? kBits[y % 4][x % 2] : 1;
        (variantTwo ? second : first)[(y / cellHeight) * kColumns + x / cellWidth] |= bit;
    }

    // A segment between two dots, one dot per step of the longer side.
    void line(double x0, double y0, double x1, double y1, bool variantTwo) {
        const int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            // Variant 2 dotted: every third dot column.
            if (variantTwo && x % 3 != 0) continue;
            set(x, static_cast<int>(std::lround(y0 + (y1 - y0) * t)), variantTwo);
        }
    }
};

std::string padLeft(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

std::string terminalPlot(const ladder::Design& d, const SweepRequest& r, bool unicode) {
    const std::vector<double>& f = r.frequencies;
    std::vector<std::vector<double>> losses;
    for (const ladder::Ladder& l : d.variants) {
        std::vector<double> loss;
        for (const analysis::ResponsePoint& p : analysis::ladderResponse(l, f, r.losses)) loss.push_back(p.lossDb);
        losses.push_back(std::move(loss));
    }
    bool showSecond = false;
    if (losses.size() > 1)
        for (size_t i = 0; i < f.size(); ++i) showSecond |= std::fabs(losses[1][i] - losses[0][i]) > 0.01;
    const size_t curves = showSecond ? 2 : 1;

    double lowest = analysis::kMaxLossDb, highest = -analysis::kMaxLossDb;
    for (size_t c = 0; c < curves; ++c)
        for (double loss : losses[c]) lowest = std::min(lowest, loss), highest = std::max(highest, loss);
    highest = std::min(highest, lowest + kMaxSpanDb);
    const double step = tickStep(highest - lowest, 1e-3);
    const double top = std::floor(lowest / step) * step;
    // The axis ends at most 120 dB below its top, whatever the rounding.
    const double bottom = std::max(std::min(std::ceil(highest / step) * step, top + kMaxSpanDb), top + step);

    const double logFrom = std::log10(f.front()), logTo = std::log10(f.back());
    const int dotsAcross = kColumns * (unicode ? 2 : 1), cellWidth = unicode ? 2 : 1;
    const auto xOf = [&](double hz) { return (std::log10(hz) - logFrom) / (logTo - logFrom) * (dotsAcross - 1); };
    const auto columnOf = [&](double hz) {
        if (hz < f.front() || hz > f.back()) return -1;
        return static_cast<int>(std::lround(xOf(hz))) / cellWidth;
    };
    const int fcColumn = columnOf(d.summary.fc);
    const int stopColumn = r.figures.stopHz ? columnOf(*r.figures.stopHz) : -1;
    bool overlap = false; // an ASCII cell that both variants pass through

    // One panel: the curves on a dB scale from top to bottom in rows of
    // cells, each row with its tick label.
    const auto panel = [&](int rows, double top, double bottom, double step, int decimals) {
        Canvas canvas(unicode, rows);
        const auto yOf = [&](double db) { return (db - top) / (bottom - top) * (canvas.dotsDown - 1); };
        for (size_t c = 0; c < curves; ++c)
            for (size_t i = 0; i + 1 < f.size(); ++i) {
                const double a = losses[c][i], b = losses[c][i + 1];
                if (a > bottom && b > bottom) continue;
                double x0 = xOf(f[i]), y0 = yOf(a), x1 = xOf(f[i + 1]), y1 = yOf(b);
                // Cut a segment that leaves the axis at its bottom.
                const double limit = canvas.dotsDown - 1;
                if (y0 > limit) x0 += (x1 - x0) * (y0 - limit) / (y0 - y1), y0 = limit;
                if (y1 > limit) x1 += (x0 - x1) * (y1 - limit) / (y1 - y0), y1 = limit;
                canvas.line(x0, y0, x1, y1, c == 1);
            }
        // The dB label of each row that holds a tick.
        std::vector<std::string> labels(rows);
        for (int i = 0; i <= 100 && top + i * step <= bottom + step / 2; ++i) {
            const double t = top + i * step;
            const int row = static_cast<int>(std::lround(yOf(t))) / canvas.cellHeight;
            if (row >= 0 && row < rows && labels[row].empty()) labels[row] = fixedText(t, decimals);
        }
        std::string text;
        for (int row = 0; row < rows; ++row) {
            std::string line = padLeft(labels[row], kMargin - 2) + " ";
            line += labels[row].empty() ? (unicode ? "\u2502" : "|") : (unicode ? "\u2524" : "+");
            std::string cells;
            for (int column = 0; column < kColumns; ++column) {
                const unsigned one = canvas.first[row * kColumns + column], two = canvas.second[row * kColumns + column];
                if (one || two) {
                    cells += unicode ? brailleCell(one | two) : std::string(1, one && two ? '#' : one ? '*' : 'o');
                    overlap |= one && two;
                } else if (column == fcColumn) {
                    cells += unicode ? "\u250a" : ":";
                } else if (column == stopColumn) {
                    cells += unicode ? "\u2506" : "!";
                } else {
                    cells += ' ';
                }
            }
            while (!cells.empty() && cells.back() == ' ') cells.pop_back();
            text += line + cells + "\n";
        }
        return text;
    };

    // The title, cut at a comma where it is too long.
    std::string title = designTitle(d);
    while (title.size() > kMargin + kColumns && title.rfind(", ") != std::string::npos) title.resize(title.rfind(", "));
    if (title.size() > kMargin + kColumns) title.resize(kMargin + kColumns);
    std::string out = title + "\n";
    out += panel(kRows, top, bottom, step, step < 1 ? 1 : 0);
    // The pass band again on a scale of three times its ripple (4 dB, to
    // the 3 dB point, for a loss without ripple).
    const double ripple = analysis::keyFigures(d.variants[0], r.figures, r.losses).rippleDb;
    const double detailSpan = ripple > 0.001 ? 3 * ripple : 4;
    const double detailStep = tickStep(detailSpan, 1e-6);
    const double detailTop = std::floor(lowest / detailStep) * detailStep;
    const int detailDecimals = std::clamp(static_cast<int>(std::ceil(-std::log10(detailStep) - 1e-9)), 0, 4);
    std::string divider = std::string(kMargin - 1, ' ') + (unicode ? "\u251c" : "+") + " pass band, dB ";
    for (int column = 15; column < kColumns; ++column) divider += unicode ? "\u2504" : "-";
    out += divider + "\n";
    out += panel(kDetailRows, detailTop, detailTop + std::ceil(detailSpan / detailStep) * detailStep, detailStep,
                 detailDecimals);

    // The frequency axis: ticks at 1, 2 and 5 per decade, or decades only
    // when that is too many; a label wherever it fits.
    std::vector<double> ticks;
    const double decades = logTo - logFrom;
    for (int e = static_cast<int>(std::floor(logFrom)); e <= static_cast<int>(std::ceil(logTo)); ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            if (m != 1 && decades > 3) continue;
            const double hz = m * std::pow(10.0, e);
            if (hz >= f.front() * (1 - 1e-9) && hz <= f.back() * (1 + 1e-9)) ticks.push_back(hz);
        }
    std::string axis = std::string(kMargin - 1, ' ') + (unicode ? "\u2514" : "+");
    std::string labelRow(kMargin + kColumns, ' ');
    std::vector<bool> tickAt(kColumns, false);
    int freeFrom = 0;
    for (double hz : ticks) {
        const int column = static_cast<int>(std::lround(xOf(hz))) / cellWidth;
        if (column < 0 || column >= kColumns) continue;
        tickAt[column] = true;
        const std::string label = axisLabel(hz);
        int start = kMargin + column - static_cast<int>(label.size()) / 2;
        start = std::clamp(start, 0, kMargin + kColumns - static_cast<int>(label.size()));
        if (start < freeFrom) continue;
        labelRow.replace(start, label.size(), label);
        freeFrom = start + static_cast<int>(label.size()) + 1;
    }
    for (int column = 0; column < kColumns; ++column) {
        if (column == fcColumn) axis += '^';
        else if (tickAt[column]) axis += unicode ? "\u252c" : "+";
        else axis += unicode ? "\u2500" : "-";
    }
    while (!labelRow.empty() && labelRow.back() == ' ') labelRow.pop_back();
    out += axis + "\n" + labelRow + "\n";

    std::string legend = std::string("loss dB, ") + (unicode ? "\u28ff" : "*") + " variant 1";
    if (showSecond) legend += std::string(", ") + (unicode ? "\u2809\u2800\u2809" : "o") + " variant 2";
    if (overlap && !unicode) legend += ", # both";
    legend += std::string(", ") + (unicode ? "\u250a" : ":") + (d.summary.band ? " f0 " : " Fc ") + axisLabel(d.summary.fc);
    if (r.figures.stopHz) legend += std::string(", ") + (unicode ? "\u2506" : "!") + " stop " + axisLabel(*r.figures.stopHz);
    return out + legend + "\n";
}

} // namespace exports
