# Zep: the two commands a player or a developer types.
#   make play   installs what is missing, builds the game, the tool and the data, and starts the game
#   make test   the same set-up, then checks the house style, builds the sanitizer build and runs every test
# make build is the part both share.
#   make install     the game and the tool (stripped), the data, a menu entry, icons and manual
#                    pages under PREFIX (default /usr/local; DESTDIR stages them elsewhere); asks
#                    for sudo when PREFIX is not writable
#   make uninstall   takes them away again, with the directories the install made (same PREFIX
#                    and DESTDIR)
#   make package     a Debian package of the same in build/ (installs under /usr)
#   make web         the game as a web page in build-web/ (WebAssembly, Debian's emscripten)
#   make web-serve   serves that page on http://127.0.0.1:8000/ for a local try
#   make windows     the game for Windows in build-win/: zep.exe, zeptool.exe, the data and
#                    build-win/zep-windows.zip (mingw-w64; SDL2, libpng and zlib built once from
#                    Debian's sources into build-win/deps); make package makes it too

JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
# file: cpack's Debian package needs it.
PKGS  := cmake make g++ clang pkg-config libsdl2-dev libgtest-dev libpng-dev libbenchmark-dev libclang-rt-14-dev \
         xvfb x11-utils xdotool file ccache
# What only the tests need beyond that: Python for the scripted tests, man
# and lintian for the manual pages and the package, clang-format for the
# house style.
TEST_PKGS := python3 man-db lintian clang-format
# The page's build; its test in a real browser, driven from Python.
WEB_PKGS     := emscripten
BROWSER_PKGS := chromium python3
# The Windows build: Debian's mingw-w64 cross compilers (the POSIX threads
# variant, for std::thread) and dpkg-source for apt-get source; Wine runs
# the result in the tests.
WIN_PKGS      := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev
WIN_TEST_PKGS := wine wine64
SUDO  := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Every build compiles through ccache, so that another checkout on the
# same machine, or a build after make clean, compiles only what changed
# (the launcher is looked up when a recipe runs, after deps installed it;
# without ccache none is set).  Paths are hashed relative to the checkout
# and without its folder, so clones in different folders share the cache;
# depend mode takes the headers from the compiler's own dependency lists
# rather than running the preprocessor a second time on a miss.
CCACHE = $(shell command -v ccache 2> /dev/null)
LAUNCH = -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_DEPEND := true
# A build's own make runs its -j on its own, also under make test's builds
# side by side (whose job slots it would otherwise be told of and refuse,
# with a warning), and as a top-level make it does not print every
# directory it enters.
CMAKE_BUILD := env -u MAKEFLAGS -u MAKELEVEL cmake --build

# ---- the world hall of fame (hall/): its server's libraries are the
# build's, PostgreSQL (for its test) the tests'.  make hall builds and
# starts zephall on 127.0.0.1:HALL_PORT with SQLite in build/hall.sqlite,
# serving the page build from build-web/ under /play/ once make web made it.
HALL_PKGS      := libcpp-httplib-dev libsqlite3-dev libpqxx-dev
HALL_TEST_PKGS := postgresql
PKGS      += $(HALL_PKGS)
TEST_PKGS += $(HALL_TEST_PKGS)
HALL_PORT ?= 8027
.PHONY: hall
hall: build
	./build/zephall --db build/hall.sqlite --listen 127.0.0.1 --port $(HALL_PORT) \
	  $(if $(wildcard build-web/index.html),--site build-web)
# ---- end of the world hall of fame

.PHONY: all deps test-deps web-deps browser-deps win-deps win-test-deps build play test format-check fuzz bench screenshots clean install uninstall package web web-serve windows
all: build

deps:
	@$(MAKE) --no-print-directory install-pkgs P="$(PKGS)"
test-deps:
	@$(MAKE) --no-print-directory install-pkgs P="$(TEST_PKGS)"
web-deps:
	@$(MAKE) --no-print-directory install-pkgs P="$(WEB_PKGS)"
browser-deps:
	@$(MAKE) --no-print-directory install-pkgs P="$(BROWSER_PKGS)"
win-deps:
	@$(MAKE) --no-print-directory install-pkgs P="$(WIN_PKGS)"
win-test-deps:
	@$(MAKE) --no-print-directory install-pkgs P="$(WIN_TEST_PKGS)"

# apt-get source needs a deb-src entry, which a fresh Debian does not have:
# one for Debian 12's main, in a file of its own, only when apt has none.
DEB_SRC_LIST := /etc/apt/sources.list.d/zep-deb-src.sources
.PHONY: deb-src
deb-src:
	@if ! apt-get source --print-uris -qq zlib > /dev/null 2>&1; then \
	  echo "adding Debian 12's source packages to apt ($(DEB_SRC_LIST))"; \
	  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' | \
	    $(SUDO) tee $(DEB_SRC_LIST) > /dev/null && $(SUDO) apt-get update -qq; \
	fi

.PHONY: install-pkgs
install-pkgs:
	@missing=""; for p in $(P); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEP_TESTS=OFF $(LAUNCH)
	$(CMAKE_BUILD) build -j $(JOBS)

play: build
	./build/zep

# The game as a web page: the data from the native build, the code through
# emscripten (whose optimiser finds Debian's acorn only on NODE_PATH).
EMENV := NODE_PATH=/usr/share/nodejs
web: build web-deps
	$(EMENV) emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release \
	      -DZEP_WEB_DATA=$(CURDIR)/build -DZEP_WEB_SITE=$(CURDIR)/build-web $(LAUNCH)
	$(EMENV) $(CMAKE_BUILD) build/web -j $(JOBS)

# The game for Windows (platform/win/win.cmake): the libraries once, from
# Debian's sources (platform/win/deps.sh, skipped while build-win/deps or
# the machine's cache of them, ZEP_WIN_CACHE, has the pinned versions), then
# the game with the native build's data files.
windows: build win-deps
	@sh platform/win/deps.sh --have build-win/deps || $(MAKE) --no-print-directory deb-src
	JOBS=$(JOBS) sh platform/win/deps.sh build-win/deps
	cmake -S . -B build-win/obj -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/win/toolchain.cmake \
	      -DZEP_WIN_PREFIX=$(CURDIR)/build-win/deps/prefix -DCMAKE_BUILD_TYPE=Release \
	      -DZEP_WIN_DATA=$(CURDIR)/build -DZEP_WIN_OUT=$(CURDIR)/build-win $(LAUNCH)
	$(CMAKE_BUILD) build-win/obj -j $(JOBS)

WEB_PORT ?= 8000
web-serve: web
	@echo "Zep on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	cd build-web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The tests run against an ASan + UBSan build made with clang, which also
# builds the libFuzzer targets; LeakSanitizer is on, with the host
# libraries' own leaks in tests/lsan.supp.  That build, the page and the
# Windows build (the last two need the game's build for their data files)
# are made side by side, each keeping its output together (what this
# recipe's prerequisites made is not made again): one alone leaves a core
# idle while it configures or links.  ctest shares the cores as
# tests/CMakeLists.txt describes (a slot a core for the tests that keep one
# busy, up to four of the ones waiting on a window or the browser beside
# them: together those wait longer than the others work), and runs
# in a temporary directory of its own (open to all as /tmp is: a test runs
# the game as another user): a zep-* file or directory any test leaves there
# fails the run.
test: build web-deps win-deps browser-deps test-deps win-test-deps format-check
	@$(MAKE) --no-print-directory -j3 --output-sync=target -o build -o web-deps -o win-deps web windows sanitizer-build
	@tmp=$$(mktemp -d) && chmod 1777 $$tmp && cd build-test && \
	TMPDIR=$$tmp ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $$(($(JOBS) + 4)) --resource-spec-file ctest-resources.json; \
	status=$$?; left=$$(cd $$tmp && ls -d zep-* 2> /dev/null); \
	if [ -n "$$left" ]; then echo "make test: left in the temporary directory:" $$left >&2; status=1; fi; \
	rm -rf $$tmp; exit $$status

.PHONY: sanitizer-build
sanitizer-build:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	      -DZEP_SANITIZE=ON -DZEP_FUZZ=ON -DZEP_BENCH=OFF -DZEP_WEB_SITE=$(CURDIR)/build-web \
	      -DZEP_WIN_BUILD=$(CURDIR)/build-win $(LAUNCH)
	$(CMAKE_BUILD) build-test -j $(JOBS)

# The house style (.clang-format): every C++ file of the sources must be as
# clang-format 14 leaves it; the check names each file and line that is not.
CLANG_FORMAT ?= clang-format-14
FORMAT_DIRS  := game gfx art input hiscore services viewer platform tools tests bench hall
format-check: test-deps
	@files=$$(find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' | sort) && [ -n "$$files" ] && \
	  $(CLANG_FORMAT) --dry-run --Werror $$files && echo "format-check: every file as $(CLANG_FORMAT) leaves it"

# Every fuzz target for FUZZ_SECONDS each (default 600), from its committed
# seeds (tests/fuzz/corpus/NAME) and what the test command found; run after
# make test.  FUZZ_MERGE=1 then adds to the committed seeds the inputs that
# take a branch they do not (how often it is taken not counted, to keep the
# seeds few).
FUZZ_SECONDS ?= 600
fuzz: test
	@for f in build-test/tests/fuzz_*; do \
	  n=$$(basename $$f); echo "== $$n, $(FUZZ_SECONDS) s"; \
	  mkdir -p build-test/tests/corpus_$$n build-test/tests/home_$$n tests/fuzz/corpus/$$n; \
	  ( cd build-test/tests && export ZEP_VIDEO=headless ZEP_HOME=$$PWD/home_$$n && \
	    ./$$n -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 corpus_$$n $(CURDIR)/tests/fuzz/corpus/$$n && \
	    if [ "$(FUZZ_MERGE)" = 1 ]; then ./$$n -merge=1 -use_counters=0 $(CURDIR)/tests/fuzz/corpus/$$n corpus_$$n; fi ) || exit 1; \
	done

# A new tests/scenario/wave1.script, when a change to the game makes the
# stored one miss the end of wave 1 (scenario.wave_complete fails and says
# so): tests/scenario/autoplay.py grows one against the game, hop by hop,
# with the test's clock, in a scratch home (a few minutes).  Commit it with
# the change.
.PHONY: wave1-script
wave1-script: build
	@home=$$(mktemp -d) && clock=$$(sed -n 's/^clock=//p' tests/scenario/wave_complete.sh) && \
	ZEP_HOME=$$home ZEP_VIDEO=headless python3 tests/scenario/autoplay.py build/zep $$clock 5 tests/scenario/wave1.script; \
	status=$$?; rm -rf $$home; exit $$status

PREFIX  ?= /usr/local
DESTDIR ?=
# sudo, when the nearest existing directory of the destination is not writable.
ASROOT   = $(shell d="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$d" ]; do d=$$(dirname "$$d"); done; \
                   [ -w "$$d" ] || echo $(SUDO))

install: build
	$(ASROOT) env DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

uninstall:
	@[ -f build/zep_uninstall.cmake ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEP_TESTS=OFF
	$(ASROOT) env DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P build/zep_uninstall.cmake

package: build windows
	cd build && cpack -G DEB

# Every benchmark, each figure beside its bar; the window's figures need X
# (an Xvfb of their own when there is no display) and xdotool.  The LZSS
# figures stand beside the classic program built from bench/lzss_ref.c;
# LZSS_REF=another LZSS program takes its place.
bench: build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b; done
	@echo "== bench/hall.py"; python3 bench/hall.py build
	@echo "== bench/monkey.sh"; sh bench/monkey.sh build/zep
	@echo "== bench/lzss_files.sh"; sh bench/lzss_files.sh build
	@echo "== bench/startup.sh"; sh bench/startup.sh build/zep
	@echo "== bench/cpu_sdl.sh"; bash bench/cpu_sdl.sh build/zep
	@echo "== bench/latency.sh"; sh bench/latency.sh build/zep
	@if [ -f build-web/zep.wasm ] && [ -x "$${ZEP_CHROMIUM:-/usr/bin/chromium}" ]; then \
	  echo "== bench/web_pacing.py"; python3 bench/web_pacing.py build-web 100 build/zep; \
	else echo "== bench/web_pacing.py: skipped (make web browser-deps first)"; fi

# The README's pictures, docs/title.png and docs/play.png, taken by the game
# itself: a headless run on docs/screenshots.script in a scratch home, with
# a clean environment and a fixed clock, so the same build gives the same
# pictures.
SHOT_CLOCK := 1000000000
screenshots: build
	@home=$$(mktemp -d) && \
	env -i PATH="$$PATH" ZEP_VIDEO=headless ZEP_HOME="$$home" ZEP_CLOCK=$(SHOT_CLOCK) \
	    ZEP_SCRIPT="$(CURDIR)/docs/screenshots.script" ./build/zep && \
	cp "$$home/title.png" "$$home/play.png" docs/; \
	status=$$?; rm -rf "$$home"; exit $$status

clean:
	rm -rf build build-test build-web build-win
