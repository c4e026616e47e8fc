#!/bin/bash
# A drag step at 10,000 elements under X (Xvfb, 1024 x 600) and as a native
# Wayland client (weston's headless backend, 1024 x 600, no X server), the
# same main window size on both; prints both and the Wayland/X ratios.
# Usage: run.sh BENCH_DRAG_DESKTOPS [benchmark options...]
set -e
bench=$(realpath "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config LIBGL_ALWAYS_SOFTWARE=1 QT_FONT_DPI=96 ASAN_OPTIONS=detect_leaks=0

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x600x24 -nolisten tcp 2>/dev/null & echo "$!")
read -r xpid <&3; read -r num <&3
pids+=("$xpid")
DISPLAY=:$num QT_QPA_PLATFORM=xcb "$bench" --benchmark_out="$work/x.json" --benchmark_out_format=json "$@"

XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --use-pixman --socket=bench \
    --width=1024 --height=600 >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 600); do [ -S "$work/runtime/bench" ] && break; sleep 0.05; done
env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=bench \
    "$bench" --benchmark_out="$work/wayland.json" --benchmark_out_format=json "$@"

python3 "$here/ratio.py" "$work/x.json" "$work/wayland.json"
