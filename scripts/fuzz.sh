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
# script ends with status 1 after the other targets have run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=180
jobs=4
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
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
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$CLANG_C" -DCMAKE_CXX_COMPILER="$CLANG_CXX" \
  -DZELO_FUZZ=ON -DZELO_SANITIZE=ON -DZELO_WERROR=OFF -DZELO_TESTS=ON -DZELO_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build/fuzz --target zelo_fuzz_targets -j"$jobs"

if [ $# -eq 0 ]; then
  set -- $(for f in tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)
fi

export QT_QPA_PLATFORM=offscreen
failed=()
for name in "$@"; do
  binary=build/fuzz/tests/fuzz/${name}_fuzz
  [ -x "$binary" ] || { echo "no fuzz target $name" >&2; failed+=("$name"); continue; }
  corpus=build/fuzz/corpus/$name
  crashes=build/fuzz/crashes/$name/
  mkdir -p "$corpus" "$crashes"
  echo "=== $name: $seconds s"
  # New inputs go to the first folder (the working corpus); the seeds are only read.
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$crashes" -print_final_stats=1 \
      "$corpus" "tests/fuzz/seeds/$name"; then
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
  exit 1
fi
echo "all fuzz targets ran clean"
