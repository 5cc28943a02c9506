#!/usr/bin/env bash
# Brings the Wine session's desktop up before programs that make windows:
#   scripts/wine-desktop.sh DESKTOP_READY.exe
# The first window of a session starts the desktop process (explorer.exe).
# Under qemu it has been seen to crash on its way up, and a program whose
# first window met that can make no window for the rest of its life. This
# runs a program that only makes a window; on a failure it ends the session
# and tries again in a new one, three times at most. Once up, the desktop
# stays for the programs that follow in the same session (see wine-run.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ "$#" -eq 1 ] || { echo "usage: $0 DESKTOP_READY.exe" >&2; exit 2; }
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"

for attempt in 1 2 3; do
    if "$here/wine-run.sh" "$1"; then exit 0; fi
    echo "wine-desktop: attempt $attempt failed; trying again in a new Wine session" >&2
    valdane_wine_env
    valdane_end_session "$valdane_wine_prefix"
done
echo "wine-desktop: the desktop did not come up" >&2
exit 1
