#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# Runs a Windows program under wine, with nothing shown and none of wine's
# own messages, in the wine prefix PREFIX, which is made on first use (about
# 700 MB). Wine's helper processes keep the standard streams of the program
# that starts them, and so would hold a caller's pipe open after the program
# has ended; so the first run starts a persistent wine server and boots the
# session with every stream on /dev/null, and later runs find both ready.
# `WINEPREFIX=PREFIX wineserver -k` ends the server and its helpers.
#
# Wine runs with the address space's layout fixed (setarch -R, which its
# own processes inherit). Wine needs the addresses 0x7ffe0000-0x7fff0000
# for the data every Windows process shares; without the preloader that
# reserves them (Debian's wine64 has none) the loader's heap, placed at
# random within 1 GB after the loader at 0x7d000000, sometimes covers
# them, and wine then ends at once with status 1 and nothing written
# ("failed to map the shared user data", shown only with WINEDEBUG=err+all):
# 2 starts in about 8,000 here. Fixed, the heap starts right after the loader.
set -e
[ $# -ge 2 ] || { echo "usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]" >&2; exit 2; }
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
shift
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
# One run at a time sets up; the others wait for it, then find the server.
# The server and the helpers must not inherit the lock.
exec 9>"$WINEPREFIX/.wine-run.lock"
flock 9
if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
  setarch "$(uname -m)" --addr-no-randomize wineboot -i </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-
exec setarch "$(uname -m)" --addr-no-randomize wine "$@"
