#!/usr/bin/env bash
# Fuzzing campaign: builds the fuzz preset, runs every fuzz target for SECONDS with one
# job, its seeds from fuzz/corpus/<name> and its growing corpus in build/fuzz/corpus,
# and prints runs, runs/s and findings per target. Findings (crash-*, leak-*, timeout-*)
# land in build/fuzz/findings/<name>/.
# usage: scripts/fuzz.sh SECONDS [TARGET...]
# FUZZ_MAX_RUNS=N ends a target after N runs when that comes first (campaigns of a fixed
# size over targets of very different speed).
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
fi
shift

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do
        name=${src##*/fuzz_}
        targets+=("${name%.cpp}")
    done
fi

cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}" || exit 1

# A smaller quarantine keeps the fuzzers from touching fresh memory on every run (about
# 1.7 times the speed) and still catches a use after free of recent memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
max_runs=${FUZZ_MAX_RUNS:--1}

status=0
printf '%-16s %12s %10s %8s  %s\n' target runs runs/s corpus findings
for name in "${targets[@]}"; do
    bin=build/fuzz/bin/fuzz_$name
    [ -x "$bin" ] || { echo "no fuzz target $name" >&2; status=2; continue; }
    corpus=build/fuzz/corpus/$name
    findings=build/fuzz/findings/$name
    log=build/fuzz/logs/$name.log
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    start=$(date +%s.%N)
    "$bin" -max_total_time="$seconds" -runs="$max_runs" -max_len=4096 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1
    end=$(date +%s.%N)
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -n 1)
    runs=${runs:-0}
    rate=$(awk -v r="$runs" -v a="$start" -v b="$end" 'BEGIN { t = b - a; printf "%d", (t > 0 ? r / t : 0) }')
    size=$(find "$corpus" -type f | wc -l)
    found=$(find "$findings" -type f | wc -l)
    if [ "$found" -gt 0 ]; then
        status=1
        what="$found: $(find "$findings" -type f | tr '\n' ' ')"
    else
        what=none
    fi
    printf '%-16s %12s %10s %8s  %s\n' "$name" "$runs" "$rate" "$size" "$what"
done
exit $status
