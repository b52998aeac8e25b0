// lcladder's design service: designFor(request) checks the request and
// designs it (the outcome holds the design, or the refusal with exit
// status 2, or the failure with 1); designFigures measures it.
#pragma once

#include "design/design_service.h"
#include "lcladder/ladder.h"
#include "lcladder/request.h"
