# Cookorum: the two commands a newcomer needs are `make run` and `make test`.
# Every target installs what is missing first (as root through apt-get,
# otherwise it prints the line to run).

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
COVERAGE_BUILD ?= build-coverage
FUZZ_SECONDS ?= 60
FUZZ_JOBS  ?= 4
VALGRIND_LABELS ?= core
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
SAMPLE     ?= sample.ckz
PREFIX     ?= /usr/local
# WERROR=ON turns compiler warnings into errors (CI sets it).
WERROR     ?= OFF

# The Debian packages each target needs, by purpose: building and running
# the program (dpkg-dev gives the build Debian's hardening flags); what the
# test suite drives it with; making the .deb; and the extras of fuzzing,
# Valgrind and the benchmarks.
BUILD_PACKAGES   = cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev fonts-liberation dpkg-dev libarchive-dev libxml2-dev pkg-config
PACKAGE_PACKAGES = file
TEST_PACKAGES    = $(PACKAGE_PACKAGES) xvfb xauth xdotool xclip imagemagick poppler-utils python3 python3-yaml \
                   desktop-file-utils shared-mime-info gtk-update-icon-cache xdg-utils libglib2.0-bin \
                   lintian appstream man-db \
                   dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 openbox python3-gi gir1.2-gtk-3.0
FUZZ_PACKAGES    = clang libclang-rt-14-dev
VALGRIND_PACKAGES = valgrind
BENCH_PACKAGES   = libbenchmark-dev libsqlite3-dev sqlite3 libxdamage-dev python3 xvfb chromium
# The cookbook's browser tests: the system's chromium, driven by
# playwright-core from tests/browser/package-lock.json (`npm ci`, which
# needs node and npm); `make test` skips those tests when either is missing.
BROWSER_PACKAGES = chromium poppler-utils
COVERAGE_PACKAGES = gcovr
STYLE_PACKAGES   = clang-format clang-tidy git

# Installs the packages named in $(1) that are missing: as root through
# apt-get, otherwise it prints the line to run (as root, and with sudo where
# sudo is installed) and stops. Nothing is asked of apt when everything is
# there, so an ordinary user gets through. A package whose triggers are
# still to run (another apt job is busy) is installed.
SUDO ?= $(shell command -v sudo 2>/dev/null)
define need_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$$' \
	    || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Cookorum needs these packages. Please run, as root:"; \
	    echo "  apt-get install -y --no-install-recommends$$missing"; \
	    if [ -n "$(SUDO)" ]; then \
	      echo "or, with sudo:"; \
	      echo "  sudo apt-get install -y --no-install-recommends$$missing"; \
	    fi; \
	    exit 1; \
	  fi; \
	fi
endef

# node and npm (Debian's nodejs and npm) when no npm is on PATH at all: a
# node of another origin already installed is used as it is.
define need_packages_inline
if [ "$$(id -u)" = 0 ]; then apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $(1); \
else echo "Cookorum's browser tests need: sudo apt-get install -y $(1)"; exit 1; fi;
endef

.PHONY: FORCE all deps deps-browser test-browser deps-test deps-package deps-fuzz deps-valgrind deps-bench deps-coverage deps-style check-style build build-tests run test test-e2e \
        test-asan test-tsan test-as-user screenshots fuzz test-valgrind coverage install uninstall package bench clean

all: build

deps:
	$(call need_packages,$(BUILD_PACKAGES))
deps-test:
	$(call need_packages,$(BUILD_PACKAGES) $(TEST_PACKAGES))
deps-package:
	$(call need_packages,$(BUILD_PACKAGES) $(PACKAGE_PACKAGES))
deps-fuzz:
	$(call need_packages,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))
deps-valgrind:
	$(call need_packages,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(VALGRIND_PACKAGES))
deps-bench:
	$(call need_packages,$(BUILD_PACKAGES) $(BENCH_PACKAGES))
deps-browser:
	$(call need_packages,$(BROWSER_PACKAGES))
	@command -v npm >/dev/null || { $(call need_packages_inline,nodejs npm) }
	cd tests/browser && npm ci --no-audit --no-fund
deps-coverage:
	$(call need_packages,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(COVERAGE_PACKAGES))
deps-style:
	$(call need_packages,$(BUILD_PACKAGES) $(STYLE_PACKAGES))

# The build folder is configured when it is new, and again whenever WERROR
# differs from the setting it holds, so that WERROR=ON always holds.
$(BUILD)/build.ninja $(BUILD)/Makefile: FORCE
	@if [ ! -f $@ ] || [ "$$(sed -n 's/^CMAKE_COMPILE_WARNING_AS_ERROR:[A-Z]*=//p' $(BUILD)/CMakeCache.txt)" != "$(WERROR)" ]; then \
	  set -x; cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WERROR); \
	fi
FORCE:

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-tests: deps-test $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The program and what it runs with (the distribution folder), nothing else.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target dist
	cd $(BUILD)/dist && ./cookorum $(SAMPLE)

test: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The cookbook in a real browser: chromium and the driver installed first.
test-browser: deps-browser build-tests
	cd $(BUILD) && ctest -L browser --output-on-failure -j $(JOBS)

# The journeys alone: the real program under its own X server.
test-e2e: build-tests
	cd $(BUILD) && ctest -L e2e --output-on-failure -j 4

# The readme's pictures, taken from the real program.
screenshots: build-tests
	/usr/bin/python3 tests/e2e/screenshots.py --dist $(BUILD)/dist --out docs
	node tests/browser/cookbook.test.mjs --convert $(BUILD)/dist/cookorum-convert \
	  --core $(BUILD)/tests/browser/browser_core_answers --sample $(BUILD)/dist/sample.ckz \
	  --work $(BUILD)/tests/browser/work/shots --shots docs phone

test-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DCOOKORUM_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The core's and the converter's tests under ThreadSanitizer: the walks,
# the threaded load and the converter's fitting on the program's own pool.
test-tsan: deps-test
	cmake -S . -B $(TSAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOOKORUM_TSAN=ON -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$(CURDIR)/tests/fault/tsan.supp \
	  ctest -L 'core|convert' --output-on-failure -j $(JOBS)

# The whole suite on a build with coverage counters, then the line and
# branch coverage of app/ and installer/ (gcovr); the report by file is in
# $(COVERAGE_BUILD)/coverage.txt. Branches that only exceptions take are
# left out of the count.
coverage: deps-coverage
	cmake -S . -B $(COVERAGE_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DCOOKORUM_COVERAGE=ON
	cmake --build $(COVERAGE_BUILD) -j $(JOBS)
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	cd $(COVERAGE_BUILD) && ctest --output-on-failure -j $(JOBS)
	gcovr --root . --object-directory $(COVERAGE_BUILD) --filter 'app/' --filter 'installer/' \
	  --exclude-throw-branches --exclude-unreachable-branches -j $(JOBS) \
	  --txt $(COVERAGE_BUILD)/coverage.txt --print-summary

# Every fuzz target for FUZZ_SECONDS (about a minute each), FUZZ_JOBS at once.
fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCOOKORUM_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	JOBS=$(FUZZ_JOBS) fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The core tests (VALGRIND_LABELS, a ctest label pattern) under memcheck.
test-valgrind: deps-valgrind $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	JOBS=$(JOBS) tests/fault/valgrind.sh $(BUILD) '$(VALGRIND_LABELS)'

# The program, its help file, manual page, desktop entry, icons, file type
# and metadata under $(PREFIX); DESTDIR=... stages them elsewhere. Without
# DESTDIR the desktop's caches of the prefix (file types, menu entries,
# icons) are brought up to date, where the tools for that are installed.
# $(BUILD)/install-state/ keeps the list of every file installed and
# of the folders the installation created, for
# `make uninstall` with the same PREFIX (and DESTDIR).
install: build
	packaging/install.sh install "$(BUILD)" "$(PREFIX)"

uninstall:
	packaging/install.sh uninstall "$(BUILD)" "$(PREFIX)"

# The .deb and the distribution folder as .tar.gz, in $(BUILD)/packages.
package: deps-package $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack

# `make bench BENCH_COUNT=20000` for a quick run; the data is generated once
# into $(BENCH_DATA) and kept.
BENCH_COUNT ?= 1000000
BENCH_DATA  ?= $(BUILD)/bench-data
BENCH_REPS  ?= 5
BENCH_RUNS  ?= 11
# The converter's figures: Meal-Master recipes to a recipe file, at each count
# of the comma-separated list; the formats' figures at the first of them.
CONVERT_BENCH_COUNT ?= 100000,1000000
comma := ,
CONVERT_BENCH_RUNS  ?= 5
# The HTML cookbook's figure, in chromium.
COOKBOOK_BENCH_COUNT ?= 20000
COOKBOOK_BENCH_RUNS  ?= 5

# The build folder is configured again: one made before the benchmark
# libraries were installed finds them now.
bench: deps-bench $(BUILD)/build.ninja
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target bench_programs
	python3 bench/run_bench.py --build $(BUILD) --data $(BENCH_DATA) --count $(BENCH_COUNT) \
	  --reps $(BENCH_REPS) --runs $(BENCH_RUNS)
	python3 bench/convert_bench.py --build $(BUILD) --data $(BENCH_DATA) --count $(CONVERT_BENCH_COUNT) \
	  --runs $(CONVERT_BENCH_RUNS)
	python3 bench/hostile_bench.py --build $(BUILD) --runs $(BENCH_RUNS)
	python3 bench/formats_bench.py --build $(BUILD) --data $(BENCH_DATA) --count $(firstword $(subst $(comma), ,$(CONVERT_BENCH_COUNT))) --runs 3
	$(BUILD)/bench/bench_amounts $(BENCH_DATA)/recipes-$(BENCH_COUNT).ckz $(BENCH_RUNS)
	@if command -v node >/dev/null && [ -d tests/browser/node_modules ]; then \
	  node bench/cookbook_bench.mjs --build $(BUILD) --data $(BENCH_DATA) --count $(COOKBOOK_BENCH_COUNT) --runs $(COOKBOOK_BENCH_RUNS); \
	else echo "cookbook bench: skipped (node and tests/browser/node_modules are needed: make deps-browser)"; fi

# The house style of what a change touches, against STYLE_BASE (by default
# where the branch left main): clang-format over the changed lines,
# clang-tidy over the changed C++ files (.clang-format, .clang-tidy).
STYLE_BASE ?=
check-style: deps-style $(BUILD)/build.ninja
	.ci/style "$(BUILD)" "$(STYLE_BASE)"

# The whole suite as an ordinary user (run as root): a clone of the
# committed tree in the home folder of TEST_USER (created when missing),
# then `make test` there as that user.
TEST_USER ?= tester
test-as-user: deps-test
	tests/as_user.sh "$(TEST_USER)" test

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(COVERAGE_BUILD) build-release build-valgrind
