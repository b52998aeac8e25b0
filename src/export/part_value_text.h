// Part values as people read them on a schematic and in the listings:
// four significant digits, an SI prefix and the unit (304.2 nH, 145.5 pF,
// 50 Ω), and the same value as a SPICE-family reader takes it without loss.
#pragma once

#include <string>

#include "ladder/ladder.h"

namespace exports {

enum class Unit { Henry, Farad, Ohm };
// UTF-8 writes µ and Ω; plain ASCII writes u and ohm.
enum class Charset { Utf8, Ascii };

// 304.2 nH, 1.5 µF, 50 Ω (50 ohm in ASCII); a standard series value keeps
// its digits (270 nH, 4.7 nF), since they are fewer than four. Never nan or inf.
std::string partValueText(double value, Unit unit, Charset charset);
// The shortest digits that read back to the value, with an SI suffix in the
// spelling of SPICE and LTspice (f p n u m k Meg G T): 304.21345n, 2.2Meg.
std::string spiceSuffixText(double value, ladder::Precision precision);

} // namespace exports
