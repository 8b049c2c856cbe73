# Two commands do everything on a fresh Debian machine: `make run` and `make test`.
# Both install what is missing (scripts/setup.sh), build the native tools and the Windows
# executable, and start Wine with its own prefix and X server under build/.
SHELL := /bin/bash
BUILD := $(CURDIR)/build
JOBS ?= $(shell nproc)
export SOURCE_DATE_EPOCH ?= 1767225600

.PHONY: all setup build host-tools host win run test test-prefixes bench screenshots fuzz reproducible-check clean

all: build

setup:
	@bash scripts/setup.sh

# The host tools that the cross build runs come first; the host tests build beside the cross build.
host-tools: setup
	@cmake -S . -B $(BUILD)/host -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/host -j $(JOBS) --target payloadgen artgen

host: host-tools
	@cmake --build $(BUILD)/host -j $(JOBS)

win: host-tools
	@cmake -S . -B $(BUILD)/win -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DHOST_TOOLS_DIR=$(BUILD)/host/tools -DVQ_DIST_DIR=$(BUILD)/dist >/dev/null
	@cmake --build $(BUILD)/win -j $(JOBS) -- --no-print-directory

build: setup
	@$(MAKE) --no-print-directory -j 2 win host

run: build
	@bash scripts/run.sh

# The Wine prefixes are made while the build runs: they need nothing from it.
test: setup
	@$(MAKE) --no-print-directory -j 3 win host test-prefixes
	@bash scripts/test.sh

test-prefixes: setup
	@bash scripts/test-prefixes.sh

screenshots: build
	@bash scripts/screenshots.sh

bench: build
	@bash scripts/bench.sh

# libFuzzer with sanitizers on the payload readers for FUZZ_SECONDS (60); crashes land in
# tests/fuzz/found, which the host tests replay.
fuzz: setup
	@bash scripts/fuzz.sh

# Two clean builds in two folders must give byte-identical executables (a few minutes).
reproducible-check: setup
	@bash scripts/reproducible-check.sh

clean:
	rm -rf $(BUILD)
