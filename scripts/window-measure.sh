# shellcheck shell=bash
# Sourced by window-cpu.sh and window-cpu-wine.sh: what both use to measure a
# window's process.

# A process's CPU time (user and system, all threads) in clock ticks, and
# its resident memory in kB; 0 once it has gone.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# Pointer to the middle of the screen (over the window), then a key (an X
# key name; "" for none), through the X test extension on $DISPLAY.
x_key() {
    python3 - "$1" <<'EOF'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x11.XOpenDisplay(None))
xtst.XTestFakeMotionEvent(d, -1, 640, 400, 0)
if sys.argv[1]:
    code = x11.XKeysymToKeycode(d, x11.XStringToKeysym(sys.argv[1].encode()))
    xtst.XTestFakeKeyEvent(d, code, 1, 0)
    xtst.XTestFakeKeyEvent(d, code, 0, 0)
x11.XFlush(d)
x11.XCloseDisplay(d)
EOF
}
