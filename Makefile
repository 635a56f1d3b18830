# make play: build and start the game. make test: build and run every test. make bench: benchmarks.
# make fuzz: every fuzz target for FUZZ_SECONDS or FUZZ_RUNS runs (clang build in build-fuzz), FUZZ_JOBS at a time.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifeq ($(WERROR),1)
CMAKE_FLAGS += -DSNOWVAULT_WERROR=ON
endif

# The slowest target (qr_text, about 2,500 runs/s unloaded) needs a little over an hour for 10 M.
FUZZ_SECONDS ?= 4800
FUZZ_RUNS ?= 10000000
FUZZ_JOBS ?= $(JOBS)

.PHONY: all deps configure build play test test-sanitize test-tsan bench fuzz clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/snowvault $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (fuzz entries
# aside: they run their own sanitizers), in its own build folder.
test-sanitize: deps
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DSNOWVAULT_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) --timeout 900 -E '^fuzz_'

# The tests that run code on other threads, under ThreadSanitizer.
test-tsan: deps
	@cmake -S . -B build-tsan $(CMAKE_FLAGS) -DSNOWVAULT_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target $$(cd build-tsan && ctest -N -L threads | sed -n 's/^ *Test *#[0-9]*: //p')
	cd build-tsan && ctest --output-on-failure -j $(JOBS) --timeout 900 -L threads

bench: build
	bash bench/run $(BUILD)

fuzz: deps
	FUZZ_RUNS=$(FUZZ_RUNS) bash fuzz/run all $(FUZZ_SECONDS) build-fuzz $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD) build-asan build-tsan
