#!/usr/bin/env bash
# Figures of the per-pixel-alpha window render, on Linux (GTK) and under Wine (Win32):
# release builds without sanitizers in build/ui-bench-linux and build/ui-bench-win64, one
# private Xvfb. Prints the medians and the render / floor ratios.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
reps=${BENCH_REPETITIONS:-10}
cd "$root"

cmake -S . -B build/ui-bench-linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMSEL_SANITIZE=OFF -DTAMSEL_TESTS=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build/ui-bench-linux --target bench_layered_render >/dev/null
package=$(bench/ui/build-benchmark-mingw.sh x86_64-w64-mingw32)
cmake --preset win64 -B build/ui-bench-win64 -DTAMSEL_TESTS=OFF -Dbenchmark_DIR="$package" >/dev/null
cmake --build build/ui-bench-win64 --target bench_layered_render >/dev/null

pids=()
# shellcheck source=../../tests/support/private-display.sh
. tests/support/private-display.sh
start_private_display 1920x1080
xvfb=${pids[0]}
xvfb_display1=$DISPLAY
trap 'kill "$xvfb" 2>/dev/null || true' EXIT

options=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=json)
build/ui-bench-linux/bench_layered_render --skin skins/sample "${options[@]}" >build/ui-bench-linux/bench-ui.json 2>/dev/null
# Four times the pixels: GDK_SCALE=2 on a screen of twice the size.
start_private_display 3840x2160
xvfb2=${pids[1]}
trap 'kill "$xvfb" "$xvfb2" 2>/dev/null || true' EXIT
build/ui-bench-linux/bench_layered_render --skin skins/sample --scale 2 "${options[@]}" \
  >build/ui-bench-linux/bench-ui-2x.json 2>/dev/null
export DISPLAY=$xvfb_display1  # Wine on the first screen again
scripts/wine-run.sh build/ui-bench-win64/bench_layered_render.exe --skin "Z:$root/skins/sample" "${options[@]}" \
  >build/ui-bench-win64/bench-ui.json 2>/dev/null

python3 - build/ui-bench-linux/bench-ui.json build/ui-bench-win64/bench-ui.json build/ui-bench-linux/bench-ui-2x.json <<'PY'
import json, sys
for name, path in zip(("Linux (GTK)", "Wine (Win32)", "Linux (GTK), scale 2"), sys.argv[1:]):
    text = open(path, encoding="utf-8", errors="replace").read()
    data = json.loads(text[text.index("{"):])
    median = {b["run_name"]: b["real_time"] for b in data["benchmarks"]
              if b.get("aggregate_name") == "median" and not b.get("error_occurred")}
    floor = median["BM_FloorPremultiplyAndCopy"]
    render = median["BM_RenderLayeredWindow"]
    line = f"{name}: floor {floor:.3f} ms, render {render:.3f} ms, ratio {render / floor:.2f}"
    if "BM_RenderLayeredWindowResampled" in median:
        resampled = median["BM_RenderLayeredWindowResampled"]
        line += f"; from the 1x picture resampled {resampled:.3f} ms, ratio {resampled / floor:.2f}"
    print(line)
PY
