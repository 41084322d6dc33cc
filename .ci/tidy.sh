#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy on every C++ source this
# platform compiles (the program, its tests, benchmarks and fuzz targets);
# any warning fails. The layering probes, which must not build, and the
# Win32 platform file, which needs the Windows headers, are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tidy >/dev/null
mapfile -t sources < <(git ls-files '*.cpp' | grep -v -e '^tests/layering/' -e '_win32\.cpp$' -e '^tests/e2e/windows/')
run-clang-tidy -p build/tidy -quiet -j "$(nproc)" "${sources[@]/#/$PWD/}" >build/tidy/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build/tidy/clang-tidy.log | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
  echo "clang-tidy found problems (full log: build/tidy/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: ${#sources[@]} sources, no warnings"
