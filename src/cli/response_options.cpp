// The response options of the design command; the request reader reads
// them and the design service checks them.
#include "cli/response_options.h"

#include <CLI/CLI.hpp>

// CLI11 keeps references to the fields of o and fills them during the parse, so o must outlive it.
// No validators are attached: the values arrive as text and readDesignRequest turns them into
// numbers or refusals.
void addResponseOptions(CLI::App& design, DesignOptions& o) {
    design.add_option("--ql", o.ql, "quality factor of every inductor (series resistance wL/Q); 0: lossless")
        ->type_name("Q");
    design.add_option("--qc", o.qc, "quality factor of every capacitor (parallel conductance wC/Q); 0: lossless")
        ->type_name("Q");
    design.add_option("--stop", o.stop,
                      "a stop-band frequency: the figures give the attenuation there; elliptic: the stop-band edge;"
                      " --order auto: where --attenuation is wanted")
        ->type_name("HZ");
    // The defaults named in these help texts are not set here; an option left out stays empty in
    // the request.
    design.add_option("--from", o.from, "the sweep's first frequency (default Fc/10)")->type_name("HZ");
    design.add_option("--to", o.to, "the sweep's last frequency (default 10 Fc)")->type_name("HZ");
    // The limits are help text only, and the reader's whole() does not test them either.
    design.add_option("--points", o.points, "the number of frequencies in the sweep, 2 to 100000 (default 201)")
        ->type_name("N");
    design.add_flag("--linear", o.linear, "linear spacing of the sweep instead of log spacing");
    design.add_option("--z0", o.z0, "the Touchstone reference resistance (default RS, or the one resistor)")
        ->type_name("OHMS");
}
