# The two set-up commands: `make run` builds and starts the calculator,
# `make test` builds and runs every test, the soak of 100,000 random designs
# through the real binary included.
# The longer checks, each in a build directory of its own (CI runs them all):
#   make test-sanitize   the tests again under AddressSanitizer and UBSan,
#                        with a shorter soak through the instrumented binary
#   make test-soak       the soak alone
#   make fuzz            each libFuzzer target for FUZZ_SECONDS (clang)
#   make bench           Google Benchmark and the whole-process figures
#   make install         the program and its man page under PREFIX
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14
PREFIX ?= /usr/local
BENCH_ARGS ?=

.PHONY: run test build clean test-sanitize test-soak fuzz bench install

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lcladder

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Any sanitizer report stops the test that made it, and so fails the run.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLCLADDER_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE soak
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LCLADDER_SOAK_DESIGNS=200 \
	  ctest --output-on-failure -R '^soak$$'

test-soak: build
	cd $(BUILD) && ctest --output-on-failure -j 2 -L soak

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

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
