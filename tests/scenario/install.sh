# Installing.  An install staged under a directory (DESTDIR) holds the
# game, the tool, the data, the menu entry, the AppStream metadata and the
# icons; the game started from there, with an empty home and nothing
# beside it, finds its sprites and pictures in PREFIX/share/zep; the
# uninstall script takes every file away again; and the Debian package
# holds the same tree.  The desktop entry and the metadata go through
# desktop-file-validate and appstreamcli where those are installed.

build=$(dirname "$ZEP")
[ -f "$build/cmake_install.cmake" ] || fail "no install rules in $build"
data="zep.gsk zep.gso w1.lcr zepttl.lcr readme.zep"
sizes="16 32 48 64 128 256"

# check_tree ROOT: ROOT is an installed prefix.
check_tree() {
  local root=$1 f s
  for f in bin/zep bin/zeptool share/applications/zep.desktop share/metainfo/io.github.zep.Zep.metainfo.xml; do
    [ -s "$root/$f" ] || fail "$root: no $f"
  done
  for f in $data; do
    cmp -s "$root/share/zep/$f" "$build/$f" || fail "$root: share/zep/$f is not the built one"
  done
  for s in $sizes; do
    f=$root/share/icons/hicolor/${s}x${s}/apps/zep.png
    # The PNG header's width and height, 32-bit big-endian.
    [ "$(od -An -tu1 -j 16 -N 8 "$f" 2> /dev/null | tr -s ' ')" = " 0 0 $((s >> 8)) $((s & 255)) 0 0 $((s >> 8)) $((s & 255))" ] ||
      fail "$root: no ${s} x ${s} icon"
  done

  # The game from there plays on the playfield picture it found in
  # share/zep: the DAC is the picture's palette once the fade is over.
  local home=$ZEP_HOME/home.$RANDOM
  mkdir -p "$home"
  ZEP="$root/bin/zep" run_zep 'wait 30
press enter
wait 40
dump play.bin
close' ZEP_HOME="$home"
  [ "$rc" = 0 ] || fail "$root: the installed game ended with status $rc: $(cat stdout)"
  od -An -tu1 -j 10 -N 768 "$root/share/zep/w1.lcr" > want.txt
  od -An -tu1 -j 64000 -N 768 "$home/play.bin" > got.txt
  cmp -s want.txt got.txt || fail "$root: the DAC in play is not w1.lcr's palette"
  ls "$home" | grep -q -e '\.gs[ko]$' -e '\.lcr$' && fail "$root: data files turned up in the home"

  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$root/share/applications/zep.desktop" > dfv.out 2>&1 ||
      fail "desktop-file-validate: $(cat dfv.out)"
  else
    echo "no desktop-file-validate: desktop entry not validated"
  fi
  if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/io.github.zep.Zep.metainfo.xml" > as.out 2>&1 ||
      fail "appstreamcli validate: $(cat as.out)"
  else
    echo "no appstreamcli: metadata not validated"
  fi
}

# make install DESTDIR=stage PREFIX=/opt/zep, as the Makefile does it.
DESTDIR="$ZEP_HOME/stage" cmake --install "$build" --prefix /opt/zep > install.out 2>&1 ||
  fail "install: $(cat install.out)"
check_tree "$ZEP_HOME/stage/opt/zep"

# make uninstall: nothing of the game is left, not even its data directory.
DESTDIR="$ZEP_HOME/stage" cmake -DPREFIX=/opt/zep -P "$build/zep_uninstall.cmake" > uninstall.out 2>&1 ||
  fail "uninstall: $(cat uninstall.out)"
left=$(find "$ZEP_HOME/stage" -type f)
[ -z "$left" ] || fail "uninstall left: $left"
[ ! -e "$ZEP_HOME/stage/opt/zep/share/zep" ] || fail "uninstall left share/zep"

# The package (make package runs cpack in the build directory).
if command -v cpack > /dev/null && command -v dpkg-deb > /dev/null; then
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$ZEP_HOME/pkg" > cpack.out 2>&1 || fail "cpack: $(cat cpack.out)"
  deb=$(ls "$ZEP_HOME"/pkg/*.deb 2> /dev/null | head -1)
  [ -n "$deb" ] || fail "cpack made no .deb"
  [ "$(dpkg-deb -f "$deb" Package)" = zep ] || fail "package name $(dpkg-deb -f "$deb" Package)"
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$ZEP_HOME/deb" || fail "dpkg-deb -x"
  check_tree "$ZEP_HOME/deb/usr"
else
  echo "no cpack or dpkg-deb: package not checked"
fi
echo ok
