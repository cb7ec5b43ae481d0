# Thin entry points over scripts/ and CMake. `make run`, `make test` and `make check` set
# everything up; the README says which to run when.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# FILES picks host end-to-end files (make e2e) or Playwright specs under web/ (make playwright).
FILES ?=

.PHONY: deps build build-test build-sanitize build-fuzz package run test check \
	test-unit test-web vitest playwright test-host e2e test-package test-crash-soak \
	test-sanitize fuzz bench clean

deps:
	@bash scripts/install-deps

# One tree, build/, holds both hosts: the release host (build/mirevo) and the test host
# (build/test/mirevo), linked from the same objects, with the unit tests and the fuzz
# corpus replays beside them. Ninja when it is installed (a tree keeps the generator it was
# made with).
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))
configure = cmake -S . -B $(1) $(call generator,$(1)) $(2) >/dev/null
BUILD_FLAGS := -DCMAKE_BUILD_TYPE=Release -DMIREVO_BUILD_TESTS=ON

build: deps
	$(call configure,build,$(BUILD_FLAGS))
	cmake --build build -j $(JOBS) --target mirevo

build-test: deps
	$(call configure,build,$(BUILD_FLAGS))
	cmake --build build -j $(JOBS)

# The .deb for this machine: build/mirevo_<version>_amd64.deb
package: build-test
	cd build && cpack -G DEB >/dev/null

# Instrumented builds compile with -O1 and line tables only: reports still name file and
# line, and the build stays short.
SANITIZE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

# The test host with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/test/mirevo) and the unit tests.
build-sanitize: deps
	$(call configure,build-sanitize,$(SANITIZE_FLAGS) -DMIREVO_BUILD_TESTS=ON -DMIREVO_SANITIZE=ON)
	cmake --build build-sanitize -j $(JOBS) --target mirevo_test_host mirevo_tests

# The libFuzzer targets (clang), without the web export or the toolkit side of the host.
build-fuzz: deps
	$(call configure,build-fuzz,-DCMAKE_CXX_COMPILER=clang++-19 $(SANITIZE_FLAGS) -DMIREVO_FUZZ=ON)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

run: build
	./build/mirevo

# Before a commit: both hosts, the unit tests, Vitest, Playwright, the host end-to-end suite,
# the fuzz corpus replay and the package lint.
test: deps
	@FRESH="$(FRESH)" bash scripts/test --reuse --make "build-test package"

# Before a release and in CI: `make test`, and the sanitizer build with its unit tests and host
# end-to-end run, a short fuzz pass per target and the install test.
check: deps
	@bash scripts/test --check --make "build-test package build-sanitize build-fuzz"

# Narrower entry points: the suites one change touches.
test-unit: build-test
	@bash scripts/test unit replay

test-web: build-test
	@bash scripts/test vitest playwright

vitest: deps
	@bash scripts/test vitest

playwright: build-test
	@FILES="$(FILES)" bash scripts/test playwright

test-host: build-test
	@bash scripts/test unit e2e

e2e: build-test
	@FILES="$(FILES)" bash scripts/test e2e

test-package: package
	@bash scripts/test package

# The crash-consistency suite with ten times the kills of the CI run (500 kills, 10,000 saves).
test-crash-soak: build-test
	flock /tmp/mirevo-test.lock env MIREVO_CRASH_KILLS=500 scripts/e2e e2e/crash_consistency.test.mjs

test-sanitize: build-sanitize
	@bash scripts/test sanitize

# FUZZ_SECONDS per target (default 60); FUZZ_TARGETS to pick some.
fuzz: build-fuzz
	@bash scripts/fuzz

bench: build-test
	@bash bench/run

clean:
	rm -rf build build-test build-sanitize build-fuzz web/dist web/dist-test
