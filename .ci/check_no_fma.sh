#!/bin/sh
# Fails when the given program contains a fused multiply-add instruction of
# any kind or width. Every product and every sum of the lag table, and every
# statistic of the companions, is rounded on its own, so a fused instruction
# anywhere in a program is a fault, whether it came from contraction, an
# intrinsic or a target that enables FMA. The code whose rounding matters
# must be in the listing, so that a kernel dropped or renamed cannot pass
# unseen; what that is depends on the program, by its file name:
#   lagtable, lagcheck  every vector kernel of the product, which the tiling
#                       templates are instantiated into, and the F7.4 runs
#                       of 256-bit vectors (lagcheck forms lagtable's whole
#                       table with lagtable's own product and editing);
#   lagfit              the F7.4 runs of its tables and the log-gamma of its
#                       statistics, on which every p-value and interval rests;
#   lagplot             the F7.4 runs that check every field it reads;
#   lagsim              the whole weights its rows and starts are drawn by,
#                       on which the same seed's same bytes rest.
#
# Usage: .ci/check_no_fma.sh path/to/program[.exe] [objdump]
set -eu

if [ "$#" -lt 1 ] || [ "$#" -gt 2 ]; then
  echo "Usage: $0 PROGRAM [OBJDUMP]" >&2
  exit 2
fi
binary=$1
objdump=${2:-${OBJDUMP:-objdump}}

if [ ! -f "$binary" ]; then
  echo "$0: no such file: $binary" >&2
  exit 2
fi

listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
if ! "$objdump" -d -C --no-show-raw-insn "$binary" >"$listing"; then
  echo "$0: $objdump could not disassemble $binary" >&2
  exit 2
fi
if ! grep -q '^ *[0-9a-f]*:' "$listing"; then
  echo "$0: no instructions found in $binary" >&2
  exit 2
fi

product_kernels="lagtable::multiplyMatricesSse2 lagtable::multiplyMatricesAvx2 lagtable::multiplyMatricesAvx512"
field_runs="textio::formatProbabilityFieldsAvx2"
program=$(basename "$binary" .exe)
case "$program" in
  lagtable | lagcheck) anchors="$product_kernels $field_runs" ;;
  lagfit) anchors="$field_runs numeric::portableLogGamma" ;;
  lagplot) anchors="$field_runs" ;;
  lagsim) anchors="lagsim::quantisedWeights lagsim::startChances" ;;
  *)
    echo "$0: no list of the code that $program must hold" >&2
    exit 2
    ;;
esac
for function in $anchors; do
  if ! grep -q "<$function(" "$listing"; then
    echo "$0: $function is not in $binary, so its code was not checked" >&2
    exit 2
  fi
done

# FMA3 and FMA4 (vfmadd..., vfmsub..., vfnmadd..., vfnmsub..., vfmaddsub...,
# vfmsubadd...), the complex forms (vfcmadd..., vfmaddc...) and the 4-iteration
# forms (v4fmadd..., v4fnmadd...), in every width and with any suffix; each
# found is listed with the function that holds it. The C library's variants
# of pow, log and the like for processors with FMA are found too: the
# program must not call them, since they can round apart in the last bit
# from one processor to another.
found=$(awk '
  /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name) }
  /^ *[0-9a-f]+:[[:space:]]+v4?fc?n?m(add|sub)/ { print name ":" $0 }
' "$listing")
if [ -n "$found" ]; then
  echo "$0: fused multiply-add instructions in $binary:" >&2
  echo "$found" | head -n 20 >&2
  echo "($(echo "$found" | wc -l) in all)" >&2
  exit 1
fi
echo "$0: no fused multiply-add instructions in $binary"
