# Writes OUTPUT, a C++ source holding the files of the page (PAGE_DIR) as
# byte arrays, for server::pageAsset. Run by the build with cmake -P.
set(body "")
set(table "")
set(count 0)
foreach(entry "index.html|/|text/html" "app.js|/app.js|text/javascript" "style.css|/style.css|text/css"
              "favicon.svg|/favicon.svg|image/svg+xml")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 file)
  list(GET fields 1 path)
  list(GET fields 2 type)
  if(type MATCHES "^text/")
    string(APPEND type "; charset=utf-8")
  endif()
  file(READ "${PAGE_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char kAsset${count}[] = {${bytes}'\\0'};\n")
  string(APPEND table "    {\"${path}\", \"${type}\", std::string_view(kAsset${count}, ${size})},\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from src/server/page/ by cmake/embed_page.cmake: do not edit.\n"
"#include \"server/page_assets.h\"\n\n"
"namespace server {\nnamespace {\n${body}\n"
"const PageAsset kAssets[] = {\n${table}};\n} // namespace\n\n"
"const PageAsset* pageAsset(std::string_view path) {\n"
"    for (const PageAsset& asset : kAssets)\n"
"        if (asset.path == path || (path == \"/index.html\" && asset.path == \"/\")) return &asset;\n"
"    return nullptr;\n}\n\n} // namespace server\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
