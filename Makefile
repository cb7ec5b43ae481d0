# Thin entry points over scripts/ and CMake. `make run` and `make test` set everything up.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: deps build build-test build-sanitize build-fuzz package run test test-crash-soak test-sanitize fuzz bench clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

build-test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVO_TEST_BUILD=ON -DMIREVO_BUILD_TESTS=ON >/dev/null
	cmake --build build-test -j $(JOBS)

# The .deb for this machine: build/mirevo_<version>_amd64.deb
package: build
	cd build && cpack -G DEB

# Instrumented builds compile with -O1 and line tables only: reports still name file and
# line, and the build stays short.
SANITIZE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

# The host with AddressSanitizer and UndefinedBehaviorSanitizer: only the binary and the unit tests.
build-sanitize: deps
	cmake -S . -B build-sanitize $(SANITIZE_FLAGS) -DMIREVO_TEST_BUILD=ON -DMIREVO_BUILD_TESTS=ON -DMIREVO_SANITIZE=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS) --target mirevo mirevo_tests

# The libFuzzer targets (clang), without the web export or the toolkit side of the host.
build-fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-19 $(SANITIZE_FLAGS) -DMIREVO_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

run: build
	./build/mirevo

test: build build-test package build-sanitize build-fuzz
	@bash scripts/test

# The crash-consistency suite with ten times the kills of the CI run (500 kills, 10,000 saves).
test-crash-soak: build-test
	flock /tmp/mirevo-test.lock env MIREVO_CRASH_KILLS=500 scripts/with-session node --test e2e/crash_consistency.test.mjs

test-sanitize: build-sanitize
	@bash scripts/test-sanitize

# FUZZ_SECONDS per target (default 60); FUZZ_TARGETS to pick some.
fuzz: build-fuzz
	@bash scripts/fuzz

bench: build build-test
	@bash bench/run

clean:
	rm -rf build build-test build-sanitize build-fuzz web/dist web/dist-test
