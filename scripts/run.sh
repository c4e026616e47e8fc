#!/usr/bin/env bash
# Starts zeft3d: installs the Debian packages that are missing (the same
# script as the test command), configures a Release build in build/run the
# first time, brings it up to date (nothing to do on a second run) and starts
# the program with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-deps.sh

build=build/run
if [ ! -f "$build/build.ninja" ]; then
  bash scripts/configure-run.sh "$build"
fi
cmake --build "$build" --target zeft3d -j "$(nproc)"

exec "$build/app/zeft3d" "$@"
