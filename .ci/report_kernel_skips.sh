#!/usr/bin/env bash
# Says plainly whether a test run tested the AVX-512 kernels or skipped them.
# Each kernel's tests skip themselves on a processor that cannot run it, and
# ctest lists them as skipped, not passed; a run that skipped the AVX-512
# product kernel has not tested that kernel at all, which the summary of a
# long run hides among hundreds of tests.
#
# Usage: .ci/report_kernel_skips.sh CTEST_OUTPUT WHAT   e.g. build/ctest-release.log "the release tests"
set -euo pipefail

if (($# != 2)); then
  echo "Usage: $0 CTEST_OUTPUT WHAT" >&2
  exit 2
fi
log=$1
what=$2

if ! grep -q '/avx512' "$log"; then
  echo "== AVX-512 kernels: $what hold no tests of them"
  exit 0
fi
skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .*/avx512 .*\(Skipped\)$' "$log" || true)
if ((skipped > 0)); then
  echo "== AVX-512 kernels: SKIPPED in $what. This processor does not run AVX-512, so $skipped tests of the"
  echo "   AVX-512 product kernel did not run and that kernel is untested here (docs/architecture.md)."
else
  echo "== AVX-512 kernels: tested in $what"
fi
