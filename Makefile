# The two commands of the README: `make run` starts the emulator,
# `make test` builds everything (plain and sanitizer) and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps build build-asan build-fuzz run test test-plain test-asan test-fuzz bench fuzz headless clean

deps:
	@./scripts/deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)

run: build
	cd build && ./velmora

headless: build
	cd build && ./velmora-headless

test: test-plain test-asan test-fuzz

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE desktop

# Each fuzz target runs briefly; `make fuzz` runs them for long.
FUZZ_SECONDS ?= 10
test-fuzz: build-fuzz
	./scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

fuzz: build-fuzz
	./scripts/run-fuzzers.sh build-fuzz 600

bench: build
	./scripts/bench.sh build

clean:
	rm -rf build build-asan build-fuzz
