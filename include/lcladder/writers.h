// A design in the design command's output formats, byte for byte what
// `lcladder design --format NAME` writes: designOutput for a design made,
// designBytes to design a request and write it in one call.
#pragma once

#include "design/design_output.h"
#include "lcladder/design.h"
