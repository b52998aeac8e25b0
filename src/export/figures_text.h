// The key figures of a variant as a short text block, shared by the text
// and response formats.
#pragma once

#include <string>

#include "analysis/response.h"

namespace exports {

std::string figuresText(const analysis::KeyFigures& figures, int variant, const analysis::PartLosses& losses,
                        const analysis::FigureRequest& request);

} // namespace exports
