#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy on every C++ source this
# platform compiles (the program, its tests, benchmarks and fuzz targets),
# and on the Win32 platform file where the mingw-w64 headers are installed
# (.ci/windows.sh installs them and runs `tidy.sh --win32`); any warning
# fails. The layering probes, which must not build, are left out.
#
#   tidy.sh           every native source, then the Win32 file if it can
#   tidy.sh --win32   the Win32 platform file alone
set -euo pipefail
cd "$(dirname "$0")/.."

mingw_triple=i686-w64-mingw32
mingw_compiler=$mingw_triple-g++-posix

# The Win32 platform file as the cross build compiles it, checked by clang
# for the Windows target with the cross compiler's C++ library headers.
tidy_win32() {
  if ! command -v "$mingw_compiler" >/dev/null || [[ ! -f /usr/$mingw_triple/include/windows.h ]]; then
    echo "clang-tidy: the mingw-w64 headers are not installed; the Win32 platform file is left to .ci/windows.sh"
    return 0
  fi
  local includes=() folder
  while read -r folder; do
    [[ "$folder" == */c++* ]] && includes+=(-isystem "$folder")
  done < <(echo | "$mingw_compiler" -E -x c++ - -v 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./p' | sed -n 's/^ //p')
  local layers
  layers="$(pwd -P)/build/tidy-win32/layers/lagtable_platform"
  mkdir -p "$layers/runtime"
  ln -sfn "$(pwd -P)/runtime/platform" "$layers/runtime/platform"
  clang-tidy -quiet runtime/platform/platform_win32.cpp -- -std=c++20 --target=$mingw_triple -nostdinc++ \
    "${includes[@]}" -I "$layers" -msse2 -mfpmath=sse -ffp-contract=off >build/tidy-win32.log 2>&1 || {
    grep -E "(warning|error):" build/tidy-win32.log | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
    echo "clang-tidy found problems in the Win32 platform file (full log: build/tidy-win32.log)" >&2
    exit 1
  }
  echo "clang-tidy: the Win32 platform file, no warnings"
}

if [[ "${1:-}" == --win32 ]]; then
  mkdir -p build
  tidy_win32
  exit 0
fi

cmake --preset tidy >/dev/null
mapfile -t sources < <(git ls-files '*.cpp' | grep -v -e '^tests/layering/' -e '_win32\.cpp$' -e '^tests/e2e/windows/')
run-clang-tidy -p build/tidy -quiet -j "$(nproc)" "${sources[@]/#/$PWD/}" >build/tidy/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build/tidy/clang-tidy.log | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
  echo "clang-tidy found problems (full log: build/tidy/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: ${#sources[@]} sources, no warnings"
tidy_win32
