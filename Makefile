# Thin entry points over scripts/ and CMake. `make run` and `make test` set everything up.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: deps build build-test run test bench clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

build-test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVO_TEST_BUILD=ON -DMIREVO_BUILD_TESTS=ON >/dev/null
	cmake --build build-test -j $(JOBS)

run: build
	./build/mirevo

test: build build-test
	@bash scripts/test

bench: build build-test
	@bash bench/run

clean:
	rm -rf build build-test web/dist web/dist-test
