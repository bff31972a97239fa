#!/usr/bin/env bash
# The Windows build under Wine, for the tests in tests/windows/.
#   wine.sh prefix | remove    makes Wine's prefix (its first-run set-up, the
#                              slow part, once for the whole test run: ctest's
#                              fixture "wine") or takes it away again
# Sourced by a test run through scenario/lib.sh, it gives run_win (run_zep
# with zep.exe), zeptool_win and ZEP_WIN (the Windows build's folder, from
# the test's environment).
ZEP_WIN=${ZEP_WIN:?the Windows build (make windows) is not named}
# The prefix lies in the temporary directory (make test's own), named for
# the Windows build, so that every test of the run finds it.
export WINEPREFIX=${TMPDIR:-/tmp}/zep-wine.$(printf '%s' "$ZEP_WIN" | md5sum | cut -c1-10)
# Wine's server keeps its socket in a temporary folder: one beside the
# prefix, taken away with it.
wine_tmp=$WINEPREFIX.tmp
# Quiet, and without the .NET and HTML runtimes Wine would offer to fetch.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

case "${1:-}" in
prefix)
  rm -rf "$WINEPREFIX" "$wine_tmp"
  mkdir -m 700 "$WINEPREFIX" "$wine_tmp" || exit 1
  # No display: the set-up opens no window.
  env -u DISPLAY TMPDIR="$wine_tmp" wineboot -i > "$WINEPREFIX.log" 2>&1 || { cat "$WINEPREFIX.log" >&2; exit 1; }
  TMPDIR="$wine_tmp" wineserver -w
  rm -f "$WINEPREFIX.log"
  echo "Wine's prefix in $WINEPREFIX"
  exit 0
  ;;
remove)
  TMPDIR="$wine_tmp" wineserver -k 2> /dev/null
  rm -rf "$WINEPREFIX" "$WINEPREFIX.log" "$wine_tmp"
  exit 0
  ;;
esac

[ -d "$WINEPREFIX/drive_c" ] || fail "no Wine prefix in $WINEPREFIX (the fixture windows.wine_prefix makes it)"
# Wine's server of the prefix opens its desktop, with or without a display,
# for the first program that starts: a test that runs without a display
# leaves one where no window can open.  Each test starts its own, one at a
# time (ctest's lock "wine").
TMPDIR="$wine_tmp" wineserver -k 2> /dev/null
TMPDIR="$wine_tmp" wineserver -w

# run_win SCRIPTTEXT [VAR=VALUE...]: run_zep with zep.exe under Wine,
# headless, no display.
run_win() {
  local text=$1; shift
  printf '%s\n' "$text" > "$ZEP_HOME/script.txt"
  env -u DISPLAY "$@" ZEP_SCRIPT="$ZEP_HOME/script.txt" TMPDIR="$wine_tmp" wine "$ZEP_WIN/zep.exe" > "$ZEP_HOME/stdout" 2> "$ZEP_HOME/stderr"
  rc=$?
}

# zeptool_win ARGS...: zeptool.exe under Wine.
zeptool_win() { env -u DISPLAY TMPDIR="$wine_tmp" wine "$ZEP_WIN/zeptool.exe" "$@"; }
