# Sourced by every script that starts Wine: the environment each Wine
# process of the project runs with, set in this one place.
#
#   VALDANE_WINEPREFIX  prefix folder
#                       (default ${XDG_CACHE_HOME:-$HOME/.cache}/valdane-wine)
#   WINEDLLOVERRIDES    kept when set; the default below otherwise
#   VALDANE_QEMU_RESERVED_VA  guest address space qemu-i386 reserves
#                       (default 0xffff0000; empty switches the reservation
#                       off, which makes Wine fail: for testing that path)

valdane_wine_prefix=${VALDANE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/valdane-wine}

# mono and gecko are not installable offline and their installers open
# dialogs that wait for a click; winemenubuilder only writes desktop menus;
# winedbg would start (and may hang) on any crash. (A disabled program is
# still started and only then refused, so this list keeps work from being
# done, not processes from starting: the services a session need not start
# are switched off in the prefix's registry by wine-setup.sh.)
valdane_wine_overrides="mscoree,mshtml=;winemenubuilder.exe,winedbg.exe=d"

# The first 20 bytes of an i386 executable ELF file (ident, type, machine),
# as escapes: what the binfmt_misc handler matches, and the start of the
# test program below.
valdane_i386_elf_head='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
# Which bits of those bytes the handler compares.
valdane_i386_elf_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# True when the kernel can start an i386 ELF binary, natively or through a
# binfmt_misc handler. The program is a hand-made 95-byte ELF that exits 42.
valdane_can_run_i386() {
    local f rc=0
    f=$(mktemp "${TMPDIR:-/tmp}/valdane-i386-XXXXXX")
    local elf=$valdane_i386_elf_head
    elf+='\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'
    elf+='\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'
    elf+='\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08'
    elf+='\x00\x80\x04\x08\x5f\x00\x00\x00\x5f\x00\x00\x00\x05\x00\x00\x00'
    elf+='\x00\x10\x00\x00\x31\xdb\xb3\x2a\xb8\x01\x00\x00\x00\xcd\x80'
    printf '%b' "$elf" >"$f"
    chmod +x "$f"
    "$f" >/dev/null 2>&1 || rc=$?
    rm -f "$f"
    [ "$rc" -eq 42 ]
}

# True when i386 programs start through the qemu-i386 binfmt_misc handler
# rather than on the kernel itself.
valdane_i386_through_qemu() {
    local entry=/proc/sys/fs/binfmt_misc/qemu-i386
    [ -r "$entry" ] && [ "$(head -n 1 "$entry")" = enabled ]
}

# The qemu that runs i386 code where the kernel cannot: qemu-user 8 or
# later when installed (see wine-setup.sh), else Debian 12's 7.2.
valdane_fast_qemu=/usr/bin/qemu-i386         # qemu-user 8 and later (a static build from 10 on)
valdane_slow_qemu=/usr/bin/qemu-i386-static  # Debian 12's qemu-user-static

valdane_qemu_major() { "$1" --version 2>/dev/null | sed -n '1s/^qemu-i386 version \([0-9]*\)\..*/\1/p'; }
valdane_qemu_is_fast() { [ -x "$1" ] && [ "$(valdane_qemu_major "$1")" -ge 8 ] 2>/dev/null; }
valdane_qemu_interpreter() { if valdane_qemu_is_fast "$valdane_fast_qemu"; then echo "$valdane_fast_qemu"; else echo "$valdane_slow_qemu"; fi; }
# How i386 code runs on this machine, in words, for the test logs. A
# binfmt_misc handler takes precedence over the kernel's own loader.
valdane_i386_mode() {
    if valdane_i386_through_qemu; then
        echo "i386 code runs through qemu"
    elif valdane_can_run_i386; then
        echo "i386 code runs natively"
    else
        echo "i386 code cannot run yet (no 32-bit support in the kernel): the Wine set-up sends it through qemu"
    fi
}

# Exports the environment of a Wine process. Call it again after the binfmt
# registration changes.
valdane_wine_env() {
    export WINEPREFIX="$valdane_wine_prefix" WINEARCH=win32
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES-$valdane_wine_overrides}
    # Wine maps the shared user data page at 0x7ffe0000 before anything
    # else. On current kernels qemu-i386 places its own mappings there
    # unless it reserves the whole 32-bit guest address space up front,
    # and every Wine process then dies at once ("failed to map the shared
    # user data"). The qemu that binfmt_misc starts reads this variable,
    # and Wine passes it on to every process it starts.
    local reserve=${VALDANE_QEMU_RESERVED_VA-0xffff0000}
    if valdane_i386_through_qemu && [ -n "$reserve" ]; then
        export QEMU_RESERVED_VA=$reserve
    else
        unset QEMU_RESERVED_VA
    fi
}

# Ends the Wine session that wine-run.sh keeps on prefix $1: its keeper and
# desktop holder, the Wine processes, the Xvfb it started and, unless $2 is
# "keep-watch" (the watchdog ends the session itself), its watchdog.
valdane_end_session() {
    local state="$1/.valdane-session" name pid _
    for name in keeper desktop watch; do
        [ "$name" = watch ] && [ "${2:-}" = keep-watch ] && continue
        if [ -f "$state/$name" ] && read -r pid <"$state/$name"; then kill -- "-$pid" 2>/dev/null || true; fi
    done
    WINEPREFIX="$1" timeout 60 wineserver -k >/dev/null 2>&1 || true
    if [ -f "$state/xvfb" ] && read -r _ pid <"$state/xvfb"; then kill "$pid" 2>/dev/null || true; fi
}
