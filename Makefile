# The two commands: `make` builds everything and fills dist/; `make test`
# builds and runs every test.
.PHONY: all deps win32 wasm native native-release fuzz-build dist paint preview bench test test-native test-wasm \
        test-win32 test-binaries test-module-host test-canopy test-preview-window test-install test-fuzz fuzz clean

# Each Wine process starts slowly under qemu; the canopy driver starts several.
WINE_RUN := VALDANE_WINE_TIMEOUT=3000 scripts/wine-run.sh
DIST := dist
PAINTERS := build/native-release/painter

all: dist wasm

deps:
	@scripts/install-deps.sh

win32: deps
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

# The portable libraries (the renderer) built by Debian's emscripten.
wasm: deps
	cmake --preset wasm >/dev/null
	cmake --build --preset wasm

native: deps
	cmake --preset native >/dev/null
	cmake --build --preset native

native-release: deps
	cmake --preset native-release >/dev/null
	cmake --build --preset native-release

dist: win32 native-release
	mkdir -p $(DIST)
	cp build/win32/Valdane.gau build/win32/PR_Valdane_WEP.gau build/win32/valdanecanopy.exe $(DIST)/
	cp previewer/panel.cfg $(DIST)/
	build/native-release/previewer/valdane-preview --out $(DIST)/preview.png
	$(PAINTERS)/valdane_painter --sheet docs/contact-sheet.png resources/valdane resources/variant
	build/native-release/previewer/valdane-motion-sheet --out docs/motion-sheet.png
	build/native-release/previewer/valdane-preview --overlay --out docs/overlay.png
	build/native-release/previewer/valdane-preview --night --out docs/night.png
	scripts/make-release.sh build/win32 build/native-release $(DIST)

# The panel in a window: click, hold and drag the controls; H lists the keys.
preview: native-release
	build/native-release/previewer/valdane-preview --window

bench: native-release win32
	build/native-release/bench/host_bench
	scripts/window-cpu.sh build/native-release/previewer/valdane-preview 10
	scripts/window-cpu-wine.sh build/win32/previewer/valdane-preview.exe 10 build/win32
	build/native-release/bench/valdane_frame_bench
	build/native-release/bench/pr_valdane_wep_frame_bench
	scripts/frame-instructions.sh

# Repaints the committed bitmaps after a change to the art or to a gauge's geometry,
# and bakes the renderer's font again.
paint: native-release
	$(PAINTERS)/valdane_painter --out resources/valdane
	$(PAINTERS)/pr_valdane_wep_painter --out resources/variant
	$(PAINTERS)/font_baker render/font_data.cpp

# Every phase runs even when one fails; a summary of all of them closes the run.
test:
	@scripts/run-tests.sh $(MAKE)

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# A short run of every fuzzer in `make test`; `make fuzz` runs them longer.
test-fuzz: fuzz-build
	scripts/run-fuzzers.sh runs 20000

fuzz: fuzz-build
	scripts/run-fuzzers.sh seconds $(or $(FUZZ_SECONDS),600)

test-native: native
	ctest --preset native

# The renderer's smoke program built by emscripten and run under node draws
# what the same program built natively draws.
test-wasm: wasm
	cmake --preset native >/dev/null
	cmake --build --preset native --target render_smoke
	scripts/wasm-smoke.sh build/native/tests/wasm/render_smoke build/wasm/tests/wasm/render_smoke.js

test-win32: test-binaries test-module-host test-canopy test-preview-window

test-binaries: win32
	mkdir -p build/win32/dist
	cp build/win32/*.gau build/win32/dist/
	scripts/check-binaries.sh build/win32/dist/*.gau

test-module-host: test-binaries
	$(WINE_RUN) build/win32/tests/win32/win32_module_host.exe build/win32/dist

test-canopy: win32
	mkdir -p build/artifacts
	$(WINE_RUN) build/win32/tests/win32-canopy/canopy_driver.exe build/win32/valdanecanopy.exe build/artifacts/canopy.png

# The viewer's window under Wine, driven as a user would: a click on the
# altimeter's knob, the overlay key, the layout edited on disk, the window closed.
test-preview-window: win32
	mkdir -p build/artifacts
	$(WINE_RUN) build/win32/tests/win32-window/window_driver.exe build/win32/previewer/valdane-preview.exe \
	    previewer/panel.cfg build/win32 build/artifacts/window

# The release archive installed into a made-up simulator folder as its
# readme says, the panel drawn from there, the canopy tool run there under Wine.
test-install: dist
	VALDANE_WINE_TIMEOUT=3000 python3 tests/install/install_test.py --dist $(DIST) --native build/native-release \
	    --canopy-driver build/win32/tests/win32-canopy/canopy_driver.exe

clean:
	rm -rf build $(DIST)
