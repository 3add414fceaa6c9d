#!/usr/bin/env bash
# Fuzzes the program's readers of outside data with clang's libFuzzer, with the
# AddressSanitizer and the UndefinedBehaviorSanitizer, for minutes per target (the test
# command only replays the seeds).
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]
#
#   -t SECONDS  time per target (default 180)
#   -j JOBS     build jobs (default 4)
#   TARGET      names such as "csv_table" (tests/fuzz/csv_table_fuzz.cpp); default all
#
# The build lies in build/fuzz. Inputs the fuzzer finds worth keeping go to
# build/fuzz/corpus/<target>/ (copy the telling ones into tests/fuzz/seeds/<target>/);
# an input that makes a target fail is written to build/fuzz/crashes/<target>/ and the
# script ends with status 1 after the other targets have run. Each target's output is
# kept in build/fuzz/logs/<target>.log; the script ends with a table of the figures.
#
# Every path handed to a target is absolute: targets of file readers change their
# working folder to a scratch folder of their own (tests/fuzz/driver/fuzz_support.h),
# made below build/fuzz/scratch/, which the script empties after each target however
# the target ended.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)

seconds=180
jobs=4
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

CLANG_C=${CLANG_C:-clang-14}
CLANG_CXX=${CLANG_CXX:-clang++-14}
command -v "$CLANG_CXX" >/dev/null || { echo "$CLANG_CXX not found: run scripts/install-deps.sh" >&2; exit 2; }

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$CLANG_C" -DCMAKE_CXX_COMPILER="$CLANG_CXX" \
  -DZELO_FUZZ=ON -DZELO_SANITIZE=ON -DZELO_WERROR=OFF -DZELO_TESTS=ON -DZELO_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$root/build/fuzz" --target zelo_fuzz_targets -j"$jobs"

if [ $# -eq 0 ]; then
  set -- $(for f in tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)
fi

export QT_QPA_PLATFORM=offscreen
fuzz=$root/build/fuzz
mkdir -p "$fuzz/logs"
failed=()
figures=()
for name in "$@"; do
  binary=$fuzz/tests/fuzz/${name}_fuzz
  [ -x "$binary" ] || { echo "no fuzz target $name" >&2; failed+=("$name"); continue; }
  corpus=$fuzz/corpus/$name
  crashes=$fuzz/crashes/$name/
  seeds=$root/tests/fuzz/seeds/$name
  scratch=$fuzz/scratch/$name
  log=$fuzz/logs/$name.log
  rm -rf "$scratch"
  mkdir -p "$corpus" "$crashes" "$scratch"
  echo "=== $name: $seconds s"
  # New inputs go to the first folder (the working corpus); the seeds are only read.
  status=ok
  if ! ZELO_FUZZ_SCRATCH=$scratch "$binary" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -artifact_prefix="$crashes" -print_final_stats=1 \
      "$corpus" "$seeds" >"$log" 2>&1; then
    failed+=("$name")
    status=FAILED
    tail -n 30 "$log" >&2
  fi
  rm -rf "$scratch"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  corp=$(grep -o 'corp: [0-9]*/[0-9A-Za-z]*' "$log" | tail -n 1 | cut -d' ' -f2)
  figures+=("$(printf '%-18s %-7s %10s %8s %7s %12s' "$name" "$status" "${runs:--}" "${speed:--}" \
    "${cov:--}" "${corp:--}")")
done
rmdir "$fuzz/scratch" 2>/dev/null || true

printf '%-18s %-7s %10s %8s %7s %12s\n' target status runs "runs/s" cover "corpus"
printf '%s\n' "${figures[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (inputs in build/fuzz/crashes/, output in build/fuzz/logs/)" >&2
  exit 1
fi
echo "all fuzz targets ran clean"
