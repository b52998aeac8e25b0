# The C++ example of the README, taken from the README itself (the block
# after the line <!-- readme-example -->), compiled against the public
# headers and run as a test: the README cannot show code that does not build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
file(READ ${CMAKE_SOURCE_DIR}/README.md lcladder_readme)
string(FIND "${lcladder_readme}" "<!-- readme-example -->" lcladder_example_at)
if(lcladder_example_at EQUAL -1)
  message(FATAL_ERROR "README.md has no <!-- readme-example --> block")
endif()
string(SUBSTRING "${lcladder_readme}" ${lcladder_example_at} -1 lcladder_example)
string(FIND "${lcladder_example}" "```cpp\n" lcladder_code_at)
math(EXPR lcladder_code_at "${lcladder_code_at} + 7")
string(SUBSTRING "${lcladder_example}" ${lcladder_code_at} -1 lcladder_example)
string(FIND "${lcladder_example}" "```" lcladder_code_end)
string(SUBSTRING "${lcladder_example}" 0 ${lcladder_code_end} lcladder_example)
file(WRITE ${CMAKE_BINARY_DIR}/readme_example.cpp.new "${lcladder_example}")
# Rewritten only when it changed, so that a configure does not rebuild it.
configure_file(${CMAKE_BINARY_DIR}/readme_example.cpp.new ${CMAKE_BINARY_DIR}/readme_example.cpp COPYONLY)
add_executable(readme_example ${CMAKE_BINARY_DIR}/readme_example.cpp)
# The public headers only: include/ and what they include.
target_link_libraries(readme_example PRIVATE lcladder_core)
add_dependencies(lcladder_tests readme_example)
add_test(NAME readme_example COMMAND readme_example)
# Two variants of five arms each, then the netlist.
set_tests_properties(readme_example PROPERTIES PASS_REGULAR_EXPRESSION "^5 arms\n5 arms\n.*\\.end")
