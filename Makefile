# The two commands: `make` builds everything and fills dist/; `make test`
# builds and runs every test.
.PHONY: all deps win32 native native-release dist preview bench test test-native test-win32 clean

WINE_RUN := scripts/wine-run.sh
DIST := dist

all: dist

deps:
	@scripts/install-deps.sh

win32: deps
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

native: deps
	cmake --preset native >/dev/null
	cmake --build --preset native

native-release: deps
	cmake --preset native-release >/dev/null
	cmake --build --preset native-release

dist: win32 native-release
	mkdir -p $(DIST)
	cp build/win32/Valdane.gau build/win32/PR_Valdane_WEP.gau $(DIST)/
	cp previewer/panel.cfg $(DIST)/
	build/native-release/previewer/valdane-preview --out $(DIST)/preview.png

# The panel in a window: click, hold and drag the controls; H lists the keys.
preview: native-release
	build/native-release/previewer/valdane-preview --window

bench: native-release
	build/native-release/bench/host_bench

test: test-native test-win32

test-native: native
	ctest --preset native

test-win32: win32
	mkdir -p build/win32/dist
	cp build/win32/*.gau build/win32/dist/
	scripts/check-binaries.sh build/win32/dist/*.gau
	$(WINE_RUN) build/win32/tests/win32/win32_module_host.exe build/win32/dist

clean:
	rm -rf build $(DIST)
