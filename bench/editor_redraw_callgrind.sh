#!/bin/sh
# Counts the instructions of one full redraw of a 50-line editor screen with
# valgrind's callgrind (independent of the machine's speed) and checks the
# target of 200,000. Usage: bench/editor_redraw_callgrind.sh [build dir]
set -eu
build=${1:-build}
bench=$build/bench/editor_redraw_bench
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
  --toggle-collect='editor::redraw_all()' \
  "$bench" --benchmark_filter='BM_RedrawOnce' >/dev/null 2>&1
# Two calls are collected: the warm-up and the measured one.
total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out")
calls=2
per=$((total / calls))
echo "full 50-line redraw: $per instructions (target < 200000)"
[ "$per" -lt 200000 ]
