#!/usr/bin/env bash
# Builds the fuzz harnesses (the fuzz preset) and runs each for a given time on its corpus.
#   scripts/fuzz.sh [seconds per harness, default 60] [harness ...]
# Corpora live in build/fuzz/corpus/<harness>, seeded from content/, the test fixtures and
# fuzz/seeds/<harness>; what a run finds is kept there for the next run. A crash stops that
# harness, prints the reproducer (file and bytes) and makes the script fail at the end.
# FUZZ_JOBS harnesses run at a time (default 2).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
shift || true
jobs="${FUZZ_JOBS:-2}"
build="$root/build/fuzz"

cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}" >/dev/null || {
    cmake --build --preset fuzz -j 1 2>&1 | tail -40
    exit 1
}

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for exe in "$build"/fuzz/fuzz_*; do harnesses+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

seed() {  # seed <harness> <files...>: copies the files that exist into the corpus
    local dir="$build/corpus/$1"
    shift
    mkdir -p "$dir"
    for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/$(echo "$f" | tr '/' '_')"; done
    if [ -d "$root/fuzz/seeds/$(basename "$dir")" ]; then
        cp -n "$root/fuzz/seeds/$(basename "$dir")"/* "$dir/" 2>/dev/null
    fi
}

shopt -s nullglob globstar
# Each harness's seed globs: fuzz/seeds.txt (the same table the test build replays).
declare -A globs
while read -r name rest; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    globs[$name]="$rest"
done <"$root/fuzz/seeds.txt"
for h in "${harnesses[@]}"; do
    # shellcheck disable=SC2086  # the globs are meant to expand here
    seed "$h" ${globs[$h]:-}
done

failed=0
run() {
    local h="$1" exe="$build/fuzz/fuzz_$1" out="$build/fuzz-$1.log"
    local artifacts="$build/artifacts/$1/"
    mkdir -p "$artifacts"
    # Leaks are reported by the tests; a harness stops at the first crash, timeout or OOM.
    ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$build/corpus/$1" >"$out" 2>&1
    local rc=$?
    echo $rc >"$build/fuzz-$1.status"
    local execs
    execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out" | grep -o '[0-9]*$')"
    if [ $rc -ne 0 ]; then
        echo "FUZZ FAIL $h (exit $rc, ${execs:-?} executions)"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$out" | head -20
        for a in "$artifacts"*; do
            echo "reproducer $a ($(wc -c <"$a") bytes):"
            head -c 2000 "$a" | od -c | head -40
        done
        return 1
    fi
    echo "fuzz ok $h: ${execs:-?} executions in ${seconds}s, corpus $(ls "$build/corpus/$h" | wc -l) files"
    return 0
}

for h in "${harnesses[@]}"; do
    rm -f "$build/fuzz-$h.status"
    run "$h" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done
wait
for h in "${harnesses[@]}"; do
    [ "$(cat "$build/fuzz-$h.status" 2>/dev/null)" = 0 ] || failed=1
done
exit $failed
