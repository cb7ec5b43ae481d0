# Thin entry points over scripts/ and CMake. `make run` and `make test` set everything up.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: deps build build-test package run test test-crash-soak bench clean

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

run: build
	./build/mirevo

test: build build-test package
	@bash scripts/test

# The crash-consistency suite with ten times the kills of the CI run (500 kills, 10,000 saves).
test-crash-soak: build-test
	flock /tmp/mirevo-test.lock env MIREVO_CRASH_KILLS=500 scripts/with-session node --test e2e/crash_consistency.test.mjs

bench: build build-test
	@bash bench/run

clean:
	rm -rf build build-test web/dist web/dist-test
