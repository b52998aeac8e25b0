// The steps of making a design buildable, in order, for each variant.
#include "analysis/buildable.h"

#include <memory>

#include "analysis/trial_figures.h"

namespace analysis {

// The order here fixes the slots f[0] to f[4] that buildDesign's trial function fills. The
// attenuation comes last, so leaving it out without a stop frequency moves no other index: four
// names then, five with one.
std::vector<std::string> figureNamesFor(const FigureRequest& request) {
    std::vector<std::string> names{"loss_at_fc_db", "f3db_hz", "ripple_db", "min_return_loss_db"};
    if (request.stopHz) names.push_back("attenuation_at_stop_db");
    return names;
}

BuildReport buildDesign(ladder::Design& design, const BuildRequest& request, const FigureRequest& figureRequest,
                        const PartLosses& losses) {
    BuildReport report;
    report.request = request;
    report.figureRequest = figureRequest;
    report.figureNames = figureNamesFor(figureRequest);
    report.measureEndX = lossDeviationEnd(figureRequest);
    for (ladder::Ladder& ladder : design.variants) {
        VariantBuild v;
        // Copied first, because ladder refers into design.variants and is overwritten below once a
        // series is chosen.
        v.exact = ladder;
        if (request.anySeries()) {
            if (request.retune) {
                v.retune = retuneLadder(ladder, request.series, figureRequest);
                ladder = v.retune->ladder;
            } else {
                ladder = snapLadder(ladder, request.series);
            }
        }
        v.figuresExact = keyFigures(v.exact, figureRequest, losses);
        // Without a series the ladder still equals v.exact, so its figures are reused instead of
        // measured again.
        v.figures = request.anySeries() ? keyFigures(ladder, figureRequest, losses) : v.figuresExact;

        if (request.tolerances) {
            MonteCarloRequest mc;
            mc.tolerances = *request.tolerances;
            mc.trials = request.trials;
            mc.seed = request.seed;
            mc.threads = request.threads;
            mc.figureCount = report.figureNames.size();
            // The evaluators hold this by reference, so it has to outlive the runMonteCarlo call
            // below.
            const TrialSamples samples(figureRequest, losses);
            mc.evaluatorFor = [&samples](const ladder::Ladder& trial) -> MonteCarloRequest::TrialFunction {
                // The returned function shares ownership of the meter, which therefore lives as
                // long as any copy of that function.
                auto meter = std::make_shared<TrialMeter>(samples, trial);
                return [meter](double* f) {
                    const KeyFigures k = meter->measure();
                    f[0] = k.lossAtFcDb;
                    f[1] = k.f3dbHz;
                    f[2] = k.rippleDb;
                    f[3] = k.minReturnLossDb;
                    if (k.attenuationAtStopDb) f[4] = *k.attenuationAtStopDb;
                };
            };
            if (request.anyCriterion()) {
                // A criterion not given passes. With only maxRippleDb = 0.5, a trial with f[2] =
                // 0.4 passes and one with 0.6 fails, whatever its other figures; a NaN ripple
                // fails too. A minimum attenuation presupposes a stop frequency, since f[4] is a
                // figure only then.
                mc.meets = [request](const double* f) {
                    return (!request.maxRippleDb || f[2] <= *request.maxRippleDb) &&
                           (!request.minAttenuationDb || f[4] >= *request.minAttenuationDb) &&
                           (!request.maxLossAtFcDb || f[0] <= *request.maxLossAtFcDb) &&
                           (!request.minReturnLossDb || f[3] >= *request.minReturnLossDb);
                };
            }
            v.tolerance = runMonteCarlo(ladder, mc);
        }
        report.variants.push_back(std::move(v));
    }
    return report;
}

} // namespace analysis
