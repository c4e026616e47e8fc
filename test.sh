#!/usr/bin/env bash
# Builds the program with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite under a virtual X server; also builds the libraries and
# the program with clang. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/ensure-deps.sh

build="$root/build/test"
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEFT_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build "$build" -j "$jobs"

# The libraries and the program built with clang too, so that code GCC
# accepts but clang warns about (a build for macOS would use clang) cannot
# return; a plain build without tests and benchmarks, nothing is run.
if command -v clang++ >/dev/null 2>&1; then
  clang_build="$root/build/clang"
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # clang's warnings come from its front end: no optimisation and no debug
  # information keep this build short.
  cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
        -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
        -DZEFT_BUILD_TESTS=OFF -DZEFT_BUILD_BENCH=OFF >/dev/null
  if ! cmake --build "$clang_build" -j "$jobs"; then
    echo "The clang build failed."
    echo "0 passed, 1 failed"
    exit 1
  fi
else
  echo "clang++ is missing: the clang build is skipped."
fi

if [ -x scripts/run-fuzzers.sh ]; then
  bash scripts/run-fuzzers.sh
fi

# A virtual X server of our own; -displayfd picks a free display without the
# race of probing lock files, so parallel runs on one machine never share one;
# -noreset keeps it from resetting (and refusing clients) whenever the last
# test process disconnects.
display_file="$build/xvfb.display"
: >"$display_file"
Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp -noreset 3>"$display_file" 2>"$build/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  grep -q '^[0-9][0-9]*$' "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^[0-9][0-9]*$' "$display_file"; then
  echo "The virtual X server did not start:"; cat "$build/xvfb.log"
  echo "0 passed, 1 failed"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$display_file")"

log="$build/ctest.log"
set +e
ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
# CTest's summary line comes last.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || echo "0 passed, 1 failed"
exit "$rc"
