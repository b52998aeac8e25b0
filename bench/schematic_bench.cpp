// Benchmarks of the schematic writers on a 12th-order ladder: the layout
// and the terminal drawing (both variants), the SVG picture, and one
// variant as a KiCad and as an LTspice schematic.
#include <benchmark/benchmark.h>

#include "design/closed_form_design.h"
#include "export/kicad_schematic.h"
#include "export/ltspice_schematic.h"
#include "export/schematic_svg.h"
#include "export/schematic_text.h"

namespace {

void BM_SchematicWriters(benchmark::State& state) {
    DesignAnswers answers;
    answers.N = 12;
    answers.Am = 0.5f;
    answers.RS = 50;
    answers.RL = 50;
    const ladder::Design design = std::get<ladder::Design>(designClosedForm(answers));
    for (auto _ : state) {
        std::string text;
        switch (state.range(0)) {
        case 0: text = exports::schematicText(design, exports::Charset::Utf8); break;
        case 1: text = exports::schematicSvg(design); break;
        case 2: text = exports::kicadSchematic(design, 1); break;
        default: text = exports::ltspiceSchematic(design, 1); break;
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SchematicWriters)->ArgName("format")->Arg(0)->Arg(1)->Arg(2)->Arg(3);

} // namespace
