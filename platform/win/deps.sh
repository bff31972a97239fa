#!/bin/sh
# deps.sh DIR - SDL2, libpng and zlib for the Windows build, compiled from
# Debian's own source packages with the mingw-w64 cross compilers into
# DIR/prefix as static libraries (zep.exe then needs no DLL beside it), and
# their licences into DIR/licences.  Done once: DIR/prefix/.built names
# the versions, and a build that finds the same ones there does nothing.
# The versions are pinned to Debian 12's; a source of another upstream
# version is refused rather than built.  apt-get source needs a deb-src
# entry (make windows adds one when there is none).
#
# A finished build is also kept in ZEP_WIN_CACHE (default
# ~/.cache/zep/windows-deps; empty for none), the way a compiler cache is,
# so that another checkout on the same machine copies it instead of
# building it again: the key is the versions and this script's and the
# toolchain's own bytes.  deps.sh --have DIR says (by its status) whether
# DIR or the cache has it, so that the caller knows whether sources are
# needed at all.
set -eu
have_only=
if [ "$1" = --have ]; then have_only=1; shift; fi
dir=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# Package, upstream version (the folder dpkg-source unpacks it into).
SDL=libsdl2-2.26.5+dfsg
PNG=libpng1.6-1.6.39
ZLIB=zlib-1.2.13.dfsg
prefix=$dir/prefix
stamp="$SDL $PNG $ZLIB $(cat "$0" "$here/toolchain.cmake" | sha256sum | cut -c1-16)"
cache=${ZEP_WIN_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/zep/windows-deps}
built() { [ -f "$1/prefix/.built" ] && [ "$(cat "$1/prefix/.built")" = "$stamp" ]; }
built "$dir" && exit 0
if [ -n "$cache" ] && built "$cache"; then
  [ -n "$have_only" ] && exit 0
  rm -rf "$prefix" "$dir/licences"
  cp -R "$cache/prefix" "$cache/licences" "$dir/"
  echo "deps.sh: SDL2, libpng and zlib for Windows taken from $cache"
  exit 0
fi
[ -n "$have_only" ] && exit 1
src=$dir/src
rm -rf "$src" "$prefix" "$dir/licences"
mkdir -p "$src" "$prefix" "$dir/licences"
cd "$src"
for p in libsdl2 libpng1.6 zlib; do
  apt-get source -qq "$p" > /dev/null 2>apt-$p.log || { cat apt-$p.log >&2; exit 1; }
done
for d in $SDL $PNG $ZLIB; do
  [ -d "$d" ] || { echo "deps.sh: Debian's source is not $d: $(ls -d */ | tr '\n' ' ')" >&2; exit 1; }
done
# cmk NAME [--target T] CMAKE-OPTIONS...: configures and builds one, and
# installs it unless only target T is built.
cmk() {
  name=$1; shift
  target=
  if [ "$1" = --target ]; then target=$2; shift 2; fi
  log=$src/build-$name.log
  { cmake -S "$src/$name" -B "$src/build-$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DZEP_WIN_PREFIX="$prefix" \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    nice cmake --build "$src/build-$name" -j "${JOBS:-2}" ${target:+--target "$target"} &&
    { [ -n "$target" ] || cmake --install "$src/build-$name"; }; } > "$log" 2>&1 ||
    { tail -30 "$log" >&2; echo "deps.sh: building $name failed (all of it in $log)" >&2; exit 1; }
}
# zlib's static library alone (Debian's source has no Windows resource
# file for the DLL), under the name libpng looks for.
cmk $ZLIB --target zlibstatic
mkdir -p "$prefix/lib" "$prefix/include"
cp "$src/build-$ZLIB/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$src/$ZLIB/zlib.h" "$src/build-$ZLIB/zconf.h" "$prefix/include/"
cmk $PNG -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# SDL with what the game uses: a window and its renderer (Direct3D, or
# SDL's own software one), sound, the keyboard and mouse, game
# controllers (XInput and DirectInput); no OpenGL, Vulkan, haptics,
# sensors, HIDAPI or test programs, which only make the build longer.
cmk $SDL -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF \
  -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DISKAUDIO=OFF \
  -DSDL_CCACHE=OFF
cp "$src/$SDL/LICENSE.txt" "$dir/licences/SDL2-LICENSE.txt"
cp "$src/$PNG/LICENSE" "$dir/licences/libpng-LICENSE.txt"
cp "$src/$ZLIB/LICENSE" "$dir/licences/zlib-LICENSE.txt"
echo "$stamp" > "$prefix/.built"
# Into the cache whole or not at all: a copy beside it, then renamed.
if [ -n "$cache" ] && mkdir -p "$(dirname "$cache")" 2> /dev/null; then
  part=$cache.part.$$
  rm -rf "$part"
  if mkdir "$part" && cp -R "$prefix" "$dir/licences" "$part/"; then
    rm -rf "$cache" && mv "$part" "$cache" || rm -rf "$part"
  else
    rm -rf "$part"
  fi
fi
