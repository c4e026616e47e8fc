#!/usr/bin/env python3
"""Wayland against X for each benchmark of two Google Benchmark JSON outputs."""
import json
import sys


def times(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    return {r["name"]: r for r in runs if r.get("run_type") == "iteration" and not r.get("error_occurred")}


x, w = times(sys.argv[1]), times(sys.argv[2])
print(f"{'benchmark':<36}{'X ms':>10}{'Wayland ms':>12}{'ratio':>8}")
for name in x:
    if name in w:
        a, b = x[name]["real_time"], w[name]["real_time"]
        print(f"{name:<36}{a:>10.2f}{b:>12.2f}{b / a:>8.2f}")
