#!/bin/bash
# A drag by the real pointer at 1,000 and 10,000 elements, the program under X
# (its own Xvfb 1024 x 600 with openbox, QT_QPA_PLATFORM=xcb) and as a native
# Wayland client (weston's X11 backend at 1024 x 600 on its own Xvfb, no
# DISPLAY for the program): xdotool presses on the free point and, 0.15 s
# later, makes 100 moves over 1.3 s; drag_lag.py polls the X server's pixels until the picture
# settles. Prints, per desktop and size, the median over the runs of the time
# from the first and from the last move to the last frame, and the program's
# CPU seconds from the press (and of that, before the first move) and in all.
# Usage: mouse.sh [BUILD_DIR=build/dev] [RUNS=3]; with SHOTS=DIR each run's
# settled picture is left there; ZEFT3D=PATH runs that program instead;
# POINTS="500 5000" are the chain lengths (2 N + 2 elements).
# Pin it as a whole (taskset -c CORES mouse.sh): everything it starts runs there.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build/dev}")
runs=${2:-3}
program=${ZEFT3D:-$build/app/zeft3d}
writer=$build/bench/write_grid_chain
for f in "$program" "$writer"; do
    [ -x "$f" ] || { echo "mouse.sh: $f is not built" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
stop() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    pids=()
}
trap 'stop; rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 QT_FONT_DPI=96 ASAN_OPTIONS=detect_leaks=0

for points in ${POINTS:-500 5000}; do
    "$writer" "$work/chain$points.z3d" "$points" >"$work/count$points"
done

# One run: a fresh X server, desktop and settings; the program opens the file.
run() {
    local desktop=$1 file=$2 num
    rm -rf "$work/config" "$work/runtime"
    mkdir -p "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    exec 3< <(Xvfb -displayfd 1 -screen 0 1024x600x24 -nolisten tcp -noreset 2>/dev/null & echo "$!")
    read -r xpid <&3
    read -r num <&3
    exec 3<&-
    pids+=("$xpid")
    export DISPLAY=:$num
    if [ "$desktop" = X ]; then
        openbox >/dev/null 2>&1 &
        pids+=("$!")
        XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb "$program" "$file" >"$work/program.log" 2>&1 &
    else
        printf '[input-method]\npath=\n[shell]\npanel-position=none\n' >"$work/runtime/weston.ini"
        XDG_RUNTIME_DIR=$work/runtime weston --backend=x11-backend.so --use-pixman --socket=mouse \
            --width=1024 --height=600 --config="$work/runtime/weston.ini" >"$work/weston.log" 2>&1 &
        pids+=("$!")
        for _ in $(seq 600); do [ -S "$work/runtime/mouse" ] && break; sleep 0.05; done
        env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
            WAYLAND_DISPLAY=mouse "$program" "$file" >"$work/program.log" 2>&1 &
    fi
    local zpid=$!
    pids+=("$zpid")
    xdotool mousemove 1023 599
    DRAG_SHOT=${SHOTS:+$SHOTS/$desktop-$(basename "$file" .z3d)-$RANDOM.ppm} python3 "$here/drag_lag.py" "$zpid" 100 1.3 || { cat "$work/program.log" >&2; stop; return 1; }
    stop
}

printf '%-8s %9s %22s %21s %10s %11s %10s\n' desktop elements 'first move->last frame' 'last move->last frame' 'drag CPU s' 'gap CPU s' 'all CPU s'
for points in ${POINTS:-500 5000}; do
    for desktop in X Wayland; do
        : >"$work/results"
        for _ in $(seq "$runs"); do
            run "$desktop" "$work/chain$points.z3d" >>"$work/results"
        done
        python3 - "$desktop" "$(cat "$work/count$points")" "$work/results" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[3]) if line.strip()]
med = lambda k: statistics.median(r[k] for r in rows)
each = lambda k: "/".join(f"{r[k]:.2f}" for r in rows)
print(f"{sys.argv[1]:<8} {sys.argv[2]:>9} {med('first_move_to_last_frame_s'):>20.2f} s "
      f"{med('last_move_to_last_frame_s'):>19.3f} s {med('cpu_s'):>10.2f} {med('press_cpu_s'):>11.2f} {med('cpu_total_s'):>10.2f}"
      f"   (runs: {each('last_move_to_last_frame_s')} s, CPU {each('cpu_s')})")
PY
    done
done
