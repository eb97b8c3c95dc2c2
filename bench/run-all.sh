#!/usr/bin/env bash
# Runs every benchmark in this folder. Each one prints its figure and its ratio to its anchor on
# its last line; this script collects those lines at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
summary=()
status=0
for bench in bench/*.bench.*; do
  [ -e "$bench" ] || continue
  echo "== $bench"
  case "$bench" in
    *.sh) out=$(bash "$bench") ;;
    *.mjs) out=$(node "$bench") ;;
    *) echo "unknown benchmark kind: $bench"; status=1; continue ;;
  esac || status=1
  echo "$out"
  summary+=("$(basename "$bench"): $(tail -n 1 <<<"$out")")
done
echo
printf '%s\n' "${summary[@]}"
exit $status
