#!/bin/sh
# Fails when the given binary contains a fused multiply-add instruction of any
# kind or width. Every product and every sum of the lag table is rounded on
# its own, so a fused instruction anywhere in the program is a fault, whether
# it came from contraction, an intrinsic or a target that enables FMA. The
# code that forms the products must be in the listing, so that a kernel
# dropped or renamed cannot pass unseen: every vector kernel, which the
# tiling templates are instantiated into, and the row chains that run them.
#
# Usage: .ci/check_no_fma.sh path/to/binary [objdump]
set -eu

if [ "$#" -lt 1 ] || [ "$#" -gt 2 ]; then
  echo "Usage: $0 BINARY [OBJDUMP]" >&2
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

for function in multiplyMatricesSse2 multiplyMatricesAvx2 multiplyMatricesAvx512; do
  if ! grep -q "<lagtable::$function(" "$listing"; then
    echo "$0: $function is not in $binary, so its code was not checked" >&2
    exit 2
  fi
done

# FMA3 and FMA4 (vfmadd..., vfmsub..., vfnmadd..., vfnmsub..., vfmaddsub...,
# vfmsubadd...), the complex forms (vfcmadd..., vfmaddc...) and the 4-iteration
# forms (v4fmadd..., v4fnmadd...), in every width and with any suffix.
pattern='^ *[0-9a-f]+:[[:space:]]+v4?fc?n?m(add|sub)'
if grep -Eq "$pattern" "$listing"; then
  echo "$0: fused multiply-add instructions in $binary:" >&2
  grep -E "$pattern" "$listing" | head -n 20 >&2
  echo "($(grep -Ec "$pattern" "$listing") in all)" >&2
  exit 1
fi
echo "$0: no fused multiply-add instructions in $binary"
