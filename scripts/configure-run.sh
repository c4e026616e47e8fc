#!/usr/bin/env bash
# Configures the run command's build in the folder given: Release, without
# the tests and the benchmarks. Further cmake options may follow (the test
# command adds warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DZEFT_BUILD_TESTS=OFF -DZEFT_BUILD_BENCH=OFF "$@" >/dev/null
