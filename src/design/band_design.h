// A band-pass or band-stop design: the calculator's closed-form low-pass
// prototype for the answers, as a normalised low-pass ladder of each
// variant, transformed part by part to the band.
#pragma once

#include <string>
#include <variant>

#include <vector>

#include "design/design_pass.h"
#include "ladder/design.h"
#include "ladder/normalised_ladder.h"

// The design, or the dialogue's refusal of an answer. The answers' type and
// Fc are not read: the prototype is the low-pass one, and the band places it.
std::variant<ladder::Design, std::string> designBand(const DesignAnswers& answers, ladder::FilterKind filter,
                                                     const ladder::Band& band,
                                                     ladder::Listing listing = ladder::Listing::Made);

// The low-pass design at 1 rad/s that a band design of the answers places on
// the band, with the normalised ladder of each variant; or the refusal.
struct BandPrototype {
    ladder::Design lowPass;
    std::vector<ladder::NormalisedLadder> normalised;
};
std::variant<BandPrototype, std::string> bandPrototype(const DesignAnswers& answers,
                                                       ladder::Listing listing = ladder::Listing::Made);

// The band design of any low-pass design, given the normalised low-pass
// ladder of each of its variants (in its order): the summary, prototype and
// replaced load carry over, the variants are transformed. A run-time
// failure (a part out of range) is thrown as RunTimeError.
ladder::Design bandDesignOf(const ladder::Design& lowPass, const std::vector<ladder::NormalisedLadder>& normalised,
                            ladder::FilterKind filter, const ladder::Band& band,
                            ladder::Listing listing = ladder::Listing::Made);
