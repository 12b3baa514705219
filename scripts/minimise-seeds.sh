#!/usr/bin/env bash
# Shrinks the fuzz seeds in fuzz/corpus to few inputs that keep their coverage: builds
# the fuzz preset and lets each target's libFuzzer pick, from its seeds, a small set that
# covers what they all cover (-set_cover_merge=1). The hand-written seeds (files whose names are no
# 40-digit hash) are always kept. Run it after a campaign added seeds, then commit.
# usage: scripts/minimise-seeds.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in fuzz/corpus/*/; do
        name=${dir%/}
        targets+=("${name##*/}")
    done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

for name in "${targets[@]}"; do
    seeds=fuzz/corpus/$name
    kept=$(mktemp -d)
    hand=$(mktemp -d)
    # The hand-written seeds go first: the merge keeps them, then adds only the
    # fuzzer's inputs that reach more.
    find "$seeds" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec cp {} "$hand/" \;
    cp "$hand"/* "$kept/" 2>/dev/null || true
    "build/fuzz/bin/fuzz_$name" -set_cover_merge=1 -max_len=4096 -timeout=10 "$kept" "$seeds" \
        >"build/fuzz/merge-$name.log" 2>&1
    before=$(find "$seeds" -type f | wc -l)
    find "$seeds" -maxdepth 1 -type f -delete
    cp "$kept"/* "$seeds/"
    rm -rf "$kept" "$hand"
    printf '%-16s %4d seeds -> %4d\n' "$name" "$before" "$(find "$seeds" -type f | wc -l)"
done
