#!/bin/sh
# Lints manual pages with both formatters, groff (every warning enabled) and
# mandoc; any message at all fails.
#
# Usage: man/lint_pages.sh PAGE...
set -u
if [ "$#" -eq 0 ]; then
  echo "Usage: $0 PAGE..." >&2
  exit 2
fi
status=0
lint() {
  messages=$("$@" 2>&1) || status=1
  if [ -n "$messages" ]; then
    printf '%s\n' "$messages"
    status=1
  fi
}
for page in "$@"; do
  lint groff -man -ww -z "$page"
  lint mandoc -T lint "$page"
done
[ "$status" -eq 0 ] && echo "$0: no warnings in $*"
exit "$status"
