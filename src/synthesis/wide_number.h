// The wide numbers of the ladder synthesis: reals and complex numbers of 50
// decimal digits. Double roots of degree-12 polynomials come out to half
// the digits of the arithmetic, and a removal chain of twelve steps loses
// more; 50 digits leave every element exact far beyond what a double holds.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_complex.hpp>

namespace synthesis {

namespace mp = boost::multiprecision;
using Real = mp::number<mp::cpp_bin_float<50>, mp::et_off>;
using Complex = mp::number<mp::complex_adaptor<mp::cpp_bin_float<50>>, mp::et_off>;

} // namespace synthesis
