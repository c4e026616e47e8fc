#!/usr/bin/env bash
# Builds the program with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite under a virtual X server. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/ensure-deps.sh

build="$root/build/test"
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEFT_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build "$build" -j "$jobs"

if [ -x scripts/run-fuzzers.sh ]; then
  bash scripts/run-fuzzers.sh
fi

log="$build/ctest.log"
set +e
xvfb-run -a -s "-screen 0 1024x600x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
# CTest's summary line comes last.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || echo "0 passed, 1 failed"
exit "$rc"
