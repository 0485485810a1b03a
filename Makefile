# Cookorum: the two commands a newcomer needs are `make run` and `make test`.
# Every target installs what is missing first (as root through apt-get,
# otherwise it prints the line to run).

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS  ?= 4
VALGRIND_LABELS ?= core
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
SAMPLE     ?= sample.ckz
PREFIX     ?= /usr/local
# WERROR=ON turns compiler warnings into errors (CI sets it).
WERROR     ?= OFF

PACKAGES = cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev fonts-liberation \
           xvfb xauth xdotool xclip imagemagick poppler-utils python3 \
           desktop-file-utils shared-mime-info \
           libbenchmark-dev libsqlite3-dev sqlite3 \
           dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 \
           clang libclang-rt-14-dev valgrind

.PHONY: all deps build run test test-e2e test-asan screenshots fuzz test-valgrind install package bench clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Cookorum needs these packages. Please run:"; \
	    echo "  sudo apt-get install -y --no-install-recommends$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja $(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOOKORUM_WERROR=$(WERROR)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/dist && ./cookorum $(SAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The journeys alone: the real program under its own X server.
test-e2e: build
	cd $(BUILD) && ctest -L e2e --output-on-failure -j 4

# The readme's pictures, taken from the real program.
screenshots: build
	/usr/bin/python3 tests/e2e/screenshots.py --dist $(BUILD)/dist --out docs

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DCOOKORUM_SANITIZE=ON -DCOOKORUM_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (about a minute each), FUZZ_JOBS at once.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCOOKORUM_FUZZ=ON -DCOOKORUM_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	JOBS=$(FUZZ_JOBS) fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The core tests (VALGRIND_LABELS, a ctest label pattern) under memcheck.
test-valgrind: build
	JOBS=$(JOBS) tests/fault/valgrind.sh $(BUILD) '$(VALGRIND_LABELS)'

# The program, its help folder, desktop entry, icons and file type under
# $(PREFIX); DESTDIR=... stages them elsewhere.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# The .deb and the distribution folder as .tar.gz, in $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack

# `make bench BENCH_COUNT=20000` for a quick run; the data is generated once
# into $(BENCH_DATA) and kept.
BENCH_COUNT ?= 1000000
BENCH_DATA  ?= $(BUILD)/bench-data
BENCH_REPS  ?= 5
BENCH_RUNS  ?= 11
# The converter's figure: Meal-Master recipes to a recipe file.
CONVERT_BENCH_COUNT ?= 100000
CONVERT_BENCH_RUNS  ?= 5

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target bench_programs
	python3 bench/run_bench.py --build $(BUILD) --data $(BENCH_DATA) --count $(BENCH_COUNT) \
	  --reps $(BENCH_REPS) --runs $(BENCH_RUNS)
	python3 bench/convert_bench.py --build $(BUILD) --data $(BENCH_DATA) --count $(CONVERT_BENCH_COUNT) \
	  --runs $(CONVERT_BENCH_RUNS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
