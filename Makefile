# SPDX-License-Identifier: MIT
# The commands of the README. Each one installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
JOBS ?= $(shell nproc)

.PHONY: all setup build run test test-asan bench bench-web fuzz soak web serve-web install uninstall deb check-deb clean \
	windows windows-test

all: build

# Make's own "Entering directory" lines say nothing that the user needs.
MAKEFLAGS += --no-print-directory

setup:
	@scripts/setup.sh core

# Configuring and building are quiet: their output goes to a log in the
# build folder, which is shown when the step fails. V=1 shows it as it comes.
V ?= 0
QUIETLY = if [ "$(V)" = 1 ]; then $(2); else $(2) >$(1) 2>&1 || { cat $(1); echo "make: failed (log: $(1))" >&2; exit 1; }; fi
CONFIGURE = @mkdir -p $(1) && $(call QUIETLY,$(1)/configure.log,cmake -S . -B $(1) $(2))
BUILD_IN = @$(call QUIETLY,$(1)/build.log,cmake --build $(1) -j $(JOBS) $(2))
# The parts that configuring left out, each in one line.
SKIPPED = @[ "$(V)" = 1 ] || grep -h -- 'skipped:' $(1)/configure.log || true

# The runner and the real6 tool are linked static-pie here, so that they
# start as quickly as a small program (cmake/StaticRunners.cmake).
BUILD_OPTIONS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDORAN_STATIC_RUNNERS=ON
build: setup
	$(call CONFIGURE,$(BUILD),$(BUILD_OPTIONS))
	$(call SKIPPED,$(BUILD))
	$(call BUILD_IN,$(BUILD))

# Only the window program is built, with only what building and running it
# needs installed. Its ending is said in one line: a closed window, a break
# key or Ctrl+C (status 255) and a run-time error are the program's own
# endings, not failures of make.
run:
	@scripts/setup.sh build
	$(call CONFIGURE,$(BUILD),$(BUILD_OPTIONS))
	$(call BUILD_IN,$(BUILD),--target zdoran)
	@status=0; ./$(BUILD)/zdoran || status=$$?; \
	case $$status in \
	  0) echo "zdoran ended" ;; \
	  255) echo "zdoran ended: the window was closed, or a break key or Ctrl+C stopped it (status 255)" ;; \
	  1|2) echo "zdoran could not run (status $$status)"; exit $$status ;; \
	  *) echo "zdoran ended with run-time error $$status" ;; \
	esac

test: build
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Writes the pinned pictures (tests/pictures/*.png) anew from this build, on
# purpose: look at each one before committing it.
.PHONY: update-pictures mutants
update-pictures: build
	cd $(BUILD) && ZDORAN_UPDATE_PICTURES=1 ctest --output-on-failure -R '^Pictures/'

# Small faults put into the program one at a time (scripts/mutants.txt), each
# built in a copy of its own and tried on the unit and golden tests; prints
# the kill rate and every survivor. Takes minutes: not part of `make test`.
# MUTATE_FLAGS='--only src/numbers' tries the mutants of some files alone.
MUTANT_JOBS ?= 4
mutants: setup
	python3 scripts/mutate.py --jobs $(MUTANT_JOBS) $(MUTATE_FLAGS)

# The unit and headless tests once more, under AddressSanitizer and UBSan.
test-asan: setup
	$(call CONFIGURE,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DZDORAN_SANITIZE=ON -DZDORAN_WINDOW=OFF)
	$(call SKIPPED,$(ASAN_BUILD))
	$(call BUILD_IN,$(ASAN_BUILD))
	@cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -L 'unit|golden'

# The static web page, in $(WEB_BUILD)/site/: exactly the page's files (the
# HTML, CSS and scripts, zdoran.js and zdoran.wasm, the manifest, the icons
# and the service worker), each beside its gzip copy.
web:
	@scripts/setup.sh web
	@mkdir -p $(WEB_BUILD) && $(call QUIETLY,$(WEB_BUILD)/configure.log,emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release)
	$(call BUILD_IN,$(WEB_BUILD))

# Python's own HTTP server, a few lines of it (src/app/web/serve_site.py):
# nothing more to install, and it hands out only the deploy folder, with the
# page's media types and the gzip copies.
serve-web: web
	python3 src/app/web/serve_site.py --root $(WEB_BUILD)/site --port $(WEB_PORT)

# The benchmarks beside their references, pinned to one core, in
# BENCH_ROUNDS rounds: each a run of the benchmark program, its console
# table in $(BUILD)/bench-N.txt and Google Benchmark's JSON in
# $(BUILD)/bench-N.json; bench/README.md is made from them (with the page's
# figures of the last `make bench-web`), every goal's ratio taken in each
# round and the worst round shown. Every benchmark is warmed up, and the
# repetitions run in random order.
BENCH_CPU ?= 1
BENCH_ROUNDS ?= 5
BENCH_FLAGS ?= --benchmark_min_time=0.1 --benchmark_min_warmup_time=0.1 --benchmark_repetitions=5 \
	--benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true
WEB_BENCH ?= build-web-bench
BENCH_JSON = $(foreach r,$(shell seq 1 $(BENCH_ROUNDS)),$(BUILD)/bench-$(r).json)
bench:
	@scripts/setup.sh core bench
	$(call CONFIGURE,$(BUILD),$(BUILD_OPTIONS) -DZDORAN_BENCH=ON)
	$(call BUILD_IN,$(BUILD),--target zdoran-bench)
	@load="$$(cut -d' ' -f1-3 /proc/loadavg)"; \
	for r in $$(seq 1 $(BENCH_ROUNDS)); do \
	  echo "bench: round $$r of $(BENCH_ROUNDS)"; \
	  taskset -c $(BENCH_CPU) ./$(BUILD)/bench/zdoran-bench $(BENCH_FLAGS) --benchmark_out=$(BUILD)/bench-$$r.json \
	    --benchmark_out_format=json >$(BUILD)/bench-$$r.txt || { cat $(BUILD)/bench-$$r.txt; exit 1; }; \
	done; \
	python3 bench/report.py --rounds $(BENCH_JSON) --readme bench/README.md --build $(BUILD) \
	  --web $(WEB_BENCH)/web.json --browser $(WEB_BENCH)/browser.json --load-before "$$load"

# Every fuzz target for FUZZ_SECONDS, JOBS of them at a time (all at once
# with the default of one a core); fails on any finding.
FUZZ_SECONDS ?= 60
fuzz:
	@JOBS=$(JOBS) fuzz/run.sh $(FUZZ_SECONDS)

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
	$(call SKIPPED,$(INSTALL_BUILD))
	$(call BUILD_IN,$(INSTALL_BUILD))
	@DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) | grep -v '^-- Up-to-date:' || true
	@echo "make install: the files are listed in $(INSTALL_BUILD)/install_manifest.txt"

# Removes the files that the last make install put in place, as its
# manifest lists them (without DESTDIR: give the same one again), and the
# folder of our own that held the notices; folders shared with other
# programs (bin/, the icon theme's) stay.
uninstall:
	@[ -f $(INSTALL_BUILD)/install_manifest.txt ] || \
	  { echo "make uninstall: no $(INSTALL_BUILD)/install_manifest.txt: nothing was installed from here" >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do \
	  rm -f -- "$(DESTDIR)$$file"; \
	  case "$$file" in */zdoran/*) rmdir -- "$(DESTDIR)$$(dirname -- "$$file")" 2>/dev/null || true ;; esac; \
	done <$(INSTALL_BUILD)/install_manifest.txt; \
	echo "make uninstall: removed the $$(grep -c '' $(INSTALL_BUILD)/install_manifest.txt) files of $(INSTALL_BUILD)/install_manifest.txt"; \
	rm -f $(INSTALL_BUILD)/install_manifest.txt

# The Debian package, zdoran_VERSION_ARCH.deb, built from a copy of the work
# tree in $(DEB_BUILD); check-deb runs lintian and the validators on it, then
# installs it in a throw-away overlay of this machine, uses it and purges it.
DEB_BUILD ?= build-deb
deb:
	@scripts/setup.sh core docs package
	@JOBS=$(JOBS) debian/make-deb $(DEB_BUILD)

check-deb: deb
	@debian/check-deb $(DEB_BUILD)

# Every folder that the targets above make.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(WEB_BENCH) $(INSTALL_BUILD) $(DEB_BUILD) build-fuzz

# The page's benchmarks: the nine screens and the frame conversion timed by
# one small driver (bench/web), built as the page is (emscripten, run under
# node) and as the program is (natively), in turns on one core; figures in
# $(WEB_BENCH)/web.json. Then the same driver in a Chromium page, its frame
# put on a canvas (tests/web/frame_bench.js), beside the native one:
# $(WEB_BENCH)/browser.json. `make bench` puts both in bench/README.md.
# Chromium's processes (browser, page, GPU) run on BENCH_BROWSER_CPUS, the
# core of the native driver and the two after it.
BENCH_BROWSER_CPUS ?= $(BENCH_CPU)-$(shell echo $$(($(BENCH_CPU) + 2)))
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
	  --wasm $(WEB_BENCH)/wasm/zdoran-web-bench.js --cpu $(BENCH_CPU) --rounds $(BENCH_ROUNDS) --out $(WEB_BENCH)/web.json
	@mkdir -p $(WEB_BENCH)/node && cp tests/web/package.json tests/web/package-lock.json $(WEB_BENCH)/node/
	@test -d $(WEB_BENCH)/node/node_modules/playwright-core \
	  || (cd $(WEB_BENCH)/node && npm ci --no-audit --no-fund --loglevel=error)
	NODE_PATH=$(abspath $(WEB_BENCH))/node/node_modules taskset -c $(BENCH_BROWSER_CPUS) node tests/web/frame_bench.js \
	  --page $(WEB_BENCH)/wasm --server src/app/web/serve_site.py --headless none \
	  --work $(WEB_BENCH)/browser --native $(WEB_BENCH)/native/zdoran-web-bench \
	  --cpu $(BENCH_CPU) --rounds $(BENCH_ROUNDS) --out $(WEB_BENCH)/browser.json

# The Windows programs, cross-built with MinGW-w64 (scripts/setup.sh
# windows): SDL2, libpng and zlib from Debian's source packages and
# GoogleTest in $(WIN_BUILD)/deps (built again only for a new source
# version), the programs and their tests in $(WIN_BUILD)/zdoran, and the zip
# and the installer in $(WIN_BUILD)/dist. windows-test runs the tests under
# wine, holds the runner's traces and pictures against the native one's,
# opens the window on a virtual X server, and installs and uninstalls the
# installer in a throw-away prefix (and overlay: it needs 32-bit wine).
WIN_BUILD ?= build-windows
windows:
	@scripts/setup.sh windows
	@scripts/windows-deps.sh $(WIN_BUILD) $(JOBS)
	$(call CONFIGURE,$(WIN_BUILD)/zdoran,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZDORAN_TESTS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64-x86_64.cmake) \
	  -DZDORAN_WINDOWS_PREFIX=$(abspath $(WIN_BUILD)/deps/prefix) -DZDORAN_WINEPREFIX=$(abspath $(WIN_BUILD)/wine))
	$(call SKIPPED,$(WIN_BUILD)/zdoran)
	@# The tests' wine prefix, made (and its start-up finished: wineserver -w) before the
	@# build lists each test program's tests in it.
	@$(call QUIETLY,$(WIN_BUILD)/wineboot.log,env WINEPREFIX=$(abspath $(WIN_BUILD)/wine) WINEDEBUG=-all \
	  sh -c 'wineboot --init && wineserver -w')
	$(call BUILD_IN,$(WIN_BUILD)/zdoran)
	@scripts/windows-dist.sh $(WIN_BUILD)

windows-test: build windows
	@scripts/windows-test.sh $(WIN_BUILD) $(BUILD) $(JOBS)
