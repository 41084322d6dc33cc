#!/usr/bin/env bash
# Builds the 32-bit Windows console executable with the mingw-w64 cross
# compilers and runs its unit and end-to-end tests under wine, among them the
# byte-for-byte comparison with a native build of the same sources.
#
# Runs as root without a terminal, from any folder; installs what is missing
# and can be run again. Everything it makes lives under build/: the native
# reference build, the cross build (preset windows), the wine prefix and the
# scratch folders of the tests.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
build="$root/build"
cd "$root"
started=$SECONDS
step() { printf '== windows: %s (%d s)\n' "$*" $((SECONDS - started)); }

# --- Packages -------------------------------------------------------------
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for package in g++-mingw-w64-i686-posix wine wine32:i386 googletest; do
  installed "$package" || missing+=("$package")
done
for tool in cmake:cmake make:make g++:g++ python3:python3; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
  step "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -q
  apt-get install -y -q "${missing[@]}" </dev/null
fi

# --- clang-tidy on the Win32 platform file, now that its headers are here --
if command -v clang-tidy >/dev/null; then
  step "clang-tidy on the Win32 platform file"
  "$root/.ci/tidy.sh" --win32
fi

# --- Wine -----------------------------------------------------------------
# A 32-bit prefix of its own; no debugger that would print a crash dump on
# standard output, no channels of debug messages, no installer of the .NET
# and HTML engines.
export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
# The tests' scratch folders must be on a disk: on tmpfs every file has the
# volume serial number 0. Wine's own TEMP is inside the prefix. Wine keeps
# its server's socket under TMPDIR too, so every wine process of the run,
# the tests' included (test preset windows), must see the same TMPDIR: two
# servers on one prefix would not see each other's open files.
export TMPDIR="$build/windows/tmp"
mkdir -p "$TMPDIR"
if [[ "$(stat -f -c %T "$TMPDIR")" == tmpfs ]]; then
  echo "windows: warning: $TMPDIR is on tmpfs; file identities compare by file index only" >&2
fi

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  step "creating the wine prefix"
  rm -rf "$WINEPREFIX"
  if ! wineboot --init >"$build/wine-prefix.log" 2>&1 </dev/null; then
    cat "$build/wine-prefix.log" >&2
    exit 1
  fi
fi
# The server that created or last used the prefix lingers and saves the
# registry as it exits; a persistent one left by an interrupted run is ended.
timeout 60 wineserver -w || wineserver -k || true
step "starting a persistent wine server"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

# --- Builds and tests -----------------------------------------------------
step "native reference build"
cmake -S "$root" -B "$build/native-reference" -DCMAKE_BUILD_TYPE=Release -DLAGTABLE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build/native-reference" --target lagtable -j "$(nproc)" >/dev/null

step "cross build"
cmake --preset windows -DLAGTABLE_NATIVE_BINARY="$build/native-reference/lagtable/lagtable"
cmake --build --preset windows
for program in lagtable lagcheck lagfit lagplot lagsim; do
  "$root/.ci/check_no_fma.sh" "$build/windows/$program/$program.exe" i686-w64-mingw32-objdump
done

step "tests under wine"
ctest --preset windows | tee "$build/windows/ctest.log"
"$root/.ci/report_kernel_skips.sh" "$build/windows/ctest.log" "the tests under wine"
step "done"
