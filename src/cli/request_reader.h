// The design command's options, as typed, read into a design request: the
// numbers with their prefixes and units, the words into enums. A text that
// cannot be read becomes the refusal the design service reports when its
// checks reach that value; nothing is checked or designed here.
#pragma once

#include "cli/design_options.h"
#include "design/design_request.h"

DesignRequest readDesignRequest(const DesignOptions& options);
