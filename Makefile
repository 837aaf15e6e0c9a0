# Corvantile: build, run in a demo BBS, test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := g++ cmake make pkg-config libncurses-dev libarchive-dev liblhasa-dev zlib1g-dev nettle-dev googletest \
            libgtest-dev libgmock-dev libbenchmark-dev tmux zip unzip arj jlha-utils 7zip \
            python3 clang libclang-rt-14-dev nlohmann-json3-dev python3-jsonschema chromium tidy \
            lintian man-db universal-ctags clang-format

.PHONY: all build program run test deps install bench fuzz clean demo deb

all: build

# Installs the Debian packages only when one of them is missing.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

$(BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the test programs.
program: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target corvantile

# The demo BBS needs no program; it is made by a shell script.
demo:
	rm -rf $(BUILD)/demo
	bash tools/make_demo_bbs.sh $(BUILD)/demo

# Starts the program in a fresh demo BBS with C: mapped onto it; builds only
# what it runs.
run: program demo
	cd $(BUILD)/demo/CORV && CORVANTILE_DRIVE_C=$(abspath $(BUILD)/demo) $(abspath $(BUILD))/corvantile

# CTest pads every test name to the longest one; the filter fits its lines
# into 100 columns and passes failures through whole. The status is CTest's.
test: build
	cd $(BUILD) && { ctest --output-on-failure -j $(JOBS) 2>&1; echo $$? >ctest.status; } \
	  | awk -f $(CURDIR)/tools/fit_test_output.awk; exit $$(cat ctest.status)

# Builds the benchmarks in a build of their own (optimised) and runs them on
# a synthetic BBS of SIZE files (several sizes: SIZE="100000 1000000"); each
# size's BBS is made once and kept in build-bench/.
SIZE ?= 100000
bench:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B build-bench -DCORVANTILE_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS) --target corvantile_bench
	build-bench/bench/corvantile_bench $(foreach n,$(SIZE),--files $(n))

# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build of their own and runs each for
# FUZZ_SECONDS (FUZZ_AT_ONCE at a time); fails on any crash, leak, input
# slower than a second or sanitizer report (fuzz/run.sh).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_AT_ONCE ?= 4
fuzz:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCORVANTILE_FUZZ=ON \
	  -DCORVANTILE_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_AT_ONCE)

# PREFIX is where the program will live; DESTDIR, when set, is a staging
# root written instead (packaging). Root is asked for only without DESTDIR.
PREFIX ?= /usr/local
DESTDIR ?=
INSTALL_SUDO := $(if $(DESTDIR),,$(SUDO))
install: build
	$(INSTALL_SUDO) install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/man/man1
	$(INSTALL_SUDO) install -m 0755 $(BUILD)/corvantile $(DESTDIR)$(PREFIX)/bin/corvantile
	$(INSTALL_SUDO) install -m 0644 doc/corvantile.1 $(DESTDIR)$(PREFIX)/share/man/man1/corvantile.1

# The Debian package corvantile_VERSION_ARCH.deb in $(BUILD), checked by lintian.
deb: program
	bash tools/make_deb.sh $(BUILD) $(BUILD)
	lintian --fail-on error,warning $(BUILD)/corvantile_*.deb

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
