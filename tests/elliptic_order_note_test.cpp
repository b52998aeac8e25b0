// --order auto with an elliptic response: where an even order in its
// classical form would meet the attenuation but the modified form that the
// ladder takes does not, the first line says so. The classical attenuation
// is judged by scipy: its classical prototype of that attenuation has its
// stop band start at the edge asked for.
#include <gtest/gtest.h>

#include <string>

#include "command_run.h"
#include "outside_judge.h"
#include "synthesis/order_search.h"

TEST(EllipticOrderNote, TheClassicalAttenuationIsScipysPrototypeAtTheEdge) {
    const struct {
        int order;
        double ripple, stop;
    } cases[] = {{6, 0.1, 1.5}, {8, 0.5, 1.2}, {4, 1, 2}, {5, 0.1, 1.5}};
    const judge::ScratchDir dir;
    const std::string script = dir.write("edge.py", R"(
import sys
import numpy as np
from scipy import optimize, signal
n, rp, rs = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
z, p, k = signal.ellipap(n, rp, rs)
b, a = signal.zpk2tf(z, p, k)
h = lambda w: 20 * np.log10(abs(signal.freqs(b, a, [w])[1][0]))  # its peak is 0 dB
# Where the loss first reaches rs above the pass band: the stop-band edge.
print(repr(optimize.brentq(lambda w: -h(w) - rs, 1.0001, min(abs(z)) if len(z) else 100, xtol=1e-12)))
)");
    for (const auto& c : cases) {
        const double db = synthesis::classicalEllipticAttenuation(c.order, c.ripple, c.stop);
        ASSERT_EQ(judge::run(std::string(judge::python()) + " " + script + " " + std::to_string(c.order) + " " +
                             std::to_string(c.ripple) + " " + std::to_string(db) + " >" + dir.file("edge")),
                  0);
        EXPECT_NEAR(std::stod(dir.read("edge")), c.stop, 1e-4) << c.order << " " << db;
    }
}

TEST(EllipticOrderNote, TheFirstLineSaysWhenTheModifiedEvenFormDecidedTheOrder) {
    const struct {
        const char* attenuation;
        std::string firstLine;
    } cases[] = {
        {"56", "Order 7: the smallest with 56 dB at 1.5e+06 Hz (it has 72.1286 dB); order 6 reaches 54.2017 dB in "
               "the form that equal resistors need, the classical order-6 form (57.7718 dB) needs unequal resistors"},
        {"60", "Order 7: the smallest with 60 dB at 1.5e+06 Hz (it has 72.1286 dB)"},
        {"50", "Order 6: the smallest with 50 dB at 1.5e+06 Hz (it has 54.2017 dB)"},
    };
    for (const auto& c : cases) {
        const command::Result r = command::run({"design", "--response", "elliptic", "-n", "auto", "--ripple", "0.1",
                                                "--stop", "1.5MHz", "--attenuation", c.attenuation, "--rs", "50",
                                                "--rl", "50", "--fc", "1MHz"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.firstLine);
    }
}
