#!/bin/bash
# Time from launch to the main window's map, under each window manager and
# without one, for two builds of zeft3d side by side on one X server per
# window manager. Usage: run.sh BEFORE AFTER RUNS [WM...]
# (window managers: none openbox fluxbox metacity xfwm4 icewm). Prints the
# medians; the stored placement is 100,50 800x500 in the normal state.
set -e
before=$1; after=$2; runs=$3; shift 3
wms=("$@"); [ ${#wms[@]} -gt 0 ] || wms=(none openbox fluxbox metacity xfwm4 icewm)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 "$here/start_map.c" -o "$work/start_map" -lxcb
mkdir -p "$work/config/ZEFT"
printf '[Settings]\nmwLeft=100\nmwTop=50\nmwRight=900\nmwBottom=550\nmwState=1\n' >"$work/config/ZEFT/ZEFT 3D 7.conf"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_FONT_DPI=96 ASAN_OPTIONS=detect_leaks=0
for wm in "${wms[@]}"; do
    exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "$!")
    read -r xpid <&3; read -r num <&3
    export DISPLAY=:$num
    wpid=
    case $wm in
    openbox) openbox --sm-disable >/dev/null 2>&1 & wpid=$! ;;
    fluxbox) fluxbox >/dev/null 2>&1 & wpid=$! ;;
    metacity) metacity --replace >/dev/null 2>&1 & wpid=$! ;;
    xfwm4) dbus-run-session xfwm4 --compositor=off >/dev/null 2>&1 & wpid=$! ;;
    icewm) icewm >/dev/null 2>&1 & wpid=$! ;;
    esac
    if [ -n "$wpid" ]; then
        for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
        sleep 1
    fi
    for _ in $(seq "$runs"); do
        echo "$wm before $("$work/start_map" "$before")"
        echo "$wm after $("$work/start_map" "$after")"
    done
    if [ -n "$wpid" ]; then kill "$wpid" 2>/dev/null || true; sleep 0.3; kill -9 "$wpid" 2>/dev/null || true; fi
    kill "$xpid" 2>/dev/null || true
    wait 2>/dev/null || true
done >"$work/times"
python3 "$here/medians.py" "$work/times"
