// The response of a ladder between its ends: S-parameters, loss, return
// loss, phase and group delay at any set of frequencies, with lossless or
// constant-Q parts, and the key figures of a design measured on it.
#pragma once

#include <complex>
#include <optional>
#include <vector>

#include "ladder/ladder.h"

namespace analysis {

// The largest loss (and return loss) any output shows: a transmission zero
// hit exactly, or a transmission below what a double holds, is this many dB
// rather than infinity.
inline constexpr double kMaxLossDb = 3000;

// Constant quality factors: series resistance wL/Q for every inductor,
// parallel conductance wC/Q for every capacitor; 0 means lossless.
struct PartLosses {
    double inductorQ = 0;
    double capacitorQ = 0;
};

// S-parameters referred to the design's terminations. Doubly terminated:
// the ordinary S-parameters with RS at port 1 and RL at port 2, so s21 is
// the transducer gain 2 sqrt(RS/RL) V2/E. Singly terminated: s21 is the
// output per unit input relative to its pass-band value through an ideal
// ladder (V2/E for an open load, RS I2/E for a shorted one, V2/(RL I1) from
// a current source, V2/E from a voltage source): the ladder passes exactly
// that at 0 Hz (at infinity for a high-pass, the centre of a band-pass), so
// the pass band is at 0 dB there, and an even-order Chebyshev ladder peaks
// its ripple above it (a negative loss); s11 and s22 are the reflections at each port with the other end in
// place (an ideal end reflects wholly: +1 at a voltage source or a short, -1
// at a current source or an open end), and the return loss is the one at
// the resistive end. s12 = s21: the ladder is reciprocal.
struct ResponsePoint {
    double frequencyHz = 0;
    std::complex<double> s11, s21, s12, s22;
    double lossDb = 0;       // -20 log10 |S21|, always finite (capped at kMaxLossDb)
    double returnLossDb = 0; // -20 log10 |S11| at the resistive end, always finite (capped)
    double phaseDeg = 0;     // arg S21, (-180, 180]
    // -d(arg S21)/dw, the exact derivative (forward-mode, carried through
    // the chain product); with lossy parts the resistances wL/Q and wC/Q
    // vary with w as well. 0 where S21 is exactly 0.
    double groupDelayS = 0;
};

// 0 Hz is evaluated just above it (the limit); negative frequencies as
// their magnitude.
std::vector<ResponsePoint> ladderResponse(const ladder::Ladder& ladder, const std::vector<double>& frequenciesHz,
                                          const PartLosses& losses = {});

// The loss, return loss, phase and group delay of ladderResponse, the same
// values, without the S-parameters and the vector of points: what a table
// of the response shows, at count frequencies into out.
struct ResponseColumns {
    double lossDb = 0, returnLossDb = 0, phaseDeg = 0, groupDelayS = 0;
};
void responseColumns(const ladder::Ladder& ladder, const double* frequenciesHz, size_t count,
                     const PartLosses& losses, ResponseColumns* out);

// The loss alone at one frequency, the fast path for searches (standard values, Monte Carlo).
double ladderLossDb(const ladder::Ladder& ladder, double frequencyHz, const PartLosses& losses = {});

// |S21|^2 and |S11|^2 (at the resistive end, as returnLossDb takes it) at
// one frequency, for searches that evaluate a ladder many times: no
// allocation, no group delay, and real arithmetic for lossless parts (the
// chain product at jw then has A and D real, B and C imaginary). The same
// caps as ResponsePoint: 0 for a transmission that is not a finite number,
// 1 for such a reflection.
struct PowerRatios {
    double transmitted = 0;
    double reflected = 1;
};

// The terms of a set of frequencies that depend on the frequency alone
// (w and 1/w), for a probe that visits the same frequencies again and again
// with other part values, as a Monte Carlo run's samples do.
class FrequencyTerms {
public:
    FrequencyTerms() = default;
    explicit FrequencyTerms(const std::vector<double>& frequenciesHz);
    size_t size() const { return count_; }

private:
    friend class ResponseProbe;
    size_t count_ = 0;
    // Padded with copies of the last frequency to whole groups of lanes.
    std::vector<double> omega_, inverseOmega_;
};

class ResponseProbe {
public:
    // The probe refers to the ladder: it must outlive the probe.
    ResponseProbe(const ladder::Ladder& ladder, const PartLosses& losses = {});
    // Takes the ladder's part values anew (the ladder changed in place, its
    // arms and parts the same), allocating nothing.
    void refresh();
    PowerRatios at(double frequencyHz) const;
    // The same at count frequencies, several side by side.
    void at(const double* frequenciesHz, PowerRatios* out, size_t count) const;
    // The same at the frequencies of terms; out holds terms.size() values
    // (without reflection: the reflected power of a lossless ladder left at
    // its cap, 1).
    void at(const FrequencyTerms& terms, PowerRatios* out, bool reflection = true) const;
    double lossDb(double frequencyHz) const;

    static constexpr size_t kLanes = 4;

private:
    // An arm as its immittance (an impedance in series, an admittance
    // across) p w + q / w, or the reciprocal of that: one part, or parts
    // all in series or all in parallel. Lossless parts give imaginary p and
    // q; any other arm takes the general path.
    struct Step {
        bool series = true;
        bool general = false;
        bool inverted = false;
        std::complex<double> p, q;
        const ladder::Network* network = nullptr;
    };
    std::vector<Step> steps_;
    const ladder::Ladder& ladder_;
    PartLosses losses_;
    bool lossless_;
    double gain_;
};

// -10 log10 of a power ratio, capped as lossDb and returnLossDb are.
double powerRatioDb(double ratio);

// What the key figures are measured against. Low-pass and high-pass: fcHz
// is the cut-off; band-pass and band-stop: fcHz is the centre and
// bandwidthHz the width of the band (fcHz^2 = lower * upper edge).
struct FigureRequest {
    ladder::FilterKind filter = ladder::FilterKind::LowPass;
    double fcHz = 0;
    double bandwidthHz = 0;
    std::optional<double> stopHz;
};

struct KeyFigures {
    double lossAtFcDb = 0;  // at the cut-off, or the centre of a band
    // Where the loss first reaches 3.01 dB above its pass-band minimum,
    // going from the pass band outwards (the upper one of a band-pass, the
    // lower one of a band-stop); 0 if it never does, or if the loss is at
    // that level already where the search starts at 0 Hz or infinity.
    double f3dbHz = 0;
    // A band's 3.01 dB points on both sides of it (0 where one is not
    // reached, and for low- and high-pass).
    bool band = false;
    double f3dbLowHz = 0;
    double f3dbHighHz = 0;
    // The largest local maximum of the loss inside the pass band above the
    // pass-band minimum (0 for a loss that only rises, as in Butterworth).
    double rippleDb = 0;
    double minReturnLossDb = 0; // the smallest over the pass band
    std::optional<double> attenuationAtStopDb;
    // The group delay in the middle of the pass band (0 Hz for a low-pass,
    // the centre of a band-pass), the figure of a Bessel ladder; 0 for a
    // high-pass and a band-stop, whose middle is at infinity.
    double delayAtCentreS = 0;
};

KeyFigures keyFigures(const ladder::Ladder& ladder, const FigureRequest& request, const PartLosses& losses = {});

// The loss at fcHz (the cut-off, or the centre of a band); at the centre of
// a lossless band-stop, whose tuned resonators block it, kMaxLossDb.
double lossAtCentreDb(const ladder::Ladder& ladder, const FigureRequest& request, const PartLosses& losses = {});

} // namespace analysis
