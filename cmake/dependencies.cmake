# The libraries and tools the build and the tests need, looked for at
# configure time. Anything missing is named by its Debian package, all of
# them in one apt-get line, before a single unit is compiled.
# Appends PACKAGE to the list in VARIABLE (in the caller's scope).
macro(lcladder_missing variable package)
  list(APPEND ${variable} ${package})
endmacro()

# A header of a found library must really be there: a half-installed
# package stops here rather than in the middle of the build. (Looked up as
# a file: compiling a test of these headers costs seconds.)
function(lcladder_check_header header includes result)
  string(MAKE_C_IDENTIFIER "LCLADDER_HEADER_${header}" cache)
  find_path(${cache} ${header} HINTS ${includes} NO_DEFAULT_PATH)
  if(${cache})
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The program's libraries.
set(lcladder_program_missing "")
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses QUIET)
find_path(LCLADDER_TERM_H term.h HINTS ${CURSES_INCLUDE_DIRS})
if(NOT CURSES_FOUND OR NOT LCLADDER_TERM_H)
  lcladder_missing(lcladder_program_missing libncurses-dev)
endif()
find_package(CLI11 2 CONFIG QUIET)
if(NOT CLI11_FOUND)
  lcladder_missing(lcladder_program_missing libcli11-dev)
endif()
find_package(nlohmann_json 3 CONFIG QUIET)
if(NOT nlohmann_json_FOUND)
  lcladder_missing(lcladder_program_missing nlohmann-json3-dev)
endif()
# The synthesis engine's 50-digit arithmetic and elliptic functions.
find_package(Boost 1.71 QUIET)
set(lcladder_boost_ok FALSE)
if(Boost_FOUND)
  lcladder_check_header(boost/multiprecision/cpp_bin_float.hpp "${Boost_INCLUDE_DIRS}" have_multiprecision)
  lcladder_check_header(boost/math/special_functions/jacobi_elliptic.hpp "${Boost_INCLUDE_DIRS}" have_math)
  if(have_multiprecision AND have_math)
    set(lcladder_boost_ok TRUE)
  endif()
endif()
if(NOT lcladder_boost_ok)
  lcladder_missing(lcladder_program_missing libboost-dev)
endif()
# The optimiser that refines coupled-resonator ladders: its C library with
# the header-only C++ wrapper.
find_package(NLopt CONFIG QUIET)
if(TARGET NLopt::nlopt)
  set(LCLADDER_NLOPT NLopt::nlopt)
elseif(TARGET NLopt::nlopt_cxx)
  set(LCLADDER_NLOPT NLopt::nlopt_cxx)
else()
  lcladder_missing(lcladder_program_missing libnlopt-cxx-dev)
endif()
# The synthesis's fast arithmetic (double-double and quad-double): the
# static library, so that the program keeps its C++ runtime linked in.
find_library(QD_LIBRARY NAMES libqd.a qd)
find_path(QD_INCLUDE_DIR qd/dd_real.h)
if(NOT QD_LIBRARY OR NOT QD_INCLUDE_DIR)
  lcladder_missing(lcladder_program_missing libqd-dev)
endif()
# The web page's server (lcladder-serve): cpp-httplib, Debian's build of it
# as a shared library with the compile definitions it was built with.
find_path(LCLADDER_HTTPLIB_INCLUDE httplib.h)
find_library(LCLADDER_HTTPLIB_LIBRARY cpp-httplib)
set(lcladder_httplib_version "")
if(LCLADDER_HTTPLIB_INCLUDE)
  # The header must be cpp-httplib's own, not an empty or foreign file.
  file(STRINGS ${LCLADDER_HTTPLIB_INCLUDE}/httplib.h lcladder_httplib_version REGEX "define CPPHTTPLIB_VERSION"
       LIMIT_COUNT 1)
endif()
if(NOT LCLADDER_HTTPLIB_INCLUDE OR NOT LCLADDER_HTTPLIB_LIBRARY OR NOT lcladder_httplib_version)
  lcladder_missing(lcladder_program_missing libcpp-httplib-dev)
endif()
if(lcladder_program_missing)
  list(JOIN lcladder_program_missing " " packages)
  message(FATAL_ERROR "lcladder cannot be built: missing ${packages}\n"
                      "On Debian: apt-get install ${packages}\n"
                      "(all the program needs: apt-get install cmake g++ make libncurses-dev libcli11-dev "
                      "nlohmann-json3-dev libboost-dev libnlopt-cxx-dev libqd-dev libcpp-httplib-dev)")
endif()

# The tests: GoogleTest, and the outside judges they run (a terminal
# multiplexer, the circuit simulator, an SVG renderer, scipy and a
# Touchstone reader). Without them the program still builds; the tests are
# left out, or, with LCLADDER_REQUIRE_TESTS (make test), the configuration
# stops and names what to install.
option(LCLADDER_REQUIRE_TESTS "Stop at configure time when a package the tests need is missing" OFF)
if(LCLADDER_TESTS)
  set(lcladder_test_missing "")
  find_package(GTest QUIET)
  set(lcladder_gtest_ok FALSE)
  if(GTest_FOUND)
    get_target_property(gtest_includes GTest::gtest INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT gtest_includes)
      set(gtest_includes /usr/include)
    endif()
    lcladder_check_header(gtest/gtest.h "${gtest_includes}" lcladder_gtest_ok)
  endif()
  if(NOT lcladder_gtest_ok)
    lcladder_missing(lcladder_test_missing libgtest-dev)
  endif()
  find_program(LCLADDER_TMUX tmux)
  if(NOT LCLADDER_TMUX)
    lcladder_missing(lcladder_test_missing tmux)
  endif()
  find_program(LCLADDER_NGSPICE ngspice)
  if(NOT LCLADDER_NGSPICE)
    lcladder_missing(lcladder_test_missing ngspice)
  endif()
  find_program(LCLADDER_RSVG rsvg-convert)
  if(NOT LCLADDER_RSVG)
    lcladder_missing(lcladder_test_missing librsvg2-bin)
  endif()
  # KiCad's schematic editor under a virtual X server, the judge of the
  # kicad files.
  find_program(LCLADDER_EESCHEMA eeschema)
  if(NOT LCLADDER_EESCHEMA)
    lcladder_missing(lcladder_test_missing kicad)
  endif()
  find_program(LCLADDER_XVFB_RUN xvfb-run)
  if(NOT LCLADDER_XVFB_RUN)
    lcladder_missing(lcladder_test_missing xvfb)
  endif()
  find_program(LCLADDER_XAUTH xauth)
  if(NOT LCLADDER_XAUTH)
    lcladder_missing(lcladder_test_missing xauth)
  endif()
  find_program(LCLADDER_XWININFO xwininfo)
  if(NOT LCLADDER_XWININFO)
    lcladder_missing(lcladder_test_missing x11-utils)
  endif()
  # The tests run Debian's own Python, where the two modules live.
  set(lcladder_python /usr/bin/python3)
  if(NOT EXISTS ${lcladder_python})
    lcladder_missing(lcladder_test_missing python3)
  else()
    # Found, not imported: importing scipy takes a second.
    foreach(module_package "scipy;python3-scipy" "skrf;python3-scikit-rf")
      list(GET module_package 0 module)
      list(GET module_package 1 package)
      execute_process(COMMAND ${lcladder_python} -c
                              "import importlib.util, sys; s = importlib.util.find_spec('${module}'); sys.exit(s is None or s.origin is None)"
                      RESULT_VARIABLE module_missing OUTPUT_QUIET ERROR_QUIET)
      if(module_missing)
        lcladder_missing(lcladder_test_missing ${package})
      endif()
    endforeach()
  endif()
  if(lcladder_test_missing)
    list(JOIN lcladder_test_missing " " packages)
    if(LCLADDER_REQUIRE_TESTS)
      message(FATAL_ERROR "the tests cannot be built: missing ${packages}\n"
                          "On Debian: apt-get install ${packages}")
    endif()
    message(NOTICE "lcladder: the tests are left out (missing ${packages}; "
                   "on Debian: apt-get install ${packages})")
    set(LCLADDER_TESTS OFF)
  endif()
endif()

if(LCLADDER_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR "the benchmark cannot be built: missing libbenchmark-dev\n"
                        "On Debian: apt-get install libbenchmark-dev")
  endif()
endif()
