# make run   installs what is missing, builds and starts the program
# make test  installs what is missing, builds and runs every test
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20

.PHONY: deps configure build run test bench fuzz clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run-program.sh $(BUILD)/bin/qelmarin

test: build fuzz
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The data-file reader under libFuzzer: the seed corpus replayed, then a short bounded run.
fuzz: deps
	@cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@./$(FUZZ_BUILD)/grid_stream_fuzzer -runs=0 fuzz/corpus 2>&1 | tail -n 1
	@mkdir -p $(FUZZ_BUILD)/corpus
	@./$(FUZZ_BUILD)/grid_stream_fuzzer -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
		$(FUZZ_BUILD)/corpus fuzz/corpus 2>&1 | tail -n 1

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
