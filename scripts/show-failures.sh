#!/usr/bin/env bash
# Prints again, at the end of a long run, what each failed test of a build printed:
# the lines that say why (QtTest's FAIL!/Loc:, GoogleTest's Failure) and the output's end.
# Usage: scripts/show-failures.sh BUILD_DIR
set -u
dir="$1/Testing/Temporary"
[ -f "$dir/LastTestsFailed.log" ] || exit 0
while IFS=: read -r _ name; do
  [ -n "$name" ] || continue
  echo "---- $name (from $1)"
  awk -v name="$name" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { inside = 1; next }
    inside && /^<end of output>/ { exit }
    inside { print }
  ' "$dir/LastTest.log" >"$dir/failure-$$.txt"
  grep -n -A4 -E 'FAIL!|Failure|Expected|Actual|Loc:|Segmentation|Sanitizer|terminate' "$dir/failure-$$.txt" | head -n 60
  echo "  (last lines)"
  tail -n 25 "$dir/failure-$$.txt"
  rm -f "$dir/failure-$$.txt"
done <"$dir/LastTestsFailed.log"
