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
SECONDS=0

# Line tables only (-g1): the sanitizers' reports still name files and lines,
# and compiling and linking take half the time of full debug information.
# The headers every source of a target shares are precompiled once a target.
# The tests' own sources are compiled at -Og, the libraries they test at -O1.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEFT_SANITIZE=ON -DZEFT_WERROR=ON -DZEFT_PCH=ON -DZEFT_TEST_DISPLAYS=ON \
      -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DZEFT_TEST_CXX_FLAGS="-Og" >/dev/null
cmake --build "$build" -j "$jobs"
build_seconds=$SECONDS

# The run command's own build (Release, no tests, no benchmarks) with
# warnings as errors, started as a user starts it and ended by File > Exit:
# a commit after which the run command cannot build or start the program
# never passes.
run_build="$root/build/run-check"
SECONDS=0
bash scripts/configure-run.sh "$run_build" -DZEFT_WERROR=ON
if ! cmake --build "$run_build" --target zeft3d -j "$jobs" || ! bash scripts/check-run.sh "$run_build/app/zeft3d"; then
  echo "The run command's build did not build or start."
  echo "0 passed, 1 failed"
  exit 1
fi
run_seconds=$SECONDS

# The libraries and the program built with clang too, so that code GCC
# accepts but clang warns about (a build for macOS would use clang) cannot
# return; the same build holds the fuzz targets, which run next.
clang_seconds=0
fuzz_seconds=0
if command -v clang++ >/dev/null 2>&1; then
  clang_build="$root/build/clang"
  SECONDS=0
  bash scripts/configure-clang.sh "$clang_build"
  if ! cmake --build "$clang_build" -j "$jobs"; then
    echo "The clang build failed."
    echo "0 passed, 1 failed"
    exit 1
  fi
  clang_seconds=$SECONDS
  SECONDS=0
  ZEFT_FUZZ_BUILD="$clang_build" ZEFT_FUZZ_JOBS="$jobs" bash scripts/run-fuzzers.sh
  fuzz_seconds=$SECONDS
else
  echo "clang++ is missing: the clang build and the fuzz targets are skipped."
fi

# Virtual X servers of our own: one for the tests that need no keyboard focus
# (DISPLAY), and one for each job that CTest hands to the window tests through
# its "displays" resource, so that window tests run side by side. -displayfd
# picks a free display without the race of probing lock files, so parallel
# runs on one machine never share one; -noreset keeps a server from resetting
# (and refusing clients) whenever its last test process disconnects.
xvfb_pids=()
trap 'kill "${xvfb_pids[@]}" 2>/dev/null || true' EXIT
start_x_server() {
  local display_file="$build/xvfb.$1.display"
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp -noreset 3>"$display_file" 2>"$build/xvfb.$1.log" &
  local pid=$!
  xvfb_pids+=("$pid")
  for _ in $(seq 300); do
    grep -q '^[0-9][0-9]*$' "$display_file" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q '^[0-9][0-9]*$' "$display_file"; then
    echo "The virtual X server did not start:"; cat "$build/xvfb.$1.log"
    echo "0 passed, 1 failed"
    exit 1
  fi
  x_display=$(head -n 1 "$display_file")
}
start_x_server main
export DISPLAY=":$x_display"
spec="$build/displays.json"
entries=()
for i in $(seq "$jobs"); do
  start_x_server "job$i"
  entries+=("{\"id\": \"d$x_display\", \"slots\": 1}")
done
(IFS=,; printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "${entries[*]}") >"$spec"

log="$build/ctest.log"
SECONDS=0
set +e
ctest --test-dir "$build" --output-on-failure -j "$jobs" --resource-spec-file "$spec" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
tests_seconds=$SECONDS
# The phases' times, then CTest's summary line last.
echo "Phases on $jobs cores: build ${build_seconds} s, run ${run_seconds} s, clang ${clang_seconds} s, fuzz ${fuzz_seconds} s, tests ${tests_seconds} s"
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || echo "0 passed, 1 failed"
exit "$rc"
