// Aberth-Ehrlich root finding: every root is corrected
// at once by Newton's step divided by the repulsion of the others, which
// converges cubically for simple roots and keeps the estimates apart.
#include "synthesis/polynomial_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <stdexcept>


namespace synthesis {

namespace {

// Simple roots converge in a few dozen sweeps and a double root, at half
// a digit a sweep, in well under two hundred; more means it cycles.
constexpr int kMaxSweeps = 300;

// Seeds in doubles that stall above 1e-8 (the elliptic poles crowding at
// the band edge above order 15, which doubles cannot separate further)
// still seed the wider arithmetic's Newton steps from 1e-4, which settle
// them or fail.
constexpr double kRoughSeeds = 1e-4;
// The same in double-double for quad-double's steps, where the poles crowd
// so that doubles do not seed them at all (some elliptic ladders of order
// 13 to 20 given by their attenuation, where the iteration in quad-double
// would otherwise start from a circle).
constexpr double kRoughWiderSeeds = 1e-10;
constexpr int kRoughPatience = 8;
// Doubles whose steps have not halved for this many sweeps will not seed
// anything better.
constexpr int kHopelessSweeps = 40;

// A radius that holds every root: twice the largest |c_i / c_n|^(1/(n-i)).
template <class Real>
Real rootBound(const Polynomial<Real>& p) {
    const int n = p.degree();
    Real bound = 0;
    for (int i = 0; i < n; ++i) {
        const Real ratio = abs(p.c[i] / p.lead());
        if (ratio > 0) bound = std::max(bound, Real(pow(ratio, Real(1) / (n - i))));
    }
    return 2 * bound;
}

// A root of multiplicity m stalls at about 1/m of the digits, spread into a
// cluster of m estimates; it is a simple root of the (m-1)th derivative,
// where Newton's step from the cluster's centre converges quadratically.
template <class Real>
void polishClusters(const Polynomial<Real>& q, std::vector<ComplexOf<Real>>& z) {
    using Complex = ComplexOf<Real>;
    const size_t n = z.size();
    std::vector<bool> done(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (done[i]) continue;
        std::vector<size_t> cluster{i};
        for (size_t j = i + 1; j < n; ++j)
            if (!done[j] && abs(z[j] - z[i]) < Real(1e-12) * (1 + abs(z[i]))) cluster.push_back(j);
        if (cluster.size() < 2) continue;
        Complex centre = Complex(Real(0));
        for (size_t j : cluster) {
            centre += z[j];
            done[j] = true;
        }
        centre /= Real(static_cast<int>(cluster.size()));
        Polynomial<Real> f = q;
        for (size_t m = 1; m < cluster.size(); ++m) f = f.derivative();
        const Polynomial<Real> df = f.derivative();
        for (int step = 0; step < 20; ++step) {
            const Complex slope = df.at(centre);
            if (slope == Complex(Real(0))) break;
            const Complex delta = f.at(centre) / slope;
            centre -= delta;
            if (abs(delta) <= Real(std::numeric_limits<Real>::epsilon()) * (1 + abs(centre))) break;
        }
        for (size_t j : cluster) z[j] = centre;
    }
}

// p(z) and p'(z) of real coefficients at a complex z, by the division by
// the real quadratic (x - z)(x - conj z) = x^2 - t x + u (Bairstow's
// recurrence): p = Q s + b1 (x - t) + b0, so p(z) = b0 - b1 conj z and
// p'(z) = (2z - t) s(z) + b1, s(z) the same way. Half the products of
// complex Horner.
template <class Real>
std::pair<ComplexOf<Real>, ComplexOf<Real>> valueAndSlope(const Polynomial<Real>& p, const ComplexOf<Real>& z) {
    using Complex = ComplexOf<Real>;
    const Real t = 2 * real(z), u = real(z) * real(z) + imag(z) * imag(z);
    Real b1 = 0, b2 = 0, e1 = 0, e2 = 0; // b(k+1), b(k+2); e(k+1), e(k+2)
    Real b0 = 0, e0 = 0;
    for (int k = p.degree(); k >= 0; --k) {
        b0 = p.c[k] + t * b1 - u * b2;
        if (k >= 2) {
            e0 = b0 + t * e1 - u * e2;
            e2 = e1;
            e1 = e0;
        }
        if (k > 0) {
            b2 = b1;
            b1 = b0;
        }
    }
    // Now b0 = b(0), b1 = b(1), e1 = e(2), e2 = e(3).
    const Complex conjugate(real(z), Real(-imag(z)));
    const Complex value = Complex(b0) - Complex(b1) * conjugate;
    const Complex rest = Complex(e1) - Complex(e2) * conjugate;
    return {value, Complex(Real(0), Real(2 * imag(z))) * rest + Complex(b1)};
}

// a / b without the library's guards against overflow, which make a
// double division several times dearer: the values here stay far inside
// the range (an overflow would show as a root that does not converge).
template <class Complex>
Complex quotient(const Complex& a, const Complex& b) {
    const auto norm = b.real() * b.real() + b.imag() * b.imag();
    return Complex((a.real() * b.real() + a.imag() * b.imag()) / norm,
                   (a.imag() * b.real() - a.real() * b.imag()) / norm);
}

} // namespace

template <class Real>
std::vector<ComplexOf<Real>> aberthRoots(const Polynomial<Real>& p, bool seedsOnly = false,
                                         const std::vector<ComplexOf<Real>>* start = nullptr,
                                         double* accuracy = nullptr) {
    using Complex = ComplexOf<Real>;
    if (p.degree() < 1) throw std::invalid_argument("roots of a constant");
    std::vector<Complex> found;
    // Exact roots at zero first: the iteration would only approach them.
    size_t low = 0;
    while (p.c[low] == 0) {
        found.push_back(Complex(Real(0)));
        ++low;
    }
    const Polynomial<Real> q(std::vector<Real>(p.c.begin() + static_cast<long>(low), p.c.end()));
    const int n = q.degree();
    if (n == 0) return found;
    if (n == 1) {
        found.push_back(Complex(-q.c[0] / q.c[1]));
        return found;
    }
    const Polynomial<Real> dq = q.derivative();

    // Start on a circle, at angles off any symmetry of the roots. The seeds
    // in doubles start at the geometric mean of the roots' moduli, which
    // halves their sweeps; the wider arithmetics keep the bound of them all.
    const Real radius = std::is_same_v<Real, double> ? Real(pow(abs(q.c[0] / q.lead()), Real(1) / n)) : rootBound(q);
    const Real twoPi = 2 * Arithmetic<Real>::pi();
    std::vector<Complex> z(n);
    for (int k = 0; k < n; ++k) {
        const Real angle = twoPi * k / n + Real(0.4);
        z[k] = Complex(radius * cos(angle), radius * sin(angle));
    }
    // Or from estimates of the same roots in doubles.
    if (start && start->size() == z.size() && low == 0) z = *start;
    const Real tolerance = Real(std::numeric_limits<Real>::epsilon()) * 16;
    // Doubles only seed the wider arithmetics' Newton steps: half their
    // digits do, and where they stall they stop.
    const Real converged = std::is_same_v<Real, double> ? Real(1e-8) : Real(1e-15);
    // A multiple root converges only linearly and stalls at about half the
    // digits: stop once the steps no longer shrink. Seeds in doubles stall
    // at the rounding of clustered roots; the polish needs no more.
    const int patience = std::is_same_v<Real, double> ? 1 : 12;
    // Where the estimates only seed Newton's steps in a wider arithmetic,
    // a stall above `converged` still does (see kRoughSeeds).
    const Real rough = std::is_same_v<Real, double> ? Real(kRoughSeeds)
                                                    : (seedsOnly ? Real(kRoughWiderSeeds) : converged);
    Real best = 1;
    int stalled = 0;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        Real largest = 0;
        for (int k = 0; k < n; ++k) {
            Complex value, slope;
            if constexpr (std::is_same_v<Real, double>) {
                std::tie(value, slope) = valueAndSlope(q, z[k]);
            } else {
                value = q.at(z[k]);
                slope = dq.at(z[k]);
            }
            if (value == Complex(Real(0))) continue;
            const Complex ratio = quotient(value, slope);
            Complex repulsion = Complex(Real(0));
            for (int j = 0; j < n; ++j)
                if (j != k) repulsion += quotient(Complex(Real(1)), Complex(z[k] - z[j]));
            const Complex step = quotient(ratio, Complex(Complex(Real(1)) - ratio * repulsion));
            z[k] -= step;
            if constexpr (std::is_same_v<Real, double>)
                largest = std::max(largest, std::sqrt(std::norm(step)) / (std::sqrt(std::norm(z[k])) + tolerance));
            else
                largest = std::max(largest, Real(abs(step) / (abs(z[k]) + tolerance)));
        }
        if (largest < tolerance) {
            best = largest;
            break;
        }
        if (largest < best / 2) {
            best = largest;
            stalled = 0;
        } else if (best < converged) {
            if (++stalled > patience) break;
        } else if (best < rough) {
            if (++stalled > kRoughPatience) break;
        } else if (std::is_same_v<Real, double> && ++stalled > kHopelessSweeps) {
            break;
        }
    }
    if (accuracy) *accuracy = Arithmetic<Real>::toDouble(best);
    if (!(best < rough) && !(accuracy && std::isfinite(*accuracy)))
        throw std::runtime_error("polynomial roots did not converge");
    polishClusters(q, z);
    for (const Complex& r : z) {
        if (!Arithmetic<Real>::isFinite(real(r)) || !Arithmetic<Real>::isFinite(imag(r)))
            throw std::runtime_error("polynomial roots did not converge");
        found.push_back(r);
    }
    return found;
}

template <class Real>
ComplexOf<Real> toComplex(const std::complex<double>& z) {
    return ComplexOf<Real>(Real(z.real()), Real(z.imag()));
}

template <class Real>
ComplexOf<Real> toComplex(const FastComplex& z) {
    return ComplexOf<Real>(Real(z.real()), Real(z.imag()));
}

// |z| to a double's digits, for comparisons with thresholds.
template <class Complex>
double magnitude(const Complex& z) {
    using Real = typename Complex::value_type;
    const double x = Arithmetic<Real>::toDouble(real(z)), y = Arithmetic<Real>::toDouble(imag(z));
    return std::sqrt(x * x + y * y);
}

// Newton's steps on each of the estimates, each doubling the digits, to the
// arithmetic's epsilon: the residues of the removals show the digits they
// lose only where their input is exact to it. Nothing where a root does
// not settle, or two settle on the same root. A conjugate pair of
// estimates is polished once, its other half the conjugate.
template <class Real, class Estimate>
std::optional<std::vector<ComplexOf<Real>>> polished(const Polynomial<Real>& p, const std::vector<Estimate>& seeds) {
    using Complex = ComplexOf<Real>;
    const Real eps(std::numeric_limits<Real>::epsilon());
    std::vector<Complex> z(seeds.size());
    std::vector<int> partner(seeds.size(), -1);
    for (size_t i = 0; i < seeds.size(); ++i) {
        if (!(imag(seeds[i]) > 0) || !(abs(imag(seeds[i])) > Real(1e-6) * abs(seeds[i]))) continue;
        for (size_t j = 0; j < seeds.size(); ++j)
            if (j != i && partner[j] < 0 && abs(seeds[j] - conj(seeds[i])) < Real(1e-6) * abs(seeds[i])) {
                partner[i] = static_cast<int>(j);
                partner[j] = static_cast<int>(seeds.size() + i); // the conjugate of i
                break;
            }
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        if (partner[i] >= static_cast<int>(seeds.size())) continue;
        Complex root = toComplex<Real>(seeds[i]);
        // Settled at the epsilon, or where the steps stop shrinking below
        // 1e-15 (the rounding of a root that clusters).
        bool settled = false;
        Real previous = -1;
        for (int step = 0; step < 40 && !settled; ++step) {
            const auto [value, slope] = valueAndSlope(p, root);
            if (slope == Complex(Real(0))) return std::nullopt;
            const Complex delta = value / slope;
            // The step's size relative to the root, to a double's digits
            // (a threshold is all it is compared with).
            const Real size = magnitude(delta) / magnitude(root);
            if (previous >= 0 && previous < Real(1e-15) && size > previous / 2) {
                settled = true;
                break;
            }
            root -= delta;
            previous = size;
            // Newton's error after a step is about the square of the step:
            // one of 1e-19 (double-double) leaves the root exact.
            settled = size <= eps * 64 || size * size * Real(1e6) <= eps;
        }
        if (!settled) return std::nullopt;
        z[i] = root;
        if (partner[i] >= 0) z[partner[i]] = conj(root);
    }
    for (size_t i = 0; i < z.size(); ++i)
        for (size_t j = i + 1; j < z.size(); ++j)
            if (magnitude(Complex(z[i] - z[j])) < 1e-8 * magnitude(z[i])) return std::nullopt;
    return z;
}

Polynomial<FastReal> toDoubleDouble(const Polynomial<QuadDoubleReal>& p) {
    std::vector<FastReal> c;
    for (const QuadDoubleReal& v : p.c) c.push_back(to_dd_real(v));
    return Polynomial<FastReal>(std::move(c));
}

// Estimates in doubles polished in the arithmetic; quad-double goes by way
// of double-double, whose steps cost a tenth of its own.
template <class Real>
std::optional<std::vector<ComplexOf<Real>>> polishedFromEstimates(const Polynomial<Real>& p,
                                                                const std::vector<std::complex<double>>& seeds) {
    if constexpr (std::is_same_v<Real, QuadDoubleReal>) {
        const auto halfway = polished(toDoubleDouble(p), seeds);
        if (!halfway) return std::nullopt;
        return polished(p, *halfway);
    } else {
        return polished(p, seeds);
    }
}

// The roots found in doubles and polished in the arithmetic.
// Where the doubles stall above kRoughSeeds their estimates go to `rough`,
// a start for the iteration in the wider arithmetic.
template <class Real>
std::optional<std::vector<ComplexOf<Real>>> polishedFromDoubles(const Polynomial<Real>& p,
                                                              std::vector<ComplexOf<Real>>* rough = nullptr) {
    std::vector<double> coefficients;
    for (const Real& v : p.c) coefficients.push_back(Arithmetic<Real>::toDouble(v));
    const Polynomial<double> rounded(coefficients);
    if (rounded.degree() != p.degree() || rounded.c.front() == 0) return std::nullopt;
    std::vector<std::complex<double>> seeds;
    double accuracy = 1;
    try {
        seeds = aberthRoots(rounded, false, nullptr, &accuracy);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!(accuracy < kRoughSeeds)) {
        if (rough)
            for (const std::complex<double>& z : seeds) rough->push_back(toComplex<Real>(z));
        return std::nullopt;
    }
    return polishedFromEstimates(p, seeds);
}

namespace {

// The double-double roots last found on this thread, by the doubles of
// their polynomial's coefficients: quad-double takes up the designs that
// double-double could not settle, and its Newton steps start from these
// (already exact to most of its digits) instead of from doubles again.
struct RememberedRoots {
    std::vector<double> coefficients;
    std::vector<FastComplex> roots;
};
constexpr size_t kRemembered = 4;
thread_local RememberedRoots remembered[kRemembered];
thread_local size_t nextRemembered = 0;

// Into the slot's own storage: this runs on every double-double root
// finding, and a slot's vectors keep their room from one design to the next.
void remember(const Polynomial<FastReal>& p, const std::vector<FastComplex>& z) {
    RememberedRoots& slot = remembered[nextRemembered++ % kRemembered];
    slot.coefficients.clear();
    for (const FastReal& v : p.c) slot.coefficients.push_back(to_double(v));
    slot.roots = z;
}

// The remembered roots of a polynomial whose doubles agree with p's to
// 1e-12 (the same design's in the narrower arithmetic); only seeds, which
// the polish must still settle.
const std::vector<FastComplex>* rememberedFor(const Polynomial<QuadDoubleReal>& p) {
    for (const RememberedRoots& r : remembered) {
        if (r.coefficients.size() != p.c.size() || r.coefficients.empty()) continue;
        bool same = true;
        for (size_t i = 0; i < p.c.size() && same; ++i) {
            const double v = to_double(p.c[i]);
            same = std::fabs(v - r.coefficients[i]) <= 1e-12 * std::fabs(v);
        }
        if (same) return &r.roots;
    }
    return nullptr;
}

} // namespace

template <class Real>
std::vector<ComplexOf<Real>> roots(const Polynomial<Real>& p, const std::vector<std::complex<double>>& estimates) {
    if constexpr (!std::is_same_v<Real, WideReal>) {
        // Simple roots, as the responses give them, from their doubles; the
        // iteration in the arithmetic itself where that does not hold.
        // Exact roots at zero are taken off first.
        size_t low = 0;
        while (low < p.c.size() && p.c[low] == 0) ++low;
        const Polynomial<Real> q(std::vector<Real>(p.c.begin() + static_cast<long>(low), p.c.end()));
        if (q.degree() >= 2) {
            std::optional<std::vector<ComplexOf<Real>>> z;
            if constexpr (std::is_same_v<Real, QuadDoubleReal>) {
                if (const std::vector<FastComplex>* seeds = rememberedFor(q)) z = polished(q, *seeds);
            }
            // Estimates in doubles that did not seed the polish still
            // start the iteration: at elliptic order 20 they hold 3 digits,
            // and the iteration from them takes a tenth of the sweeps it
            // takes from a circle.
            std::vector<ComplexOf<Real>> rough;
            if (!z && low == 0 && estimates.size() == static_cast<size_t>(q.degree()))
                z = polishedFromEstimates(q, estimates);
            if (!z) z = polishedFromDoubles(q, &rough);
            if constexpr (std::is_same_v<Real, QuadDoubleReal>) {
                // Where doubles cannot separate the roots (elliptic poles
                // crowding at the band edge above order 15), the iteration
                // in double-double seeds the polish, at a tenth of the cost
                // of iterating in quad-double.
                if (!z) {
                    try {
                        std::vector<FastComplex> start;
                        for (const QuadDoubleComplex& r : rough)
                            start.push_back(FastComplex(to_dd_real(real(r)), to_dd_real(imag(r))));
                        z = polished(q, aberthRoots(toDoubleDouble(q), true, start.empty() ? nullptr : &start));
                    } catch (const std::exception&) {
                    }
                }
            } else {
                if (!z) z = aberthRoots(q, false, rough.empty() ? nullptr : &rough);
                remember(q, *z);
            }
            if (z) {
                z->insert(z->begin(), low, ComplexOf<Real>(Real(0)));
                return *z;
            }
        }
    }
    return aberthRoots(p);
}

template std::vector<WideComplex> roots(const Polynomial<WideReal>&, const std::vector<std::complex<double>>&);
template std::vector<FastComplex> roots(const Polynomial<FastReal>&, const std::vector<std::complex<double>>&);
template std::vector<QuadDoubleComplex> roots(const Polynomial<QuadDoubleReal>&,
                                              const std::vector<std::complex<double>>&);

} // namespace synthesis
