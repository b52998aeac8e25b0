// The words of the request's enums as its refusals name them.
#include "design/design_request.h"

// The switch has no default and lists each word by hand. responseOf picks "a" or "an" from the
// first letter of the word, so a new word needs no separate article.
const char* responseWord(synthesis::Response response) {
    switch (response) {
    case synthesis::Response::Butterworth: return "butterworth";
    case synthesis::Response::Chebyshev: return "chebyshev";
    case synthesis::Response::Bessel: return "bessel";
    case synthesis::Response::Elliptic: return "elliptic";
    case synthesis::Response::Gaussian: return "gaussian";
    case synthesis::Response::InverseChebyshev: return "inverse-chebyshev";
    case synthesis::Response::Legendre: return "legendre";
    }
    // Reached only by a value that matches no case above.
    return "butterworth";
}
