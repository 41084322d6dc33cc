#!/usr/bin/env bash
# Renders lagplot's two views of the largest table (80 states, 1000 lags)
# with a real SVG renderer, rsvg-convert: the grid of the first 12 states over
# all 1000 lags, and the heat map of lag 1000 for all 80 states. Each render
# must end with status 0 and give a PNG of the drawing's size, and each
# drawing must stay within a few MB.
#
# Usage: .ci/render_plots.sh [build folder]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
work=$(mktemp -d "$PWD/build/render-XXXXXX")
trap 'rm -rf "$work"' EXIT
largest=4000000

python3 bench/write_workload.py --states 80 --lags 1000 --seed 1 >"$work/TPM.TXT"
(cd "$work" && "$build/lagtable/lagtable" >/dev/null)

# The PNG's width and height, from its header.
png_size() { python3 -c 'import struct, sys; print("%dx%d" % struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' "$1"; }
# The width and height that the drawing's root element declares.
svg_size() { sed -n '2s/.* width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' "$1"; }

render() {
  local name=$1 expected=$2
  shift 2
  (cd "$work" && "$build/lagplot/lagplot" "$@" -o "$name.svg")
  local bytes
  bytes=$(stat -c %s "$work/$name.svg")
  if ((bytes > largest)); then
    echo "render: $name.svg has $bytes bytes, more than $largest" >&2
    exit 1
  fi
  if [[ "$(svg_size "$work/$name.svg")" != "$expected" ]]; then
    echo "render: $name.svg declares $(svg_size "$work/$name.svg"), expected $expected" >&2
    exit 1
  fi
  if ! rsvg-convert "$work/$name.svg" -o "$work/$name.png"; then
    echo "render: rsvg-convert failed on $name.svg" >&2
    exit 1
  fi
  local size
  size=$(png_size "$work/$name.png")
  if [[ "$size" != "$expected" ]]; then
    echo "render: $name.png is $size, expected $expected" >&2
    exit 1
  fi
  echo "render: $name: $bytes bytes of SVG, a PNG of $size"
}

render grid-12-states 2432x1862 --states 1-12
render heatmap-80-states 808x744 --heatmap 1000
