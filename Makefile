# The two set-up commands: `make run` builds the program alone and starts the
# calculator (its printouts into $(BUILD)/printout.prn unless LCLADDER_PRINTER
# names a printer), `make test` builds and runs every test, the soak of 100,000
# random designs through the real binary and the 30 s printer stall included.
# The longer checks, each in a build directory of its own (CI runs them all):
#   make test-sanitize   the tests again under AddressSanitizer and UBSan,
#                        with a shorter soak through the instrumented binary
#   make test-soak       the soak alone
#   make fuzz            every libFuzzer target side by side, FUZZ_SECONDS each (clang)
#   make bench           Google Benchmark and the whole-process figures
#   make check-decimal   every finite float through the decimal expansion and
#                        its big-integer reference (minutes on all cores)
#   make check-json-value  every finite float's json value against its
#                        shortest text read back (minutes on all cores)
#   make install         the stripped program and its man page under PREFIX,
#                        without building the tests
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14
PREFIX ?= /usr/local
BENCH_ARGS ?=

.PHONY: run test build configure program clean test-sanitize test-soak fuzz bench check-decimal check-json-value install

# make test stops at configure time when a package the tests need is
# missing (and names it); make run only says that the tests are left out.
REQUIRE_TESTS ?= OFF
# The set-up build keeps line tables only (-g1: backtraces and profiles
# still name file and line), which takes a third off the first build; the
# longer checks below build with full debug information.
configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
	  -DLCLADDER_REQUIRE_TESTS=$(REQUIRE_TESTS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, none of the tests.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target lcladder

# The printouts of a first try go to a file in the build folder instead of
# a printer that may not be there; LCLADDER_PRINTER from the environment
# (a real printer, another file) wins.
LCLADDER_PRINTER ?= $(abspath $(BUILD))/printout.prn
run: program
	@echo "lcladder: printouts go to $(LCLADDER_PRINTER)" \
	  "(for a printer: LCLADDER_PRINTER=/dev/usb/lp0 make run)" >&2
	@LCLADDER_PRINTER='$(LCLADDER_PRINTER)' $(BUILD)/lcladder

# A build without GoogleTest has no tests: that fails here rather than passing.
test: REQUIRE_TESTS = ON
test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Any sanitizer report stops the test that made it, and so fails the run.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCLADDER_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE '^(soak|printer_stall)$$'
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LCLADDER_SOAK_DESIGNS=200 \
	  ctest --output-on-failure -R '^soak$$'

test-soak: configure
	cmake --build $(BUILD) -j $(JOBS) --target lcladder_soak
	cd $(BUILD) && ctest --output-on-failure -L '^soak$$'

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DLCLADDER_FUZZ=ON -DLCLADDER_TESTS=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCLADDER_BENCH=ON -DLCLADDER_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/lcladder_bench $(BENCH_ARGS)
	bench/pipe_bench.sh ./$(BENCH_BUILD)/lcladder

check-decimal:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCLADDER_BENCH=ON -DLCLADDER_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target decimal_expansion_check
	./$(BENCH_BUILD)/decimal_expansion_check $(JOBS)

check-json-value:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCLADDER_BENCH=ON -DLCLADDER_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target json_value_check
	./$(BENCH_BUILD)/json_value_check $(JOBS)

install: program
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
