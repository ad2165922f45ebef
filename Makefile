# SPDX-License-Identifier: MIT
# The commands of the README. Each one installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
JOBS ?= $(shell nproc)

.PHONY: all setup build run test test-asan bench bench-web fuzz soak web serve-web install deb check-deb clean

all: build

setup:
	@scripts/setup.sh core

# The configure step's own output goes to a log; only the parts it left
# out, and any failure, are shown.
CONFIGURE = @mkdir -p $(1) && cmake -S . -B $(1) $(2) >$(1)/configure.log \
	  || { cat $(1)/configure.log; exit 1; }; grep -- 'skipped:' $(1)/configure.log || true

# The runner and the real6 tool are linked static-pie here, so that they
# start as quickly as a small program (cmake/StaticRunners.cmake).
build: setup
	$(call CONFIGURE,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDORAN_STATIC_RUNNERS=ON)
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zdoran

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The unit and headless tests once more, under AddressSanitizer and UBSan.
test-asan: setup
	$(call CONFIGURE,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DZDORAN_SANITIZE=ON -DZDORAN_WINDOW=OFF)
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -L 'unit|golden'

# The static web page, in $(WEB_BUILD)/site/: exactly the page's files (the
# HTML, CSS and scripts, zdoran.js and zdoran.wasm, the manifest, the icons
# and the service worker), each beside its gzip copy.
web:
	@scripts/setup.sh web
	@mkdir -p $(WEB_BUILD) && emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >$(WEB_BUILD)/configure.log \
	  || { cat $(WEB_BUILD)/configure.log; exit 1; }
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# Python's own HTTP server, a few lines of it (src/app/web/serve_site.py):
# nothing more to install, and it hands out only the deploy folder, with the
# page's media types and the gzip copies.
serve-web: web
	python3 src/app/web/serve_site.py --root $(WEB_BUILD)/site --port $(WEB_PORT)

# The benchmarks beside their references, pinned to one core: the console
# table, Google Benchmark's JSON in $(BUILD)/bench.json, and bench/README.md
# made from it (with the page's figures of the last `make bench-web`).
# Every benchmark is warmed up, and the repetitions run in random order.
BENCH_CPU ?= 1
BENCH_FLAGS ?= --benchmark_min_time=0.1 --benchmark_min_warmup_time=0.1 --benchmark_repetitions=5 \
	--benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true
WEB_BENCH ?= build-web-bench
bench:
	@scripts/setup.sh core bench
	$(call CONFIGURE,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDORAN_STATIC_RUNNERS=ON -DZDORAN_BENCH=ON)
	@cmake --build $(BUILD) -j $(JOBS) --target zdoran-bench
	taskset -c $(BENCH_CPU) ./$(BUILD)/bench/zdoran-bench $(BENCH_FLAGS) --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	python3 bench/report.py $(BUILD)/bench.json bench/README.md $(WEB_BENCH)/web.json

# Every fuzz target for FUZZ_SECONDS (all at once); fails on any finding.
FUZZ_SECONDS ?= 60
fuzz:
	@fuzz/run.sh $(FUZZ_SECONDS)

# Thousands of random sessions through zdoran-headless, their endings tallied.
SOAK_RUNS ?= 5000
soak: build
	@python3 scripts/soak.py --runner $(BUILD)/zdoran-headless --runs $(SOAK_RUNS)

# The programs, desktop entry, icons, AppStream metadata, manual pages and
# notices under PREFIX; DESTDIR, if given, is put in front for staging.
PREFIX ?= /usr/local
INSTALL_BUILD ?= build-install
install:
	@scripts/setup.sh core docs
	$(call CONFIGURE,$(INSTALL_BUILD),-DCMAKE_BUILD_TYPE=Release -DZDORAN_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX))
	@cmake --build $(INSTALL_BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD)

# The Debian package, zdoran_VERSION_ARCH.deb, built from a copy of the work
# tree in $(DEB_BUILD); check-deb runs lintian and the validators on it, then
# installs it in a throw-away overlay of this machine, uses it and purges it.
DEB_BUILD ?= build-deb
deb:
	@scripts/setup.sh core docs package
	@debian/make-deb $(DEB_BUILD)

check-deb: deb
	@debian/check-deb $(DEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) build-fuzz

# The page's benchmarks: the nine screens and the frame conversion timed by
# one small driver (bench/web), built as the page is (emscripten, run under
# node) and as the program is (natively), in turns on one core; figures in
# $(WEB_BENCH)/web.json, which `make bench` puts in bench/README.md.
bench-web:
	@scripts/setup.sh core web
	@mkdir -p $(WEB_BENCH)
	@cmake -S bench/web -B $(WEB_BENCH)/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >$(WEB_BENCH)/native.log \
	  || { cat $(WEB_BENCH)/native.log; exit 1; }
	@cmake --build $(WEB_BENCH)/native -j $(JOBS)
	@emcmake cmake -S bench/web -B $(WEB_BENCH)/wasm -DCMAKE_BUILD_TYPE=Release >$(WEB_BENCH)/wasm.log \
	  || { cat $(WEB_BENCH)/wasm.log; exit 1; }
	@cmake --build $(WEB_BENCH)/wasm -j $(JOBS)
	python3 bench/web/run.py --native $(WEB_BENCH)/native/zdoran-web-bench \
	  --wasm $(WEB_BENCH)/wasm/zdoran-web-bench.js --cpu $(BENCH_CPU) --out $(WEB_BENCH)/web.json
