#!/usr/bin/env bash
# Every performance figure of the project in one run: builds the release tree (optimised, no
# sanitizers), runs each benchmark against its floor on this machine, prints one table and
# writes it to docs/performance.md with the date and the machine.
#
#   bench/run.sh
#
# Figures are ratios to a floor measured in the same run: the build machines are shared and
# noisy, so absolute times move between runs while ratios stay put.
# BENCH_REPETITIONS (default 5) sets the Google Benchmark repetitions; the medians are used.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export CCACHE_DIR=${CCACHE_DIR:-$root/build/ccache}
reps=${BENCH_REPETITIONS:-5}
build=build/release
out=$build/bench-results
mkdir -p "$out"

scripts/install-deps.sh
echo "bench: building the release tree ($build)"
[ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
cmake --build --preset release -j2 --target Launcher tamsel-pack tamsel-devserver bench_platform_query bench_platform_once \
  bench_package_read bench_layered_render bench_game_blink bench_bare_webview >/dev/null

gbench() { # program, json output, extra arguments...
  local program=$1 json=$2
  shift 2
  "$program" "$@" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json" 2>/dev/null
}

# ---- query: type 5 with 10,000 servers, against curl and against fetch + parse (one process
# each, the programs alternating); the reader alone, against the parser ---------------------
echo "bench: platform query (dev server on loopback, 10,000 servers)"
scripts/with-devserver.sh --devserver "$build/tamsel-devserver" -- bash -c '
  set -euo pipefail
  bench=$1 out=$2 reps=$3 once=$4
  curl -sf -d "type=5&servers=10000" "$TAMSEL_DEVSERVER_URL/_control" >/dev/null
  url=$("$once" --print-url)
  curl -s "$url" | wc -c >"$out/answer-bytes"
  "$bench" --benchmark_filter="BM_ReadAllServers10k|BM_ParseOnly10k" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$out/query-reader.json" 2>/dev/null
  python3 bench/platform/alternate.py --warmup 5 --runs 40 --export-json "$out/query-runs.json" \
    "curl -s -o /dev/null $url" "$once --fetch-once" "$once --fetch-parse-once" "$once --once" >/dev/null
' bench "$build/bench_platform_query" "$out" "$reps" "$build/bench_platform_once"

# ---- package read at start-up, against inflate + decode ---------------------------------
echo "bench: package read at start-up"
mkdir -p "$build/bench-package"
"$build/tamsel-pack" build skins/sample "$build/Launcher" -o "$build/bench-package/Launcher" --replace >/dev/null
gbench "$build/bench_package_read" "$out/package.json" --exe "$build/bench-package/Launcher"

# ---- layered render (GTK), against premultiply + copy; needs a private display ----------
echo "bench: layered render (GTK, private Xvfb)"
pids=()
# shellcheck source=../tests/support/private-display.sh
. tests/support/private-display.sh
xvfb=""
start_private_display 1920x1080 && xvfb=${pids[0]}
if [ -n "$xvfb" ]; then
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  gbench "$build/bench_layered_render" "$out/render.json" --skin skins/sample
  kill "$xvfb" 2>/dev/null || true
  trap - EXIT
else
  echo "bench: no free X display; layered render skipped" >&2
  rm -f "$out/render.json"
fi

# ---- the game window's CPU with the GM chat button blinking, against it quiet (2 x 60 s) ----
echo "bench: game window, GM chat button blinking (private Xvfb, two stretches of 60 s)"
if ! bench/game/run.sh "$out/blink.json"; then
  echo "bench: the blinking benchmark did not run" >&2
  rm -f "$out/blink.json"
fi

# ---- cold start and memory against a bare engine window; start under Wine ---------------
echo "bench: cold start to the launcher page, and memory, against a bare WebKitGTK window (private Xvfb)"
if ! bench/start/run.sh "$out"; then
  echo "bench: the start benchmark did not run" >&2
  rm -f "$out/start-linux.json" "$out/start-wine.json"
fi

# ---- the table -------------------------------------------------------------------------
python3 - "$out" docs/performance.md <<'PY'
import json, os, platform, subprocess, sys, datetime

out, doc = sys.argv[1], sys.argv[2]

def gbench(name):
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return None
    text = open(path, encoding="utf-8", errors="replace").read()
    data = json.loads(text[text.index("{"):])
    return {b["run_name"]: b for b in data["benchmarks"] if b.get("aggregate_name") == "median"}

def ms(b):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * unit

rows = []  # figure, floor, measured, ratio, aim

answer_bytes = int(open(os.path.join(out, "answer-bytes")).read().strip())
h = json.load(open(os.path.join(out, "query-runs.json")))["results"]
curl = next(r for r in h if r["command"].startswith("curl"))
fetch = next(r for r in h if "--fetch-once" in r["command"])
fetch_parse = next(r for r in h if "--fetch-parse-once" in r["command"])
query = next(r for r in h if r["command"].endswith(" --once"))
cpu = lambda r: (r["user"] + r["system"]) * 1e3
def quartiles(r):
    t = sorted(r["times"])
    return t[len(t) // 4] * 1e3, t[(3 * len(t)) // 4] * 1e3
def wall(r):  # the median with the middle half of the runs beside it
    return "%.1f ms wall (%.1f-%.1f)" % ((r["median"] * 1e3,) + quartiles(r))
def proc_row(name, floor_name, floor, r, aim):
    return (name, "%s %s, %.1f ms CPU" % (floor_name, wall(floor), cpu(floor)), "%s, %.1f ms CPU" % (wall(r), cpu(r)),
            "%.2f (CPU %.2f)" % (r["median"] / floor["median"], cpu(r) / cpu(floor)), aim)
rows.append(proc_row("type 5 query, 10,000 servers (%.2f MB), one process each, alternating" % (answer_bytes / 1e6),
                     "curl", curl, query, "<= 1.5"))
rows.append(proc_row("  the same query against its floor: fetch + simdjson parse in one process", "fetch + parse",
                     fetch_parse, query, "<= 1.1"))
rows.append(proc_row("  that floor against curl (breakdown)", "curl", curl, fetch_parse, "-"))
rows.append(proc_row("  the same program fetching only (breakdown)", "curl", curl, fetch, "-"))

# In-process figures use CPU time: single-threaded work that waits for nothing, on a machine
# whose other tenants stretch wall times.
cpu_ms = lambda b: b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
reader = gbench("query-reader.json")
read = reader["BM_ReadAllServers10k"]
parse = reader["BM_ParseOnly10k"]
mbps = lambda b: answer_bytes / (cpu_ms(b) / 1e3) / 1e6
rows.append(("answer reader alone (ReadAllServers, 10,000 servers), CPU",
             "parser alone %.2f ms (%.0f MB/s)" % (cpu_ms(parse), mbps(parse)),
             "%.2f ms (%.0f MB/s)" % (cpu_ms(read), mbps(read)), "%.2f" % (cpu_ms(read) / cpu_ms(parse)), ">= 500 MB/s"))

package = gbench("package.json")
client, floor = package["BM_ClientStartupRead"], package["BM_FloorInflateAndDecode"]
rows.append(("package read at start-up (sample skin), CPU", "zlib + libpng %.2f ms" % cpu_ms(floor),
             "%.2f ms" % cpu_ms(client), "%.2f" % (cpu_ms(client) / cpu_ms(floor)), "<= 1.2"))

render = gbench("render.json")
if render:
    r, f = render["BM_RenderLayeredWindow"], render["BM_FloorPremultiplyAndCopy"]
    rows.append(("layered render 1243x784, GTK, wall", "premultiply + copy %.2f ms" % ms(f), "%.2f ms" % ms(r),
                 "%.2f" % (ms(r) / ms(f)), "<= 1.3"))
else:
    rows.append(("layered render 1243x784, GTK, wall", "-", "no display", "-", "-"))

blink_path = os.path.join(out, "blink.json")
if os.path.exists(blink_path):
    b = json.load(open(blink_path))
    quiet, blink = b["quiet"], b["blinking"]
    rows.append(("game window, GM chat button blinking, client CPU over %.0f s (all threads)" % blink["wall_s"],
                 "not blinking %.3f%% of a core" % quiet["client_core_percent"],
                 "%.3f%% of a core" % blink["client_core_percent"],
                 "%.2f" % (blink["client_cpu_s"] / quiet["client_cpu_s"]) if quiet["client_cpu_s"] > 0 else "-",
                 "< 0.5% of a core"))
    rows.append(("  WebKit's own processes, same stretches (not in the figure above)",
                 "%.3f%% of a core" % quiet["engine_core_percent"], "%.3f%% of a core" % blink["engine_core_percent"],
                 "-", "-"))
else:
    rows.append(("game window, GM chat button blinking, client CPU over 60 s", "-", "did not run", "-", "-"))

start_path = os.path.join(out, "start-linux.json")
if os.path.exists(start_path):
    s = json.load(open(start_path))
    c, f = s["client"], s["floor"]
    rows.append(("cold start to the launcher page revealed (Linux, Xvfb, median of %d)" % len(c["runs"]),
                 "bare WebKitGTK window %.0f ms" % (f["start_s"] * 1e3), "%.0f ms" % (c["start_s"] * 1e3),
                 "%.2f" % (c["start_s"] / f["start_s"]), "<= 1.05"))
    rows.append(("memory at the launcher page, PSS of all processes (RSS beside)",
                 "bare window %.1f MB (RSS %.1f MB, %d processes)" % (f["pss_kb"] / 1024, f["rss_kb"] / 1024, f["processes"]),
                 "%.1f MB (RSS %.1f MB, %d processes)" % (c["pss_kb"] / 1024, c["rss_kb"] / 1024, c["processes"]),
                 "%.2f" % (c["pss_kb"] / f["pss_kb"]), "<= 1.04"))
    if "unique_kb" in c and "unique_kb" in f:
        span = lambda r: "%.1f-%.1f" % tuple(x / 1024 for x in r["unique_kb_range"])
        rows.append(("  the same trees, each physical page counted once (pagemap; range of the runs)",
                     "bare window %.1f MB (%s)" % (f["unique_kb"] / 1024, span(f)),
                     "%.1f MB (%s)" % (c["unique_kb"] / 1024, span(c)),
                     "%.2f" % (c["unique_kb"] / f["unique_kb"]), "<= 1.04"))
    else:
        rows.append(("  the same trees, each physical page counted once (pagemap)", "-", "needs root", "-", "-"))
else:
    rows.append(("cold start to the launcher page revealed (Linux, Xvfb)", "-", "did not run", "-", "-"))
wine_path = os.path.join(out, "start-wine.json")
if os.path.exists(wine_path):
    w = json.load(open(wine_path))["client"]
    rows.append(("start to the launcher window shown (win64 under Wine, fresh prefix copy each run)", "-",
                 "%.0f ms" % (w["start_s"] * 1e3), "-", "-"))
else:
    rows.append(("start to the launcher window shown (win64 under Wine)", "-", "not built", "-", "-"))

size_note = "stripped static Launcher.exe"
for preset in ("win64", "win32"):
    exe = os.path.join("build", preset, "Launcher.exe")
    if os.path.exists(exe):
        tmp = os.path.join(out, "Launcher-%s.exe" % preset)
        strip = "x86_64-w64-mingw32-strip" if preset == "win64" else "i686-w64-mingw32-strip"
        subprocess.run([strip, "-o", tmp, exe], check=True)
        rows.append(("%s (%s)" % (size_note, preset), "-", "%.2f MB (%d bytes)" % (os.path.getsize(tmp) / 1e6, os.path.getsize(tmp)), "-", "+25% needs a reason"))
    else:
        rows.append(("%s (%s)" % (size_note, preset), "-", "not built", "-", "-"))

head = ("Figure", "Floor", "Measured", "Ratio", "Aim")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(5)]
def line(r):
    return "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
table = [line(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows]
print("\n".join(table))

cpu = ""
for l in open("/proc/cpuinfo"):
    if l.startswith("model name"):
        cpu = l.split(":", 1)[1].strip()
        break
machine = "%s, %d cores, %s %s" % (cpu, os.cpu_count(), platform.system(), platform.release())
when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")

text = open(doc, encoding="utf-8").read() if os.path.exists(doc) else ""
begin, end = "<!-- bench/run.sh: figures -->", "<!-- bench/run.sh: end -->"
block = "%s\nLast run: %s, on %s.\n\n%s\n%s" % (begin, when, machine, "\n".join(table), end)
if begin in text and end in text:
    text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
else:
    text = text + "\n" + block + "\n"
open(doc, "w", encoding="utf-8").write(text)
print("\nwritten to %s (%s; %s)" % (doc, when, machine))
PY
