// The page's files, built into the program (generated from src/server/page/).
#pragma once

#include <string_view>

namespace server {

struct PageAsset {
    std::string_view path;        // "/", "/app.js", ...
    std::string_view contentType;
    std::string_view content;
};

// The asset served at path, or nullptr.
const PageAsset* pageAsset(std::string_view path);

} // namespace server
