#!/usr/bin/env bash
# Run a 32-bit Windows program under the project's Wine prefix:
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# Passes the program's stdout, stderr and exit code through. Without a
# DISPLAY it provides a virtual X display (Xvfb) for windows.
#
# A Wine session (wineserver, services, desktop process, Xvfb) outlives the
# run by VALDANE_WINE_LINGER seconds so that consecutive runs share it: under
# qemu every Wine process start costs about a minute of CPU and a new session
# starts several of them before the program itself. When the last program
# has ended and the linger time has passed, the whole session stops by
# itself; nothing is left running.
#
# A new session first brings its desktop up: the desktop holder
# (tests/win32-common/desktop_holder.cpp) makes a hidden window, which
# starts the desktop process, and keeps it for the session. Without it the
# desktop process ends after each program with windows and the next one
# starts it again, a minute under qemu, where it has also been seen to crash
# on its way up and leave that program unable to make any window. A holder
# that cannot make its window ends the session, and a new one is tried.
#
# Environment:
#   VALDANE_WINEPREFIX     prefix folder (see wine-setup.sh)
#   VALDANE_WINE_TIMEOUT   seconds before the program is killed (default 900);
#                          the exit code is then 124
#   VALDANE_WINE_LINGER    seconds the session stays up after the last
#                          program ends (default 300; 0 stops it at once)
#   VALDANE_WINE_DESKTOP   the desktop holder (default: the Win32 build's;
#                          empty, or no such file: none)
#   VALDANE_WINEDEBUG      WINEDEBUG for the program (default -all)
#   VALDANE_WINE_RAW_OUTPUT=1  keep the CR of CR LF line ends
#   WINEDLLOVERRIDES       passed on (see wine-env.sh for the default)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

[ "$#" -ge 1 ] || { echo "usage: $0 PROGRAM.exe [ARGS...]" >&2; exit 2; }
[ -f "$1" ] || { echo "wine-run: no such program: $1" >&2; exit 2; }

"$here/wine-setup.sh"
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"
valdane_wine_env

prefix=$valdane_wine_prefix
run_timeout=${VALDANE_WINE_TIMEOUT:-900}
linger=${VALDANE_WINE_LINGER:-300}
desktop_holder=${VALDANE_WINE_DESKTOP-$here/../build/win32/tests/win32-common/desktop_holder.exe}
desktop_timeout=600

export WINEDEBUG=${VALDANE_WINEDEBUG:--all}

state="$prefix/.valdane-session"
mkdir -p "$state"
touch "$state/last-run"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/valdane-wine-run.XXXXXX")
wine_pid=
tail_pids=()
cleanup() {
    if [ -n "$wine_pid" ]; then kill "$wine_pid" 2>/dev/null || true; fi
    for p in "${tail_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
    touch "$state/last-run" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every process that may outlive this run is started with the lock file
# descriptors 7 and 9 closed: a flock lasts as long as any copy of its
# descriptor.

# The session's watchdog: once no run has been active for $linger seconds
# it ends the Wine session, the keeper and the Xvfb it started. Runs hold a
# shared lock on $state/active, so holding it exclusively means that no run
# is in progress.
watch_session() {
    local last n pid
    while sleep 5; do
        last=$(stat -c %Y "$state/last-run" 2>/dev/null || echo 0)
        [ $(($(date +%s) - last)) -ge "$linger" ] || continue
        exec 8>"$state/active"
        if flock -n -x 8; then
            valdane_end_session "$prefix" keep-watch
            rm -f "$state/keeper" "$state/xvfb" "$state/desktop" "$state/watch"
            break
        fi
        exec 8>&-
    done
}

alive() { local p; [ -f "$1" ] && read -r p <"$1" && kill -0 "$p" 2>/dev/null; }

# Starts the session's wineserver, Xvfb, keeper and watchdog unless they
# are up. Their stdio is not ours: a caller reading our output through a
# pipe would otherwise wait until they exit.
start_session_parts() {
    local n='' pid=''
    # Exits at once, quietly, when a wineserver is already running. Without
    # a keeper, this linger time is what ends the session.
    wineserver -p"$linger" </dev/null >/dev/null 2>&1 7>&- 9>&- || true

    if ! alive "$state/watch"; then
        export -f watch_session
        export state linger
        setsid bash -c watch_session </dev/null >/dev/null 2>&1 7>&- 9>&- &
        echo $! >"$state/watch"
    fi

    if [ -z "${DISPLAY:-}" ]; then
        if [ -f "$state/xvfb" ] && read -r n pid <"$state/xvfb" &&
            kill -0 "$pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
            export DISPLAY=":$n"
        else
            start_xvfb
        fi
    fi

    # The first program of a Wine session runs "wineboot --init", which
    # starts services.exe and the services and drivers it starts; a program
    # that needs a window also starts explorer.exe. They end when the last
    # program has ended, and each start costs a minute of CPU under qemu.
    # The keeper is a program that just waits (cmd.exe reading commands
    # from a pipe that never delivers any), so they stay up between runs;
    # the watchdog ends it. It is named by its file: a bare "cmd.exe" would
    # make Wine start one more process to look it up.
    if [ "$linger" -gt 0 ] && ! alive "$state/keeper"; then
        # shellcheck disable=SC2016 # expanded by the inner bash
        setsid bash -c 'sleep "$1" | wine "$2" /k' valdane-wine-keeper 86400 \
            "$prefix/drive_c/windows/system32/cmd.exe" \
            </dev/null >/dev/null 2>&1 7>&- 9>&- &
        echo $! >"$state/keeper"
    fi
}

# Starts the desktop holder unless it is up (or none is configured), and
# waits until it has made its window. Fails when it could not.
hold_desktop() {
    [ -n "$desktop_holder" ] && [ -f "$desktop_holder" ] || return 0
    alive "$state/desktop" && return 0
    local ready="$state/desktop.ready" deadline
    rm -f "$ready"
    # The holder writes its answer through Wine's drive for the Unix root.
    setsid wine "$desktop_holder" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 7>&- 9>&- &
    echo $! >"$state/desktop"
    deadline=$(($(date +%s) + desktop_timeout))
    until [ -s "$ready" ] || ! alive "$state/desktop" || [ "$(date +%s)" -ge "$deadline" ]; do sleep 1; done
    grep -q '^ready' "$ready" 2>/dev/null && return 0
    echo "wine-run: the desktop did not come up ($(cat "$ready" 2>/dev/null || echo "no answer"))" >&2
    return 1
}

start_session() {
    local attempt
    for attempt in 1 2 3; do
        start_session_parts
        hold_desktop && return 0
        [ "$attempt" -lt 3 ] || break
        echo "wine-run: trying again in a new Wine session" >&2
        valdane_end_session "$prefix" keep-watch
        rm -f "$state/keeper" "$state/xvfb" "$state/desktop"
        unset DISPLAY
    done
    echo "wine-run: going on without the desktop holder" >&2
}

start_xvfb() {
    local n='' pid=''
    # -displayfd picks a free display number and reports it once the
    # server accepts connections. setsid keeps it out of our process group,
    # which a caller may kill when this run ends.
    : >"$state/xvfb.display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
        3>"$state/xvfb.display" </dev/null >"$state/xvfb.log" 2>&1 7>&- 9>&- &
    pid=$!
    for _ in $(seq 300); do
        n=$(tr -dc '0-9' <"$state/xvfb.display")
        [ -n "$n" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$n" ]; then
        kill "$pid" 2>/dev/null || true
        cat "$state/xvfb.log" >&2
        echo "wine-run: Xvfb did not start" >&2
        exit 1
    fi
    echo "$n $pid" >"$state/xvfb"
    export DISPLAY=":$n"
}

exec 7>"$state/active"
flock -s 7
exec 9>"$state/lock"
flock 9
start_session
exec 9>&-

# The program writes to files that we stream out: Wine processes it starts
# (desktop, services) inherit its stdio and may live on after it, and they
# must not hold the caller's pipes open. Windows text-mode output ends lines
# with CR LF; the CRs are dropped so that callers can match whole lines.
: >"$tmp/out"
: >"$tmp/err"
timeout -k 30 "$run_timeout" wine "$@" </dev/null >"$tmp/out" 2>"$tmp/err" 7>&- &
wine_pid=$!
stream() {
    if [ "${VALDANE_WINE_RAW_OUTPUT:-0}" = 1 ]; then
        tail -n +1 -s 0.2 --pid="$wine_pid" -f "$1"
    else
        tail -n +1 -s 0.2 --pid="$wine_pid" -f "$1" | sed -u 's/\r$//'
    fi
}
stream "$tmp/out" 7>&- &
tail_pids+=($!)
stream "$tmp/err" >&2 7>&- &
tail_pids+=($!)
rc=0
wait "$wine_pid" || rc=$?
wine_pid=
for p in "${tail_pids[@]}"; do wait "$p" 2>/dev/null || true; done
tail_pids=()
if [ "$rc" -eq 124 ]; then
    echo "wine-run: $1 timed out after $run_timeout s" >&2
fi
exit "$rc"
