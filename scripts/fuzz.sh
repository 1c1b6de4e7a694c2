#!/usr/bin/env bash
# Fuzzes each fuzz target (fuzz/*_fuzz.cpp) for a given time with clang's libFuzzer.
#   usage: scripts/fuzz.sh [seconds per target, default 600] [target ...]
#   VESK_FUZZ_JOBS      targets fuzzed at the same time (default 1)
#   VESK_FUZZ_NO_BUILD  set to 1 to use build/fuzz as it is
# Each target starts from its seed corpus fuzz/corpus/<target>/; the inputs it finds
# gather in build/fuzz/corpus/<target>/. An input that crashes a target (or runs out
# of time or memory) is copied into the seed corpus, where the replay test of every
# build runs it from then on, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n%_fuzz}")
  done
fi
jobs=${VESK_FUZZ_JOBS:-1}

bash scripts/setup.sh
if [ "${VESK_FUZZ_NO_BUILD:-0}" != "1" ]; then
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$(nproc)"
fi

out=build/fuzz
mkdir -p "$out/logs"

# Inputs above these sizes are not tried: the table files are the large ones.
max_len() {
  case "$1" in
    table_file) echo 65536 ;;
    *) echo 16384 ;;
  esac
}

run_one() {
  local t=$1
  local bin="$out/bin/${t}_fuzz"
  [ -x "$bin" ] || { echo "fuzz: no program $bin" >&2; return 1; }
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  local rc=0
  "$bin" "$out/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" \
    > "$out/logs/$t.log" 2>&1 || rc=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/logs/$t.log" | awk '{print $2}' | tail -1)
  local found=0
  for a in "$out/artifacts/$t"/crash-* "$out/artifacts/$t"/timeout-* "$out/artifacts/$t"/oom-* "$out/artifacts/$t"/leak-*; do
    [ -e "$a" ] || continue
    cp "$a" "fuzz/corpus/$t/$(basename "$a")"
    echo "fuzz: $t: kept $(basename "$a") in fuzz/corpus/$t/ as a regression case"
    found=1
  done
  echo "fuzz: $t: ${seconds} s, ${runs:-?} inputs, exit $rc (log: $out/logs/$t.log)"
  [ $rc -eq 0 ] && [ $found -eq 0 ]
}

failed=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
