#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed time and fails when any
# of them finds a crash, a leak, an input that takes over a second, or
# anything a sanitizer reports. Each target starts from its committed seeds
# (fuzz/corpus/<target>/) and regression inputs (fuzz/regressions/<target>/)
# and keeps what it finds in BUILD/fuzz-run/<target>/corpus; a failing input
# is written to BUILD/fuzz-run/<target>/artifacts/.
#
# Usage: fuzz/run.sh BUILD_DIRECTORY SECONDS [TARGETS_AT_ONCE]
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=$(realpath "$1")
seconds=$2
at_once=${3:-4}

# Longer inputs where a reader has limits beyond libFuzzer's default 4096
# bytes: the viewer's 800 lines of 80 columns, whole archives and databases.
max_len() {
  case "$1" in
    document_text) echo 70000 ;;
    archive | data_files | arj_listing) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local target=$1 dir=$build/fuzz-run/$1
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local args=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len="$(max_len "$target")"
              -print_final_stats=1 -artifact_prefix="$dir/artifacts/")
  [ -f "$repo/fuzz/dict/$target.dict" ] && args+=(-dict="$repo/fuzz/dict/$target.dict")
  local inputs=("$dir/corpus" "$repo/fuzz/corpus/$target")
  [ -d "$repo/fuzz/regressions/$target" ] && inputs+=("$repo/fuzz/regressions/$target")
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$target" "${args[@]}" "${inputs[@]}" >"$dir/log" 2>&1
  echo $? >"$dir/status"
}

targets=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $at_once at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n; done
  run_target "$target" &
done
wait

# One line per target from libFuzzer's final report.
failed=0
printf '%-16s %10s %6s %6s %7s %7s  %s\n' target runs secs cov features corpus result
for target in "${targets[@]}"; do
  dir=$build/fuzz-run/$target
  status=$(cat "$dir/status")
  runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$dir/log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$dir/log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$dir/log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  result=ok
  if [ "$status" != 0 ]; then
    result="FAILED (status $status, see $dir/log)"
    failed=1
  fi
  printf '%-16s %10s %6s %6s %7s %7s  %s\n' "$target" "${runs:--}" "${secs:--}" "${cov:--}" \
    "${ft:--}" "${corp:--}" "$result"
done
if [ "$failed" != 0 ]; then
  for target in "${targets[@]}"; do
    dir=$build/fuzz-run/$target
    [ "$(cat "$dir/status")" = 0 ] && continue
    echo "---- $target"
    grep -E 'ERROR|SUMMARY|Test unit written|==[0-9]+==' "$dir/log" | head -20
  done
  exit 1
fi
