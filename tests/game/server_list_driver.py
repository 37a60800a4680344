#!/usr/bin/env python3
"""Drives the game window's server list panel with xdotool and checks the outcome.

The client opens the game window maximised on the dev server's game page of server 3 with the
panel open (TAMSEL_OPEN_SERVER_LIST=1). Checked in order: the panel is drawn in its place (its
frame colour on its edges) with server 3 preselected; Enter and Escape in the list leave it
there; the next server in the dropped-down list (12) is chosen and "换 服" takes the game page there;
"[注销]" ends this instance and starts a new one whose one argument is the platform's logout
address; that instance opens the panel again on a list of 12,000 servers. Screenshots of the
panel go to the artifacts folder.

Under Wine (--no-pages) no page loads: the change is checked by the navigation it asks for, and
the logout by the restart the client records (the Wine run ends with its first instance, so the
new instance and its 12,000 servers are checked on Linux only).
"""

import argparse
import json
import os
import subprocess
import sys
import time
import urllib.parse
import urllib.request
import re

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Trace, click, screenshot, xdo  # noqa: E402

FRAME = (42, 37, 33)
# The panel hangs from y 32 of the maximised window with its right end 21 pixels right of the
# sample's server list button (x 404). Its size is 219 x 44 dialog units, whose pixels depend on
# the platform's dialog font: the driver measures it from the frame on screen.
PANEL_RIGHT, PANEL_TOP = 425, 32
DIALOG_UNITS = (219, 44)


class Panel:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.left = PANEL_RIGHT - width

    def unit(self, x, y):
        return (self.left + x * self.width // DIALOG_UNITS[0], PANEL_TOP + y * self.height // DIALOG_UNITS[1])

    def list_field(self):
        return self.unit(80 + 30, 23 + 5)  # inside the list's edit field

    def change_button(self):
        return self.unit(170 + 23, 22 + 7)  # "换 服"

    def logout_link(self):
        return self.unit(192 + 11, 8 + 4)  # "[注销]"


def pixels(path, x, y, width, height):
    """The colours of a rectangle of the screenshot, row by row."""
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"(\d+),(\d+):\s*\((\d+),(\d+),(\d+)", line)
        if m:
            px, py, r, g, b = (int(v) for v in m.groups())
            found[(px, py)] = (r, g, b)
    return [[found.get((i, j)) for i in range(width)] for j in range(height)]


def pixel(path, x, y):
    return pixels(path, x, y, 1, 1)[0][0]


def measure_panel(path):
    """The panel's size from its frame: the run of frame colour along its top edge (leftwards from
    its right end) and down its right edge."""
    top = pixels(path, 0, PANEL_TOP + 1, PANEL_RIGHT, 1)[0]
    x = PANEL_RIGHT - 1
    while x > 0 and top[x - 1] == FRAME:
        x -= 1
    right = [row[0] for row in pixels(path, PANEL_RIGHT - 1, PANEL_TOP, 1, 300)]
    y = 0
    while y + 1 < len(right) and right[y + 1] == FRAME:
        y += 1
    if top[PANEL_RIGHT - 1] != FRAME or x >= PANEL_RIGHT - 20 or y < 20:
        raise AssertionError("no panel frame at the right end x %d, top y %d" % (PANEL_RIGHT, PANEL_TOP))
    # The 4-pixel lines lie half outside the client area, where nothing of them shows.
    return Panel(PANEL_RIGHT - x, y + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trace", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--base", required=True, help="the dev server's address")
    parser.add_argument("--devserver-log", required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--session", type=int, default=0, help="the client's session (Linux); 0: not checked")
    parser.add_argument("--name", default="gtk", help="names the screenshots")
    parser.add_argument("--no-pages", action="store_true", help="the engine renders no page here (Wine)")
    args = parser.parse_args()
    trace = Trace(args.trace)
    failures = []

    def check(name, body):
        try:
            body()
            print("ok   %s" % name)
        except AssertionError as error:
            print("FAIL %s: %s" % (name, error))
            failures.append(name)

    def platform_types():
        types = []
        with open(args.devserver_log, encoding="utf-8") as f:
            for line in f:
                try:
                    e = json.loads(line)
                except ValueError:
                    continue
                if e.get("path") == "/api/platform":
                    types.append(urllib.parse.parse_qs(e.get("query", "")).get("type", ["?"])[0])
        return types

    trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown", timeout=90,
               what="the game window")
    if not args.no_pages:
        trace.wait(lambda e: e.get("event") == "document-complete" and "/game/enter" in e.get("url", ""),
                   timeout=60, what="the game page")
    time.sleep(1.5 if not args.no_pages else 4.0)

    state = {}

    def panel_drawn(shot):
        panel = measure_panel(shot)
        expected = state.setdefault("panel", panel)
        if (panel.width, panel.height) != (expected.width, expected.height):
            raise AssertionError("the panel changed size: %sx%s" % (panel.width, panel.height))
        bottom = pixel(shot, panel.left + 100, PANEL_TOP + panel.height - 1)
        if bottom != FRAME:
            raise AssertionError("frame colour %s expected on the bottom edge, got %s" % (FRAME, bottom))
        inside = pixel(shot, panel.left + 6, PANEL_TOP + panel.height - 8)
        if inside != (0, 0, 0):
            raise AssertionError("black background expected, got %s" % (inside,))
        # The change button's picture (gamePic18) is not black.
        if pixel(shot, *panel.change_button()) == (0, 0, 0):
            raise AssertionError("no change button at %s" % (panel.change_button(),))

    def opens_in_place_after_asking_the_platform():
        shot = screenshot(args.artifacts, "serverlist-%s-open.png" % args.name, required=True)
        panel_drawn(shot)
        print("     panel %dx%d at %d,%d" % (state["panel"].width, state["panel"].height, state["panel"].left,
                                            PANEL_TOP))
        # The game window asks 1 and 4 at its set-up; the panel 4, 5 and 3, in that order.
        types = platform_types()
        if types[-3:] != ["4", "5", "3"]:
            raise AssertionError("platform questions %s" % types)

    def enter_and_escape_keep_it():
        click(state["panel"].list_field())
        xdo("key", "Return")
        time.sleep(0.3)
        xdo("key", "Escape")
        time.sleep(0.5)
        panel_drawn(screenshot(args.artifacts, "serverlist-%s-keys.png" % args.name, required=True))

    def change_goes_to_the_chosen_server():
        # Server 3 is preselected (the current one); one step down the list is server 12.
        mark = trace.count()
        click(state["panel"].list_field())
        xdo("key", "alt+Down")  # the list drops down with the selected server highlighted
        time.sleep(0.6)
        xdo("key", "Down")
        time.sleep(0.3)
        xdo("key", "Return")
        time.sleep(0.5)
        click(state["panel"].change_button())
        nav = trace.wait(lambda e: e.get("event") == "navigate" and "server=" in e.get("url", ""), after=mark,
                         timeout=30, what="the navigation to the chosen server")
        expected = "%s/game/enter?skey=ab12&server=12" % args.base
        if nav.get("url") != expected:
            raise AssertionError("navigated to %r, expected %r" % (nav.get("url"), expected))
        if not args.no_pages:
            trace.wait(lambda e: e.get("event") == "document-complete" and e.get("url") == expected, after=mark,
                       timeout=30, what="the chosen server's page")
        time.sleep(1.5)
        screenshot(args.artifacts, "serverlist-%s-changed.png" % args.name, required=True)

    def logout_restarts_with_the_logout_address():
        # The new instance (firstUrl is set: the game window again, with its panel) gets a list
        # of more than 10,000 servers.
        urllib.request.urlopen(urllib.request.Request("%s/_control" % args.base, data=b"type=5&servers=12000"),
                               timeout=10).read()
        mark = trace.count()
        state["logout mark"] = mark
        click(state["panel"].logout_link())
        logout = "%s/login?logout=1" % args.base
        restart = trace.wait(lambda e: e.get("event") == "restart", after=mark, timeout=30, what="the restart")
        if restart.get("argument") != logout or restart.get("started") is not True:
            raise AssertionError("restart %r" % restart)
        trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "hidden" and
                   e.get("title") == "Tamsel-Online", after=mark, timeout=30, what="the game window ending")
        if not args.session:
            return
        deadline = time.time() + 15
        while time.time() < deadline and os.path.exists("/proc/%d" % args.pid):
            try:
                with open("/proc/%d/stat" % args.pid) as f:
                    if f.read().split(")")[-1].split()[0] == "Z":
                        break
            except OSError:
                break
            time.sleep(0.1)
        else:
            if os.path.exists("/proc/%d" % args.pid):
                raise AssertionError("the first instance did not end")
        found = []
        deadline = time.time() + 10
        while time.time() < deadline and not found:
            listed = subprocess.run(["pgrep", "-s", str(args.session)], capture_output=True, text=True).stdout.split()
            for pid in (int(p) for p in listed if int(p) != args.pid):
                try:
                    with open("/proc/%d/cmdline" % pid, "rb") as f:
                        argv = f.read().split(b"\0")[:-1]
                except OSError:
                    continue
                if argv and os.path.basename(argv[0]) == b"Launcher":
                    found.append(argv)
            time.sleep(0.1)
        if not found:
            raise AssertionError("no new instance")
        if found[0][1:] != [logout.encode()]:
            raise AssertionError("new instance command line %r" % found[0])

    def new_instance_lists_twelve_thousand_servers():
        if "logout mark" not in state:
            raise AssertionError("no logout")
        trace.wait(lambda e: e.get("event") == "query" and e.get("type") == 5 and e.get("count") == 12000,
                   after=state["logout mark"], timeout=90, what="the new instance's 12,000 servers")
        trace.wait(lambda e: e.get("event") == "query" and e.get("type") == 3, after=state["logout mark"],
                   timeout=60, what="the new instance's last question")
        # Filling the list takes a while under the sanitizers: wait for the panel to appear.
        start = time.time()
        deadline = start + 120
        while True:
            try:
                panel_drawn(screenshot(args.artifacts, "serverlist-%s-many.png" % args.name, required=True))
                break
            except AssertionError:
                if time.time() > deadline:
                    raise
                time.sleep(1.0)
        print("     drawn after %.1f s" % (time.time() - start))

    check("opens in place after asking the platform", opens_in_place_after_asking_the_platform)
    check("Enter and Escape keep it", enter_and_escape_keep_it)
    check("change goes to the chosen server", change_goes_to_the_chosen_server)
    check("logout restarts with the logout address", logout_restarts_with_the_logout_address)
    if args.session:  # the Wine run ends with its first instance
        check("the new instance lists 12,000 servers", new_instance_lists_twelve_thousand_servers)
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
