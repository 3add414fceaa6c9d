#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer (in build/tsan) and runs those of the folders
# whose code runs on several threads: the links, the four instrument families and
# common (the stream's push thread). A data race or a lock-order inversion fails the
# test that showed it (ThreadSanitizer's report is in the test's output).
# Warnings are not errors here: the sanitizer's instrumentation makes the compiler
# see false ones (the test command holds the code to its warnings).
#
#   scripts/tsan.sh [-j JOBS] [CTEST ARGUMENT...]
#
#   -j JOBS     build jobs and tests run at once (default 4)
#   CTEST ARGUMENT  passed on, e.g. -R SerialLinkTest to run fewer tests
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=4
while getopts "j:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

folders=(links tracer picoammeter power signature common)

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZELO_TSAN=ON -DZELO_WERROR=OFF -DZELO_TESTS=ON -DZELO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" "${launcher[@]}" >/dev/null

# The test programs of those folders (their own and the whole-program ones), and with
# them the program and the simulators they start.
known=$(cmake --build build/tsan --target help | sed -n 's/^\(test_[a-z_]*\): .*/\1/p')
targets=()
for folder in "${folders[@]}"; do
  for target in "test_${folder}" "test_${folder}_program"; do
    if grep -qx "$target" <<<"$known"; then targets+=("$target"); fi
  done
done
cmake --build build/tsan -j"$jobs" --target "${targets[@]}"

# ThreadSanitizer maps its shadow memory at fixed places, which address-space
# randomisation with many bits can collide with: run without it where possible.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
labels=$(IFS='|'; echo "${folders[*]}")
"${norandom[@]}" ctest --test-dir build/tsan -L "^(${labels})\$" -j"$jobs" --timeout 600 \
  --output-on-failure "$@"
