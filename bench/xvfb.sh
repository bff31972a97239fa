# xvfb.sh - sourced by the window's benches: without a display, an Xvfb of
# their own on a free display number.  Sets xpid (empty when none was
# started: the caller kills it at exit) and DISPLAY when there is one.
xpid=
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  xnum=$(mktemp "${TMPDIR:-/tmp}/zep-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$xnum" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 1 50); do
    [ -s "$xnum" ] && break
    sleep 0.1
  done
  [ -s "$xnum" ] && export DISPLAY=":$(cat "$xnum")"
  rm -f "$xnum"
fi
