#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded
# time on seeds written by our own writers. Exits non-zero when a target
# crashes, hangs or runs out of memory; each input that did it is copied into
# tests/model/corpus/, where an ordinary test reads it.
#   ZEFT_FUZZ_BUILD    the clang build folder (default build/fuzz); the test
#                      command passes its clang build, which has them built
#   ZEFT_FUZZ_SECONDS  time per target (default 20)
#   ZEFT_FUZZ_JOBS     build parallelism (default: all cores on CI, else 3)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${ZEFT_FUZZ_BUILD:-$root/build/fuzz}"
seconds="${ZEFT_FUZZ_SECONDS:-20}"
if [ "${CI:-}" = "true" ]; then default_jobs=$(nproc); else default_jobs=3; fi
jobs="${ZEFT_FUZZ_JOBS:-$default_jobs}"
corpus_dir="$root/tests/model/corpus"

if [ ! -f "$build/build.ninja" ]; then
  bash "$root/scripts/configure-clang.sh" "$build"
fi
cmake --build "$build" -j "$jobs" --target fuzz_construction fuzz_macro_file fuzz_program_check fuzz_rtf fuzz_language fuzz_seeds

work="$build/run"
rm -rf "$work"
mkdir -p "$work"
"$build/fuzz/fuzz_seeds" "$work/seeds"
mkdir -p "$work/seeds/rtf" && cp "$root"/tests/platform/rtf/*.rtf "$work/seeds/rtf"/
mkdir -p "$work/seeds/language" && cp "$root"/Languages/*.lng "$work/seeds/language"/

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

status=0
for target in construction macro_file program_check rtf language; do
  case "$target" in
    construction) ext=z3d ;;
    macro_file) ext=m3d ;;
    program_check) ext=rpn ;;
    rtf) ext=rtf ;;
    language) ext=lng ;;
  esac
  corpus="$work/corpus_$target"
  artifacts="$work/artifacts_$target"
  mkdir -p "$corpus" "$artifacts"
  cp "$work/seeds/$target"/* "$corpus"/
  # Earlier findings of this target's kind seed the run too.
  find "$corpus_dir" -maxdepth 1 -type f -name "*.$ext" -exec cp {} "$corpus"/ \; 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
       >"$work/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$work/$target.log" || true
  else
    status=1
    echo "fuzz_$target failed; log: $work/$target.log" >&2
    tail -n 40 "$work/$target.log" >&2 || true
    mkdir -p "$corpus_dir"
    for f in "$artifacts"/*; do
      [ -f "$f" ] || continue
      name="fuzz-$target-$(basename "$f" | tr -c 'A-Za-z0-9-\n' '-' | cut -c1-60).$ext"
      cp "$f" "$corpus_dir/$name"
      echo "new regression input: tests/model/corpus/$name" >&2
    done
  fi
done
exit "$status"
