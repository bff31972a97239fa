# Installing.  An install staged under a directory (DESTDIR) holds the
# game and the tool (stripped), the data, the menu entry, the AppStream
# metadata, the icons, the manual pages, the copyright and the changelog;
# the game started from there, with an empty home and nothing beside it,
# finds its sprites and pictures in PREFIX/share/zep; the uninstall script
# takes every file away again, with the directories the install made and
# none that were there before; and the Debian package holds the same tree
# with the programs in /usr/games, a maintainer's address and a homepage.
# The desktop entry, the metadata, the manual pages and the package go
# through desktop-file-validate, appstreamcli, man --warnings and lintian
# where those are installed.

build=$(dirname "$ZEP")
[ -f "$build/cmake_install.cmake" ] || fail "no install rules in $build"
data="zep.gsk zep.gso w1.lcr zepttl.lcr readme.zep"
sizes="16 32 48 64 128 256"

# check_tree ROOT BIN: ROOT is an installed prefix with the programs in
# ROOT/BIN.
check_tree() {
  local root=$1 bin=$2 f s
  for f in $bin/zep $bin/zeptool share/applications/zep.desktop share/metainfo/io.github.zep.Zep.metainfo.xml \
    share/man/man6/zep.6.gz share/man/man1/zeptool.1.gz share/doc/zep/copyright share/doc/zep/changelog.gz; do
    [ -s "$root/$f" ] || fail "$root: no $f"
  done
  for f in zep zeptool; do
    file -b "$root/$bin/$f" | grep -q ', stripped' || fail "$root: $bin/$f is not stripped: $(file -b "$root/$bin/$f")"
  done
  # The changelog's newest entry is the programs' version.
  [ "$(gzip -dc "$root/share/doc/zep/changelog.gz" | head -1 | sed 's/^zep (\([^)]*\)).*/zep \1/')" = \
    "$("$ZEP" --version)" ] || fail "$root: the changelog's version is not $("$ZEP" --version)"
  if command -v man > /dev/null; then
    for f in man6/zep.6.gz man1/zeptool.1.gz; do
      LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/share/man/$f" \
        > /dev/null 2> man.out || fail "man $f: status $?"
      [ -s man.out ] && fail "man --warnings $f: $(cat man.out)"
    done
  else
    echo "no man: manual pages not checked"
  fi
  # Every setting --help lists is in the manual.
  for s in $("$ZEP" --help | sed -n 's/^  \(ZEP_[A-Z_]*\):.*/\1/p'); do
    gzip -dc "$root/share/man/man6/zep.6.gz" | grep -q "^\.B $s\$" || fail "zep.6 does not describe $s"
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
  ZEP="$root/$bin/zep" run_zep 'wait 30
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

# make install DESTDIR=stage PREFIX=/opt/zep, as the Makefile does it,
# twice (the second install finds every directory there), into a prefix
# where another program has an icon and an empty manual section.
stage=$ZEP_HOME/stage
prefix=$stage/opt/zep
mkdir -p "$prefix/share/icons/hicolor/48x48/apps" "$prefix/share/man/man1"
echo other > "$prefix/share/icons/hicolor/48x48/apps/other.png"
for i in 1 2; do
  DESTDIR="$stage" cmake --install "$build" --prefix /opt/zep --strip > install.out 2>&1 ||
    fail "install: $(cat install.out)"
done
check_tree "$prefix" bin

# make uninstall: nothing of the game is left, nor a directory the install
# made; what was there before stays.
DESTDIR="$stage" cmake -DPREFIX=/opt/zep -P "$build/zep_uninstall.cmake" > uninstall.out 2>&1 ||
  fail "uninstall: $(cat uninstall.out)"
left=$(cd "$stage" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./opt ./opt/zep ./opt/zep/share ./opt/zep/share/icons ./opt/zep/share/icons/hicolor \
./opt/zep/share/icons/hicolor/48x48 ./opt/zep/share/icons/hicolor/48x48/apps \
./opt/zep/share/icons/hicolor/48x48/apps/other.png ./opt/zep/share/man ./opt/zep/share/man/man1 " ] ||
  fail "uninstall left: $left"
# Into a place of its own, and out again: not even the prefix, nor the
# directories above it that the install made, are left.
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /opt/zep --strip > install.out 2>&1 || fail "install: $(cat install.out)"
DESTDIR="$stage" cmake -DPREFIX=/opt/zep -P "$build/zep_uninstall.cmake" > uninstall.out 2>&1 ||
  fail "uninstall: $(cat uninstall.out)"
[ -e "$stage" ] && fail "uninstall left: $(find "$stage")"

# The package (make package runs cpack in the build directory).
if command -v cpack > /dev/null && command -v dpkg-deb > /dev/null; then
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$ZEP_HOME/pkg" > cpack.out 2>&1 || fail "cpack: $(cat cpack.out)"
  deb=$(ls "$ZEP_HOME"/pkg/*.deb 2> /dev/null | head -1)
  [ -n "$deb" ] || fail "cpack made no .deb"
  [ "$(dpkg-deb -f "$deb" Package)" = zep ] || fail "package name $(dpkg-deb -f "$deb" Package)"
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -f "$deb" Maintainer | grep -Eq '<[^@ ]+@[^@ ]+\.[a-z]+>$' ||
    fail "no address in Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
  dpkg-deb -f "$deb" Homepage | grep -q '^https://' || fail "no Homepage"
  [ "zep $(dpkg-deb -f "$deb" Version)" = "$("$ZEP" --version)" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
  dpkg-deb -x "$deb" "$ZEP_HOME/deb" || fail "dpkg-deb -x"
  check_tree "$ZEP_HOME/deb/usr" games
  [ -e "$ZEP_HOME/deb/usr/share/zep/installed-dirs" ] && fail "the package has the install's record of directories"
  if command -v lintian > /dev/null; then
    # lintian leaves a cache file of its own (mldbm-elf-*) in TMPDIR: give
    # it one that goes away with this test's home.
    mkdir -p "$ZEP_HOME/lintian.tmp"
    TMPDIR="$ZEP_HOME/lintian.tmp" lintian --fail-on error,warning "$deb" > lintian.out 2>&1 ||
      fail "lintian: $(cat lintian.out)"
  else
    echo "no lintian: package not checked"
  fi
else
  echo "no cpack or dpkg-deb: package not checked"
fi
echo ok
