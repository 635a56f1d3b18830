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

.PHONY: all deps configure build play test bench fuzz clean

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

bench: build
	bash bench/run $(BUILD)

fuzz: deps
	FUZZ_RUNS=$(FUZZ_RUNS) bash fuzz/run all $(FUZZ_SECONDS) build-fuzz $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD)
