// Designing through the library's public headers alone: every response
// family as a low-pass, high-pass, band-pass and band-stop, each checked
// against the loss its family has at its reference edge by definition (the
// 3 dB point, or the ripple of a rippled pass band), and the refusals of a
// request made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <lcladder/design.h>
#include <lcladder/figures.h>
#include <lcladder/request.h>
#include <lcladder/response.h>
#include <lcladder/writers.h>

namespace {

using ladder::FilterKind;
using synthesis::Response;

// Each row supplies both halves of a check: requestFor reads the response and ripple to build the
// request, and the design test compares the computed loss with edgeLossDb. The two numbers must
// therefore describe the same edge.
struct Family {
    Response response;
    double rippleDb;     // 0: normalised to its 3 dB point
    double edgeLossDb;   // the loss at Fc, f1 and f2 by definition
};

// 10 log10(2) is 3.0103 dB, the loss at half power. The rippled rows repeat their ripple as the
// edge loss: an order-5 Chebyshev with 0.5 dB of ripple loses exactly 0.5 dB at its edge.
const Family kFamilies[] = {
    {Response::Butterworth, 0, 10 * std::log10(2.0)},
    {Response::Chebyshev, 0.5, 0.5},
    {Response::Bessel, 0, 10 * std::log10(2.0)},
    {Response::Elliptic, 0.1, 0.1},
    {Response::Legendre, 0, 10 * std::log10(2.0)},
    {Response::Gaussian, 0, 10 * std::log10(2.0)},
    {Response::InverseChebyshev, 0, 10 * std::log10(2.0)},
};

DesignRequest requestFor(const Family& f, FilterKind filter) {
    DesignRequest r;
    r.filter = filter;
    r.order = 5; // odd: equal ends pass the whole band without mismatch loss
    r.response = f.response;
    // A ripple of 0 leaves the field unset instead of storing 0, because a ripple given with a
    // response that has none is refused, as the Bessel case below shows.
    if (f.rippleDb > 0) r.rippleDb = static_cast<float>(f.rippleDb);
    if (f.response == Response::Elliptic || f.response == Response::InverseChebyshev) r.attenuationDb = 50.0f;
    r.rs = 50.0f;
    r.rl = 50.0f;
    // Only the frequencies that belong to the filter kind are set: a band edge on a low-pass
    // request is an error of its own.
    if (filter == FilterKind::BandPass || filter == FilterKind::BandStop) {
        r.f1 = 1e6f;
        r.f2 = 2e6f;
    } else {
        r.fc = 1e6f;
    }
    return r;
}

// A low-pass or high-pass yields one frequency and a band design two, so the loss is checked at
// both f1 and f2.
std::vector<double> edgesOf(const ladder::Design& d) {
    if (d.summary.band) return {d.summary.band->f1, d.summary.band->f2};
    return {d.summary.fc};
}

TEST(PublicHeader, EveryFamilyAndFilterDesignsWithItsDefiningEdgeLoss) {
    for (const Family& f : kFamilies)
        for (FilterKind filter : {FilterKind::LowPass, FilterKind::HighPass, FilterKind::BandPass, FilterKind::BandStop}) {
            SCOPED_TRACE(std::string(responseWord(f.response)) + " filter " + std::to_string(static_cast<int>(filter)));
            const DesignOutcome outcome = designFor(requestFor(f, filter));
            // The assertion must come before the dereference below, since a refused design leaves
            // the optional empty.
            ASSERT_TRUE(outcome.design) << outcome.error;
            EXPECT_EQ(outcome.status, 0);
            const ladder::Design& d = *outcome.design;
            EXPECT_EQ(d.summary.filter, filter);
            EXPECT_EQ(d.summary.order, 5);
            ASSERT_EQ(d.variants.size(), 2u);
            for (const ladder::Ladder& l : d.variants) {
                for (const analysis::ResponsePoint& p : analysis::ladderResponse(l, edgesOf(d)))
                    EXPECT_NEAR(p.lossDb, f.edgeLossDb, 0.02) << "at " << p.frequencyHz << " Hz";
            }
            // The figures come for both variants.
            EXPECT_EQ(designFigures(d, requestFor(f, filter)).size(), 2u);
        }
}

TEST(PublicHeader, RefusalsOfARequestMadeInCode) {
    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* what;
        void (*change)(DesignRequest&);
        const char* error;
        int status;
    };
    const Case cases[] = {
        {"no cut-off", [](DesignRequest& r) { r.fc.reset(); }, "--fc is required", 2},
        {"no ends", [](DesignRequest& r) { r.rs.reset(); r.rl.reset(); }, "at least one of --rs and --rl is required", 2},
        {"an order beyond the engine", [](DesignRequest& r) { r.order = 25; r.response = Response::Bessel; },
         "N must be 1 to 20", 2},
        {"a ripple without a rippled response",
         [](DesignRequest& r) { r.response = Response::Bessel; r.rippleDb = 0.5f; },
         "a bessel response takes no --ripple", 2},
        {"a value whose text could not be read",
         [](DesignRequest& r) { r.rs = Given<float>::refused("malformed number for --rs: 'x'"); },
         "malformed number for --rs: 'x'", 2},
        {"a band on a low-pass", [](DesignRequest& r) { r.f1 = 1e6f; },
         "--f1, --f2, --f0 and --bw are for band-pass and band-stop", 2},
        {"a third variant", [](DesignRequest& r) { r.variant = 3; }, "--variant must be 1 or 2", 2},
    };
    // Every case starts from a fresh request with both ends and a cut-off, so one case's change
    // cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignRequest r;
        r.rs = 50.0f;
        r.rl = 50.0f;
        r.fc = 1e6f;
        c.change(r);
        const DesignOutcome outcome = designFor(r);
        EXPECT_FALSE(outcome.design);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.status, c.status);
        // The same request goes through the second entry point, which must refuse with the same
        // message and status and return no text.
        const DesignBytes bytes = designBytes(r, "json");
        EXPECT_TRUE(bytes.text.empty());
        EXPECT_EQ(bytes.error, c.error);
        EXPECT_EQ(bytes.status, c.status);
    }
}

} // namespace
