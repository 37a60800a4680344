#!/usr/bin/env python3
"""Drives the update-during-the-game run on GTK (tests/update/update_during_game_gtk.sh).

The client logs in while the slow update server still sends the new build. Checked through the
trace: the game window shows its page before the download is verified; the verified download is
held (traced); afterwards the game window is still there, its page loaded and the process alive,
for several seconds; then a close-and-restart: a click on the game asking for a restart (the
page's code 2, --via code2) or the server list's logout link (--via logout; the panel opened by
TAMSEL_OPEN_SERVER_LIST=1): the restart is held for the update, the game window closes, the
script puts the new build at the executable's path and starts it, and the new build starts with
the restart's own argument (none, or the logout address byte for byte). The new build is ended by
its pid at the end.
"""

import argparse
import hashlib
import os
import signal
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Trace, click, screenshot  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game"))
from server_list_driver import measure_panel  # noqa: E402

TITLE = "Tamsel-Online"
GAME_BROWSER_ID = 170


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def processes_of(path, other_than):
    """The pids running the executable at `path` now (the new build), but `other_than`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == other_than:
            continue
        try:
            if os.readlink("/proc/%s/exe" % entry) == path:
                found.append(int(entry))
        except OSError:
            pass
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trace", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--client", required=True)
    parser.add_argument("--new-sum", required=True)
    parser.add_argument("--via", choices=["code2", "logout"], required=True)
    parser.add_argument("--base", required=True, help="the dev server's address")
    args = parser.parse_args()
    trace = Trace(args.trace)
    os.makedirs(args.artifacts, exist_ok=True)

    def alive():
        try:
            with open("/proc/%d/stat" % args.pid) as f:
                return f.read().split(")")[-1].split()[0] != "Z"
        except OSError:
            return False

    game_shown = lambda e: (e.get("event") == "window" and e.get("action") == "shown" and e.get("title") == TITLE
                            and e.get("width", 0) > 1243)
    game_page = lambda e: (e.get("event") == "document-complete" and e.get("id") == GAME_BROWSER_ID
                           and "/game/enter?skey=ab12" in e.get("url", ""))
    trace.wait(game_shown, timeout=90, what="the game window")
    trace.wait(game_page, timeout=60, what="the game page")
    events = trace.all()
    assert not any(e.get("event") == "update" and e.get("step") == "hold" for e in events), \
        "the download was verified before the game window showed: the test proves nothing"
    print("ok   the player is in the game while the new build still arrives")

    hold = trace.wait(lambda e: e.get("event") == "update" and e.get("step") == "hold", timeout=90,
                      what="the verified download held")
    assert hold.get("version") == "2.0", hold
    mark = trace.count()
    time.sleep(4)
    assert alive(), "the client ended after the download was verified"
    after = trace.all()[mark:]
    assert not any(e.get("event") == "window" and e.get("action") == "hidden" and e.get("title") == TITLE
                   for e in after), "the game window closed"
    assert not any(e.get("event") == "update" and e.get("step") == "replace" for e in trace.all()), \
        "the update replaced the client during the game"
    assert sha256(args.client) != args.new_sum, "the executable changed during the game"
    shot = screenshot(args.artifacts, "update-held-game-gtk-%s.png" % args.via, required=True)
    print("ok   the download is held and the game window stays with its page (%s)" % shot)

    mark = trace.count()
    if args.via == "code2":
        argument = ""
        click((300, 300))  # the game's canvas: restart=1 asks for a restart on the first click
    else:
        argument = '%s/login?logout=1&a=100%% ^b "quoted" x&y' % args.base
        click(measure_panel(shot).logout_link())
    held = trace.wait(lambda e: e.get("event") == "update" and e.get("step") == "restart held", after=mark,
                      timeout=30, what="the restart held for the update")
    assert held.get("argument") == argument, held
    applied = trace.wait(lambda e: e.get("event") == "update" and e.get("step") == "apply held", after=mark,
                         timeout=30, what="the held download applied")
    assert applied.get("restart") is True and applied.get("applied") is True, applied
    assert not any(e.get("event") == "restart" for e in trace.all()[mark:]), "the old build was restarted"
    deadline = time.time() + 30
    while time.time() < deadline and alive():
        time.sleep(0.1)
    assert not alive(), "the old client did not end"
    trace.wait(lambda e: e.get("event") == "startup" and e.get("step") == "first window", after=mark, timeout=60,
               what="the new build's first window")
    handed = [e for e in trace.all()[mark:] if e.get("event") == "startup" and e.get("step") == "restart argument"]
    if argument:
        assert handed and handed[0].get("argument") == argument and handed[0].get("removed") is True, handed
    else:
        assert not handed, "an argument was handed over: %r" % handed
    new = []
    deadline = time.time() + 10
    while time.time() < deadline and not new:
        new = processes_of(args.client, args.pid)
        time.sleep(0.1)
    try:
        assert sha256(args.client) == args.new_sum, "the executable is not the signed build"
        assert new, "no new build runs"
        print("ok   the restart (%s) started the new build at the executable's path with its argument" % args.via)
    finally:
        for pid in new:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print("FAIL %s" % error)
        sys.exit(1)
