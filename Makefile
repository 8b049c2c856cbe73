# Two commands do everything on a fresh Debian machine: `make run` and `make test`.
# Both install what is missing (scripts/setup.sh), build the native tools and the Windows
# executable, and start Wine with its own prefix and X server under build/.
SHELL := /bin/bash
BUILD := $(CURDIR)/build
JOBS ?= $(shell nproc)
export SOURCE_DATE_EPOCH ?= 1767225600

.PHONY: all setup build host-tools host ship win second-release run test test-prefixes test-xp bench check-speed screenshots fuzz \
        reproducible-check fresh-check release clean

all: build

setup:
	@bash scripts/setup.sh

# The host tools that the cross build runs come first; the host tests build beside the cross build.
host-tools: setup
	@cmake -S . -B $(BUILD)/host -DCMAKE_BUILD_TYPE=Release >/dev/null
	@MAKEFLAGS= cmake --build $(BUILD)/host -j $(JOBS) --target payloadgen earliergen artgen

host: host-tools
	@MAKEFLAGS= cmake --build $(BUILD)/host -j $(JOBS)

# Two cross builds, side by side: the shipped installer and loader with the win32-thread-model
# compiler into build/ship (the installer lands in build/dist), the test programs with the POSIX
# one in build/win.
ship: host-tools
	@cmake -S . -B $(BUILD)/ship -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake -DVQ_MINGW_THREADS=win32 \
	  -DHOST_TOOLS_DIR=$(BUILD)/host/tools -DVQ_DIST_DIR=$(BUILD)/dist >/dev/null
	@MAKEFLAGS= cmake --build $(BUILD)/ship -j $(JOBS) -- --no-print-directory

win: host-tools
	@cmake -S . -B $(BUILD)/win -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake -DVQ_MINGW_THREADS=posix \
	  -DVQ_TEST_BUILD=ON -DHOST_TOOLS_DIR=$(BUILD)/host/tools >/dev/null
	@MAKEFLAGS= cmake --build $(BUILD)/win -j $(JOBS) -- --no-print-directory

# The second release of the e2e tests of an update (tests/second_release), from the shipped build's
# objects into build/ship/second-release/: a few seconds once ship is built. Only make test builds it.
second-release: ship
	@MAKEFLAGS= cmake --build $(BUILD)/ship -j $(JOBS) --target second_release -- --no-print-directory

build: setup
	@$(MAKE) --no-print-directory -j 3 ship win host

run: build
	@bash scripts/run.sh

# The Wine prefixes are made while the build runs: they need nothing from it.
test: setup
	@$(MAKE) --no-print-directory -j 4 ship win host test-prefixes second-release
	@bash scripts/test.sh

test-prefixes: setup
	@bash scripts/test-prefixes.sh

screenshots: build
	@bash scripts/screenshots.sh

# The install, uninstall and font tests once more with Wine's version set to Windows XP, in a
# prefix of its own (build/wineprefix-winxp).
test-xp: build
	@VQ_WINVER=$${VQ_WINVER:-winxp} bash scripts/test.sh --xp

# build/release/: the executable (signed when VQ_SIGN_PFX and VQ_SIGN_PASSWORD_FILE are set, time
# stamped when VQ_SIGN_TIMESTAMP_URL is too), a deterministic zip of it, SHA256SUMS and the list of
# the patch's files in this release (patch-files.txt, for the next release's assets/earlier/).
release: build
	@python3 scripts/release.py $(BUILD)/dist/VelquarinSetup.exe $(BUILD)/release $(BUILD)/ship/blocks/patch-files.txt

bench: build
	@bash scripts/bench.sh

# The candidates for the blocks' check value, timed under Wine over a 16 MiB block (bench/check_speed.*).
check-speed: build
	@bash -c 'source scripts/wine-env.sh && vq_wine_env && python3 bench/check_speed.py'

# libFuzzer with sanitizers on the payload readers for FUZZ_SECONDS (60); crashes land in
# tests/fuzz/found, which the host tests replay.
fuzz: setup
	@bash scripts/fuzz.sh

# Two clean builds in two folders must give byte-identical executables (a few minutes).
reproducible-check: setup
	@bash scripts/reproducible-check.sh

# make test from a clean clone of the current commit, as a new user with sudo on a pristine
# Debian 12 (a debootstrapped chroot under build/fresh-check); needs root, takes 6 to 9 minutes
# here. Not part of make test.
fresh-check:
	@bash scripts/fresh-check.sh

clean:
	rm -rf $(BUILD)
