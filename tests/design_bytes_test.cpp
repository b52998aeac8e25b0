// The service's bytes of a request are the design command's bytes of the
// same words, in every format a front end may ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design_output.h"
#include "in_process_design.h"

namespace {

TEST(DesignBytes, SameAsTheDesignCommandInEveryFormat) {
    // A band-pass Chebyshev (the calculator's arithmetic), an elliptic
    // low-pass (the engine) with losses and a stop frequency.
    DesignRequest band;
    band.filter = ladder::FilterKind::BandPass;
    band.order = 4;
    band.rippleDb = 0.5f;
    band.rs = 50.0f;
    band.rl = 50.0f;
    band.f0 = 10e6f;
    band.bw = 1e6f;
    const std::vector<std::string> bandWords{"--bandpass", "-n", "4", "--ripple", "0.5", "--rs", "50",
                                             "--rl", "50", "--f0", "10M", "--bw", "1M"};
    DesignRequest elliptic;
    elliptic.order = 5;
    elliptic.response = synthesis::Response::Elliptic;
    elliptic.rippleDb = 0.1f;
    elliptic.attenuationDb = 60.0f;
    elliptic.rs = 75.0f;
    elliptic.rl = 75.0f;
    elliptic.fc = 2e6f;
    elliptic.ql = 100.0f;
    elliptic.stopHz = 3e6f;
    elliptic.variant = 2;
    const std::vector<std::string> ellipticWords{"-n", "5", "--response", "elliptic", "--ripple", "0.1",
                                                 "--attenuation", "60", "--rs", "75", "--rl", "75", "--fc", "2M",
                                                 "--ql", "100", "--stop", "3M", "--variant", "2"};
    struct Case {
        const DesignRequest* request;
        const std::vector<std::string>* words;
    };
    for (const Case& c : {Case{&band, &bandWords}, Case{&elliptic, &ellipticWords}})
        for (const char* format : {"text", "json", "csv", "spice", "response", "plot", "svg", "touchstone",
                                   "schematic", "schematic-svg", "kicad", "ltspice"}) {
            SCOPED_TRACE(format);
            std::vector<std::string> words = *c.words;
            words.insert(words.end(), {"--format", format});
            const CommandRun run = design(words);
            ASSERT_EQ(run.status, 0) << run.err;
            const DesignBytes bytes = designBytes(*c.request, format);
            EXPECT_EQ(bytes.status, 0) << bytes.error;
            EXPECT_EQ(bytes.text, run.out);
        }
}

} // namespace
