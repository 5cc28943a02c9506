#!/usr/bin/env bash
# Prepare this machine to run the project's 32-bit Windows binaries under Wine:
# packages, i386 execution (through qemu-user where the kernel cannot run
# i386 code itself) and a booted 32-bit Wine prefix kept in a cache folder.
# Idempotent: when everything is in place it only checks, in well under a
# second, and prints nothing.
#
#   scripts/wine-setup.sh             all of it
#   scripts/wine-setup.sh --packages  the packages and i386 execution only:
#                                     `make test` installs them before its
#                                     build packages, then boots the prefix
#                                     beside that install
#
# Environment:
#   VALDANE_WINEPREFIX        prefix folder
#                             (default ${XDG_CACHE_HOME:-$HOME/.cache}/valdane-wine)
#   VALDANE_WINE_BOOT_TIMEOUT seconds allowed for booting the prefix (default 3600)
#   VALDANE_WINE_BOOT_GRACE   seconds the boot's processes may run on once the
#                             prefix is complete (default 120)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"

prefix=$valdane_wine_prefix
stamp="$prefix/.valdane-ready"
boot_timeout=${VALDANE_WINE_BOOT_TIMEOUT:-3600}
boot_grace=${VALDANE_WINE_BOOT_GRACE:-120}
boot_overrides=$valdane_wine_overrides

log() { printf 'wine-setup: %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo -n "$@"   # -n: CI has no terminal to ask for a password
    else
        die "need root (or sudo) for: $*"
    fi
}

pkg_installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

# Where the kernel cannot run i386 code, qemu-user runs it. Debian 12's
# qemu 7.2 spends about a minute of CPU on every Wine process start (a
# profile shows it walking its page table of the guest's address space page
# by page, which Wine reserves almost whole), so a Wine session takes
# minutes and a prefix boot a quarter of an hour; from qemu 8 on the same
# start takes about a second. qemu-user therefore comes from the system's
# own suite when that has 8 or later, else from its backports; only when
# neither can be had is the old one used.
candidate_major() { apt-cache policy "$@" 2>/dev/null | sed -n 's/^ *Candidate: \([0-9]*:\)\{0,1\}\([0-9]*\)\..*/\2/p' | head -n 1; }

apt_install() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o Dpkg::Use-Pty=0 "$@" >&2
}

# qemu-user 8 or later, from the system's suite or its backports (a sources
# file of its own, valdane-backports.sources); false when neither has it.
install_fast_qemu() {
    local suite list=/etc/apt/sources.list.d/valdane-backports.sources
    if [ "$(candidate_major qemu-user)" -ge 8 ] 2>/dev/null; then
        apt_install --no-install-recommends qemu-user && return 0
    fi
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")-backports
    [ "$suite" != -backports ] || return 1
    if [ ! -f "$list" ]; then
        log "adding $suite for qemu-user 8 or later"
        printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' "Suites: $suite" 'Components: main' \
            'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | as_root tee "$list" >/dev/null
    fi
    as_root apt-get update -qq || return 1
    [ "$(candidate_major -t "$suite" qemu-user)" -ge 8 ] 2>/dev/null || return 1
    apt_install --no-install-recommends -t "$suite" qemu-user
}

ensure_packages() {
    local want=(wine wine32:i386 xvfb xauth) missing=() p need_qemu=0
    if ! valdane_i386_through_qemu && ! valdane_can_run_i386; then need_qemu=1; fi
    if valdane_i386_through_qemu && ! valdane_qemu_is_fast "$valdane_fast_qemu"; then need_qemu=1; fi
    for p in "${want[@]}"; do
        pkg_installed "$p" || missing+=("$p")
    done
    [ "${#missing[@]}" -eq 0 ] && [ "$need_qemu" -eq 0 ] && return 0

    [ "${#missing[@]}" -eq 0 ] || log "installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get update -qq
    [ "${#missing[@]}" -eq 0 ] || apt_install "${missing[@]}"
    if [ "$need_qemu" -eq 1 ] && ! install_fast_qemu; then
        log "warning: no qemu-user 8 or later to be had: every Wine process will take about a minute of CPU"
        pkg_installed qemu-user-static || apt_install qemu-user-static
    fi
}

# Containers rarely run systemd-binfmt, so the qemu package's own registration
# may not have happened; register the handler by hand in that case, and
# again when it names another qemu than the one chosen above.
ensure_i386() {
    local bm=/proc/sys/fs/binfmt_misc qemu
    qemu=$(valdane_qemu_interpreter)
    if valdane_i386_through_qemu; then
        grep -qx "interpreter $qemu" "$bm/qemu-i386" && return 0
    elif valdane_can_run_i386; then
        return 0
    fi
    [ -x "$qemu" ] || die "$qemu is missing"
    if [ ! -e "$bm/register" ]; then
        as_root mount -t binfmt_misc binfmt_misc "$bm" ||
            die "cannot mount binfmt_misc"
    fi
    if [ -e "$bm/qemu-i386" ]; then
        # Present but disabled, or pointing elsewhere: replace it.
        as_root sh -c "echo -1 > $bm/qemu-i386"
    fi
    log "registering $qemu ($("$qemu" --version | head -n 1)) with binfmt_misc for i386 programs"
    # Flag F opens the interpreter now, so it also works inside chroots and
    # other mount namespaces.
    as_root sh -c "printf '%s' ':qemu-i386:M::$valdane_i386_elf_head:$valdane_i386_elf_mask:$qemu:F' > $bm/register"
    valdane_can_run_i386 || die "i386 binaries still cannot run after registering qemu-i386"
}

stamp_text() {
    dpkg-query -W -f='wine ${Version}\n' wine32:i386
    echo "overrides $boot_overrides"
    echo "services off: ${unused_services[*]}"
}

# Services that start with every Wine session, each one more process start
# (a minute of CPU under qemu), and that nothing of ours needs: the Event
# Log (svchost.exe, also seen crashing under qemu), Plug and Play, and the
# drivers that bring up the driver host winedevice.exe (the mount manager,
# the network stack). The tests use files by path, a desktop and windows.
# The wineserver is down, so the file can be edited.
unused_services=(Eventlog PlugPlay MountMgr NDIS nsiproxy)

disable_unused_services() {
    local reg="$1/system.reg"
    awk -v names="${unused_services[*]}" '
        BEGIN { n = split(names, list, " "); for (i = 1; i <= n; i++) off["[System\\\\CurrentControlSet\\\\Services\\\\" list[i] "]"] = 1 }
        /^\[/ { hit = ($1 in off) }
        hit && /^"Start"=dword:/ { $0 = "\"Start\"=dword:00000004" }
        { print }' "$reg" >"$reg.new"
    mv "$reg.new" "$reg"
}

prefix_ready() {
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stamp_text)" ]
}

# What a finished boot leaves: the registry's environment, the update stamp
# and the system DLLs.
prefix_complete() {
    grep -q 'Session Manager\\\\Environment\]' "$1/system.reg" 2>/dev/null &&
        [ -f "$1/.update-timestamp" ] &&
        [ -f "$1/drive_c/windows/system32/kernel32.dll" ]
}

# True while the boot's own work goes on: wineboot, or the setupapi runs
# it starts for wine.inf, still running in the prefix $1.
boot_busy() {
    local pid
    for pid in $(pgrep -f 'wineboot\.exe|rundll32\.exe' || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1" && return 0
    done
    return 1
}

# Waits for the boot's last Wine process. Under qemu a service process has
# been seen to hang on its way out once the boot was done, holding the
# session open until the time limit: once wineboot and its setup runs have
# ended and the prefix is complete, the processes left get boot_grace
# seconds more to end before they are stopped (the wineserver writes the
# registry out as it stops). The update stamp alone is no sign of the end:
# wineboot writes it as the update begins.
wait_for_boot_end() {
    local waiter end=$(($(date +%s) + boot_timeout)) done_at=
    timeout -k 30 "$boot_timeout" wineserver -w &
    waiter=$!
    while kill -0 "$waiter" 2>/dev/null; do
        if [ -z "$done_at" ] && prefix_complete "$1" && ! boot_busy "$1"; then
            done_at=$(date +%s)
        fi
        if [ -n "$done_at" ] && [ $(($(date +%s) - done_at)) -ge "$boot_grace" ]; then
            echo "wine-setup: the boot is done; stopping the processes it left running"
            timeout 60 wineserver -k || true
            break
        fi
        [ "$(date +%s)" -lt "$end" ] || break
        sleep 2
    done
    # A wait cut short by the stop still ends a complete boot.
    wait "$waiter" || [ -n "$done_at" ]
}

# Prints what a failed boot's log says about the failure: Wine's and qemu's
# error lines first, then the log's last lines for context.
explain_boot_failure() {
    local bootlog=$1 rc=$2 errors
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        log "the boot did not end within $boot_timeout s"
    fi
    errors=$(grep -E '(^|:)err:|wine: |qemu: |[Ss]egmentation fault' "$bootlog" | head -n 20 || true)
    if [ -n "$errors" ]; then
        log "Wine's errors during the boot:"
        printf '%s\n' "$errors" | sed 's/^/  /' >&2
    elif [ ! -s "$bootlog" ]; then
        log "the boot log is empty: Wine printed nothing"
    else
        log "the boot printed no error; it left the prefix incomplete. Last lines:"
        tail -n 15 "$bootlog" | sed 's/^/  /' >&2
    fi
    if [ -z "${QEMU_RESERVED_VA:-}" ] && valdane_i386_through_qemu; then
        log "i386 code runs through qemu without QEMU_RESERVED_VA"
    fi
}

# A prefix is booted into a side folder and moved into place only when
# complete, so an interrupted boot never leaves a half-made prefix behind.
# Nothing in a prefix records its own path, so the move is safe.
boot_prefix() {
    local new="$prefix.boot.$$" bootlog="$prefix.boot.log" start rc=0
    rm -rf "$new"
    log "booting Wine prefix $prefix (about a minute under qemu; log: $bootlog)"
    start=$(date +%s)
    # Any first program in a new prefix makes Wine run "wineboot --init" and
    # wait up to 5 minutes for it. Under qemu the boot takes longer, so the
    # program then starts early and fails ("could not load kernel32.dll")
    # while the boot goes on. The program is therefore a no-op whose result
    # is ignored (running wineboot itself here would boot twice,
    # concurrently); "wineserver -w" waits for the boot's last process, and
    # the prefix's content is checked afterwards.
    # No display: nothing during the boot needs one. Wine's own error lines
    # stay in the log (only its "fixme" notes are dropped): when the boot
    # fails they are what says why.
    (
        unset DISPLAY
        export WINEPREFIX="$new" WINEDEBUG=fixme-all \
               WINEDLLOVERRIDES="$boot_overrides"
        timeout -k 30 "$boot_timeout" wine cmd.exe /c exit 0 </dev/null || true
        wait_for_boot_end "$new"
    ) >"$bootlog" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ] || ! prefix_complete "$new"; then
        explain_boot_failure "$bootlog" "$rc"
        WINEPREFIX="$new" wineserver -k >/dev/null 2>&1 || true
        rm -rf "$new"
        die "booting the Wine prefix failed after $(($(date +%s) - start)) s (log: $bootlog)"
    fi
    disable_unused_services "$new"
    stamp_text >"$new/.valdane-ready"
    if [ -e "$prefix" ]; then
        valdane_end_session "$prefix"
        rm -rf "$prefix.old.$$"
        mv "$prefix" "$prefix.old.$$"
        rm -rf "$prefix.old.$$"
    fi
    mv "$new" "$prefix"
    log "prefix ready after $(($(date +%s) - start)) s"
}

ensure_packages
ensure_i386
[ "${1:-}" = --packages ] && exit 0
valdane_wine_env
if ! prefix_ready; then
    mkdir -p "$(dirname "$prefix")"
    # Concurrent callers (parallel tests) wait for a single boot.
    exec 9>"$prefix.lock"
    flock 9
    if ! prefix_ready; then
        # A complete prefix without our stamp (made by hand, or by an older
        # version of this script) is kept: booting anew costs minutes.
        if [ -d "$prefix" ] && [ ! -f "$stamp" ] && prefix_complete "$prefix"; then
            log "adopting the existing prefix $prefix"
            disable_unused_services "$prefix"
            stamp_text >"$stamp"
        else
            boot_prefix
        fi
    fi
    exec 9>&-
fi
