# The two commands: `make` builds everything and fills dist/; `make test`
# builds and runs every test.
.PHONY: all deps deps-win32 deps-test win32 win32-tests win32-dist wasm web native native-release fuzz-build dist docs paint preview bench test \
        test-native test-wasm test-browser test-win32 test-binaries test-module-host test-canopy test-preview-win32 \
        test-preview-window test-install test-fuzz fuzz clean

# Each Wine process starts slowly under qemu; the canopy driver starts several.
WINE_RUN := VALDANE_WINE_TIMEOUT=3000 scripts/wine-run.sh
DIST := dist
PAINTERS := build/native-release/painter

# On a new machine the package installs take about as long as the build:
# dpkg works on one core, so the rest of the build's packages install while
# the Windows binaries, which need only the cross compiler, are built.
all:
	@scripts/install-deps.sh --win32
	@mkdir -p build; scripts/install-deps.sh >build/deps.log 2>&1 & deps=$$!; \
	$(MAKE) --no-print-directory win32; built=$$?; \
	if ! wait $$deps; then cat build/deps.log; echo "installing the build's packages failed" >&2; exit 1; fi; \
	cat build/deps.log; exit $$built
	@$(MAKE) --no-print-directory dist wasm web

# The build's packages; deps-win32 only the Windows build's, deps-test adds
# the tests', the benchmarks' and the picture tools'.
deps:
	@scripts/install-deps.sh

deps-win32:
	@scripts/install-deps.sh --win32

deps-test:
	@scripts/install-deps.sh --test

# The shipped Windows binaries; win32-tests adds the programs the Wine
# phases run.
win32: deps-win32
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

win32-tests: win32
	cmake --build --preset win32 --target win32_tests

# The renderer, the gauge modules, the host and the browser page built by
# Debian's emscripten.
wasm: deps
	cmake --preset wasm >/dev/null
	cmake --build --preset wasm

# The panel flying in a browser page: dist/web/ is served as it is by any
# static web server.
WEB_FILES := web/index.html web/page.js build/wasm/web/valdane_page.js build/wasm/web/valdane_page.wasm \
             build/wasm/Valdane.so build/wasm/PR_Valdane_WEP.so
web: wasm
	rm -rf $(DIST)/web
	mkdir -p $(DIST)/web
	cp $(WEB_FILES) $(DIST)/web/

native: deps-test
	cmake --preset native >/dev/null
	cmake --build --preset native

# The optimised native build of what dist/ is drawn and packed with: the
# previewer, the modules it loads and the readme tool.
native-release: deps
	cmake --preset native-release >/dev/null
	cmake --build --preset native-release

dist: win32 native-release
	mkdir -p $(DIST)
	cp build/win32/Valdane.gau build/win32/PR_Valdane_WEP.gau build/win32/valdanecanopy.exe \
	    build/win32/valdane-preview.exe $(DIST)/
	cp previewer/panel.cfg $(DIST)/
	build/native-release/previewer/valdane-preview --out $(DIST)/preview.png
	scripts/make-release.sh build/win32 build/native-release $(DIST)

# Draws the pictures in docs/ again (tracked files: `make` leaves them
# alone): every bitmap, the mouse overlay, night, the gauges in motion and
# the page.
docs: deps-test native-release web
	cmake --build --preset native-release --target valdane_painter valdane-motion-sheet
	$(PAINTERS)/valdane_painter --sheet docs/contact-sheet.png resources/valdane resources/variant
	build/native-release/previewer/valdane-motion-sheet --out docs/motion-sheet.png
	build/native-release/previewer/valdane-preview --overlay --out docs/overlay.png
	build/native-release/previewer/valdane-preview --night --out docs/night.png
	python3 tests/browser/browser_test.py --web $(DIST)/web --preview build/native-release/previewer/valdane-preview \
	    --screenshot docs/web.png

# The panel in a window: click, hold and drag the controls; H lists the keys.
preview: native-release
	build/native-release/previewer/valdane-preview --window

bench: deps-test native-release web win32
	cmake --build --preset native-release --target host_bench open_bench valdane_frame_bench pr_valdane_wep_frame_bench
	build/native-release/bench/host_bench
	build/native-release/bench/open_bench
	build/native-release/bench/layout_bench
	scripts/window-cpu.sh build/native-release/previewer/valdane-preview 10
	scripts/window-cpu-wine.sh build/win32/valdane-preview.exe 10 build/win32
	build/native-release/bench/valdane_frame_bench
	build/native-release/bench/pr_valdane_wep_frame_bench
	scripts/frame-instructions.sh
	python3 tests/browser/browser_test.py --bench --web $(DIST)/web --preview build/native-release/previewer/valdane-preview

# Repaints the committed bitmaps after a change to the art or to a gauge's geometry,
# and bakes the renderer's font again.
paint: deps-test native-release
	cmake --build --preset native-release --target valdane_painter pr_valdane_wep_painter font_baker
	$(PAINTERS)/valdane_painter --out resources/valdane
	$(PAINTERS)/pr_valdane_wep_painter --out resources/variant
	$(PAINTERS)/font_baker render/font_data.cpp

# Every phase runs even when one fails; a summary of all of them closes the run.
test:
	@scripts/run-tests.sh $(MAKE)

fuzz-build: deps-test
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# A short run of every fuzzer in `make test`; `make fuzz` runs them longer.
test-fuzz: fuzz-build
	scripts/run-fuzzers.sh runs 20000

fuzz: fuzz-build
	scripts/run-fuzzers.sh seconds $(or $(FUZZ_SECONDS),600)

# ctest runs each GoogleTest program whole; the count that closes the phase
# is of the programs' cases (and of the other ctest entries).
test-native: native
	rm -rf build/native/test-results
	status=0; ctest --preset native --output-junit $(CURDIR)/build/native/ctest-results.xml || status=$$?; \
	    scripts/count-tests.py build/native/ctest-results.xml build/native/test-results; exit $$status

# The renderer's smoke program built by emscripten and run under node draws
# what the same program built natively draws.
test-wasm: wasm
	cmake --build --preset wasm --target render_smoke
	cmake --preset native >/dev/null
	cmake --build --preset native --target render_smoke
	scripts/wasm-smoke.sh build/native/tests/wasm/render_smoke build/wasm/tests/wasm/render_smoke.js

# The page in headless Chromium, served from dist/web by a local server: the
# panel at 540 s as the native previewer (the sanitized build's, which the
# native tests build anyway) draws it, the altimeter's knob, a failure
# switch, no console error, the download's size. Its screenshot goes to
# build/artifacts/web.png; `make docs` makes the README's.
test-browser: web
	cmake --preset native >/dev/null
	cmake --build --preset native --target valdane-preview
	mkdir -p build/artifacts
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/host/lsan.supp python3 tests/browser/browser_test.py --web $(DIST)/web \
	    --preview build/native/previewer/valdane-preview --screenshot build/artifacts/web.png

test-win32: test-binaries test-module-host test-canopy test-preview-win32 test-preview-window

# The shipped modules alone in a folder, as the module host loads them.
win32-dist: win32
	mkdir -p build/win32/dist
	cp build/win32/*.gau build/win32/dist/

test-binaries: win32-dist
	scripts/check-binaries.sh build/win32/dist/*.gau
	scripts/check-binaries.sh --program build/win32/valdane-preview.exe

test-module-host: win32-dist win32-tests
	$(WINE_RUN) build/win32/tests/win32/win32_module_host.exe build/win32/dist

test-canopy: win32-tests
	mkdir -p build/artifacts
	$(WINE_RUN) build/win32/tests/win32-canopy/canopy_driver.exe build/win32/valdanecanopy.exe build/artifacts/canopy.png

# The Windows viewer under Wine: the scenes and the real aircraft's panel
# folders drawn by the native previewer first, then the driver's one Wine
# process (the same scenes and folders by the viewer's program logic, the
# refused command lines, broken and missing modules, the module folders, and a
# few runs of the real program beside them), then the pictures compared pixel
# by pixel.
PREVIEW_WIN32 := build/artifacts/preview-win32
test-preview-win32: deps-test win32-tests native-release
	cmake --build --preset native-release --target compare_scenes real_panel_folders
	rm -rf $(PREVIEW_WIN32)
	scripts/preview-scenes.sh build/native-release/previewer/valdane-preview build/native-release previewer/panel.cfg \
	    $(PREVIEW_WIN32)/native
	scripts/preview-real-panels.sh build/native-release/tests/output/real_panel_folders \
	    build/native-release/previewer/valdane-preview build/native-release $(PREVIEW_WIN32)/native
	VALDANE_WINE_TIMEOUT=5400 scripts/wine-run.sh build/win32/tests/win32-preview/preview_driver.exe \
	    build/win32/valdane-preview.exe build/win32 previewer/panel.cfg tests/win32-preview/scenes.txt \
	    build/win32/tests/win32-preview $(PREVIEW_WIN32)/wine
	build/native-release/tests/output/compare_scenes tests/win32-preview/scenes.txt $(PREVIEW_WIN32)/native \
	    $(PREVIEW_WIN32)/wine/scenes

# The viewer's window under Wine, driven as a user would: a click on the
# altimeter's knob, wheel and key zoom, the overlay key, the layout edited on
# disk, the window closed.
test-preview-window: win32-tests
	mkdir -p build/artifacts
	$(WINE_RUN) build/win32/tests/win32-window/window_driver.exe build/win32/valdane-preview.exe \
	    previewer/panel.cfg build/win32 build/artifacts/window

# The release archive installed into a made-up simulator folder as its
# readme says, the panel drawn from there, the canopy tool run there under Wine.
test-install: dist win32-tests
	VALDANE_WINE_TIMEOUT=3000 python3 tests/install/install_test.py --dist $(DIST) --native build/native-release \
	    --canopy-driver build/win32/tests/win32-canopy/canopy_driver.exe

clean:
	rm -rf build $(DIST)
