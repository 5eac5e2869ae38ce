#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`, clang with libFuzzer, address and
# undefined-behaviour sanitizers), rebuilds the starting corpus and runs each
# target for a bounded time. Exits non-zero on any finding (crash,
# sanitizer report, leak, timeout, out-of-memory); the input that caused it
# is left in build/fuzz/findings/ and its name printed.
#
#   tests/fuzz/run.sh [SECONDS]      each target SECONDS long (default 60)
#
# A longer run, e.g. an hour a target on all cores, keeps what it learns in
# build/fuzz/corpus/ for the next run:
#   FUZZ_JOBS=$(nproc) tests/fuzz/run.sh 3600
#
# To replay one finding: build/fuzz/tests/fuzz/fuzz_settings FILE
set -uo pipefail

seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/fuzz
cd "$root" || exit 2

configure=(cmake --preset fuzz)
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
  configure+=(-G Ninja)
fi
"${configure[@]}" >/dev/null || exit 2
cmake --build "$build" --target fuzz_settings fuzz_pictures fuzz_captions -j "${JOBS:-$(nproc)}" || exit 2

rm -rf "$build/seeds"
tests/fuzz/make_corpus.sh "$build/seeds" || exit 2
mkdir -p "$build/findings" "$build/corpus/settings" "$build/corpus/pictures" \
  "$build/corpus/captions"

status=0
run() {
  local target=$1 corpus=$2
  shift 2
  local log=$build/findings/$target.log
  echo "== $target: $seconds s, $jobs job(s)"
  # -jobs runs several workers; with one, run in this process so the exit
  # status is the target's own.
  local parallel=()
  ((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
  # fontconfig's own lasting allocations are suppressed, as in tests/asan.sh.
  # Workers write their logs (fuzz-N.log) where they run: here.
  local workers=$build/findings/$target-workers
  rm -rf "$workers" && mkdir -p "$workers"
  if ! (cd "$workers" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
      LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/tests/fuzz/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
      -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
      "${parallel[@]}" "$@" \
      "$build/corpus/$corpus" "$build/seeds/$corpus") >"$log" 2>&1; then
    echo "FINDING in $target (log: $log):"
    # The report from its first line ("ERROR", or libFuzzer's "== ERROR")
    # with its stack, so a run whose log is gone still shows where it broke.
    report=$(cat "$log" "$workers"/fuzz-*.log 2>/dev/null |
      sed -n -E '/^==[0-9]+== ?ERROR|runtime error|^terminate called/,$p' |
      grep -v -E "^(#[0-9]+\s+(NEW|REDUCE|pulse|RELOAD|INITED)|\s*$)")
    if [[ -n $report ]]; then head -n 60 <<<"$report"; else tail -n 30 "$log"; fi
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$log" | tail -n 2
  fi
}

run fuzz_settings settings -dict="$root/tests/fuzz/settings.dict" -max_len=8192
run fuzz_pictures pictures -max_len=65536
run fuzz_captions captions -max_len=512

if ((status == 0)); then echo "fuzzing: no findings"; fi
exit "$status"
