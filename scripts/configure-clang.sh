#!/usr/bin/env bash
# Configures the clang build in the folder given: the libraries, the program
# and the libFuzzer targets, with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors. It serves as the check that
# clang (as a build for macOS would use) accepts the code, and as the fuzz build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Line tables are enough for the sanitizers' reports and keep compiling and
# linking short.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
      -DZEFT_FUZZ=ON -DZEFT_SANITIZE=ON -DZEFT_WERROR=ON -DZEFT_BUILD_TESTS=OFF -DZEFT_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only" >/dev/null
