#!/bin/sh
# The Windows tests' emulator: runs a Windows program under Wine with the
# build folder's own prefix (the first argument), without Wine's debugging
# chatter.
#   run-under-wine.sh PREFIX PROGRAM.exe ARGUMENTS...
export WINEPREFIX="$1"
export WINEDEBUG=-all
shift
# Wine's server and background services start apart from the test's output:
# a service that inherited it would keep CTest waiting for it to close. When
# they already run (tools/test-windows.sh starts them once per run) this
# costs half a second; the server stays a minute after the last program.
wineserver -p60 </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
exec wine "$@"
