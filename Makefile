# make run   installs what is missing, builds the program alone and starts it
# make test  installs what is missing, builds the program, the benchmarks and the tests under
#            AddressSanitizer and UndefinedBehaviorSanitizer in their own folder, and runs the fuzz
#            step, every test executable once whole and shuffled, and every test by itself
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
BUILD ?= build
SANITIZE_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz

# A sanitizer report ends the test with an error; leaks of the libraries the tests load are
# suppressed by the test runner itself.
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: deps configure build program run test test-build bench fuzz install clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

# Everything of the ordinary build: program, tests and benchmarks.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qelmarin

run: program
	@./scripts/run-program.sh $(BUILD)/bin/qelmarin

# The program, the benchmarks and the tests, built once, in the sanitizer build: the start-up tests
# run that program, and the benchmarks are built there to show they still build (`make bench` runs
# the optimised ones of $(BUILD)).
test-build: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=ON \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
		$(CMAKE_FLAGS) > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Each test by itself in CTest runs without the leak check at its exit: the whole-binary runs before
# it have checked every test for leaks already, and the check is half of what a test's start and
# end cost (a sanitizer report still ends the test with an error).
SINGLE_TEST_ASAN_OPTIONS := $(subst detect_leaks=1,detect_leaks=0,$(ASAN_OPTIONS))

test: test-build fuzz
	@status=0; \
	./scripts/run-whole-tests.sh $(SANITIZE_BUILD)/tests $(JOBS) || status=1; \
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS='$(SINGLE_TEST_ASAN_OPTIONS)' ctest --output-on-failure -j $(JOBS) \
		--timeout 900 || status=1; \
	exit $$status

# Every reader of outside input under libFuzzer: each harness replays its seed corpus, then has a
# short bounded run that starts from the seeds alone, in an emptied output folder.
FUZZERS := grid_stream_fuzzer:corpus import_text_fuzzer:import_corpus graph_file_fuzzer:graph_corpus \
	template_text_fuzzer:template_corpus protocol_text_fuzzer:protocol_corpus \
	batch_input_fuzzer:batch_corpus qel10_import_fuzzer:qel10_corpus \
	user_settings_fuzzer:user_settings_corpus automation_settings_fuzzer:automation_corpus \
	file_records_fuzzer:records_corpus blank_text_fuzzer:blank_text_corpus \
	blank_table_fuzzer:blank_table_corpus \
	stored_estimate_fuzzer:estimate_corpus database_import_fuzzer:database_corpus \
	auto_log_fuzzer:auto_log_corpus hand_over_fuzzer:hand_over_corpus
# The bounded runs are seeded and counted, with no time limit and no reloading of the output
# folder, so that one commit keeps the same inputs, with the same final cov/ft/corp line, in every
# run and with any number of processors. Whatever reaches the comparisons libFuzzer learns from is
# fixed too: Qt's hash seed, the addresses of the process (not randomised), its environment (its
# size moves the stack), the path of the output folder (libFuzzer's own allocations move the heap,
# so a FUZZ_BUILD of another length keeps other inputs) and that of the harnesses' scratch folder;
# the program leaves file identities out of the comparisons traced. The harnesses hold the
# checkout's source paths (the sanitizers' source locations keep them), so a checkout at another
# path, or a compiler cache that rewrites paths, can build harnesses that keep other inputs
# (automation_settings_fuzzer does). A longer search is
# `make fuzz FUZZ_RUNS=-1 FUZZ_SECONDS=600 FUZZ_SEED=0`.
FUZZ_RUNS ?= 3000
FUZZ_SEED ?= 1
FUZZ_SECONDS ?=
FUZZ_FIXED_ADDRESSES := $(shell setarch -R true 2>/dev/null && echo setarch -R)
FUZZ_ENV := env -i PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8 QT_HASH_SEED=0 \
	ASAN_OPTIONS=$(ASAN_OPTIONS) UBSAN_OPTIONS=$(UBSAN_OPTIONS)
# Harnesses whose bounded run still finds an open fault only replay their seeds in the test run
# (none today).
FUZZ_REPLAY_ONLY ?=

# The harnesses run side by side, one per job, each in its own output and scratch folders; the
# output of each is printed whole once it ends.
FUZZ_NAMES := $(foreach entry,$(FUZZERS),$(firstword $(subst :, ,$(entry))))

fuzz: deps
	@cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory -j $(JOBS) --output-sync=target $(addprefix fuzz-run-,$(FUZZ_NAMES))

fuzz-run-%:
	@name=$*; corpus=$(patsubst $*:%,%,$(filter $*:%,$(FUZZERS))); log=$(FUZZ_BUILD)/$$name.log; \
	echo "$$name"; \
	if ! QT_HASH_SEED=0 ./$(FUZZ_BUILD)/$$name -runs=0 fuzz/$$corpus > $$log 2>&1; then \
		tail -n 60 $$log; exit 1; fi; \
	grep '^Done' $$log | tail -n 1; \
	case " $(FUZZ_REPLAY_ONLY) " in *" $$name "*) exit 0;; esac; \
	rm -rf $(FUZZ_BUILD)/$$corpus && mkdir -p $(FUZZ_BUILD)/$$corpus; \
	if ! $(FUZZ_ENV) $(FUZZ_FIXED_ADDRESSES) ./$(FUZZ_BUILD)/$$name -seed=$(FUZZ_SEED) -runs=$(FUZZ_RUNS) \
		-reload=0 $(if $(FUZZ_SECONDS),-max_total_time=$(FUZZ_SECONDS)) -rss_limit_mb=2048 -timeout=20 \
		$(FUZZ_BUILD)/$$corpus fuzz/$$corpus > $$log 2>&1; then \
		tail -n 60 $$log; exit 1; fi; \
	grep -E '^#[0-9]+.*(DONE|cov:)' $$log | tail -n 1; grep '^Done' $$log | tail -n 1

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# make install PREFIX=/usr/local (or cmake --install build --prefix ...)
PREFIX ?= /usr/local
install: program
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
