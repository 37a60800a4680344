#!/usr/bin/env bash
# The Windows client packed with pageEngine=webview2 on a machine without the WebView2 runtime
# (the Wine prefix has none): it takes the WebBrowser control for the run and says why in the
# trace, the launcher window comes up as it does today, and the control's document mode the
# skin configures is written at start-up. Under Wine no page renders; the trace tells.
# Usage: fallback_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
# shellcheck source=../../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test webview2-fallback
start_private_display 1280x1024
start_devserver "$devserver"

pack_sample_client "$launcher" "$packer" Launcher.exe "s|http://127.0.0.1:8765|$url|g" "s|^server=.*|server=|" \
  "s|^\[global\]|[global]\npageEngine=webview2\ncontrolDocumentMode=11001|"
start_wine_client TAMSEL_MSGBOX_ANSWER=1

status=0
python3 - "$work/trace.jsonl" <<'PY' || status=$?
import json, sys, time

path = sys.argv[1]

def events():
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            try:
                out.append(json.loads(line))
            except ValueError:
                pass
    return out

def wait(test, what, timeout=120):
    end = time.time() + timeout
    while time.time() < end:
        for e in events():
            if test(e):
                return e
        time.sleep(0.2)
    raise SystemExit("no %s in the trace" % what)

chosen = wait(lambda e: e.get("event") == "page-engine", "page-engine choice")
assert chosen.get("chosen") == "webbrowser", chosen
assert "not installed" in chosen.get("why", ""), chosen
wait(lambda e: e.get("event") == "window" and e.get("action") == "shown" and e.get("title"), "launcher window")
feature = wait(lambda e: e.get("event") == "control-feature" and e.get("feature") == "FEATURE_BROWSER_EMULATION",
               "control-feature")
assert feature.get("action") == "written" and feature.get("value") == 11001, feature
# One choice for the run, made before the launcher's page was asked for.
assert sum(1 for e in events() if e.get("event") == "page-engine") == 1
print("fallback to the control:", chosen.get("why"))
PY
finish_client_test "$status" "$artifacts" webview2-fallback-trace.jsonl
