#!/usr/bin/env python3
"""Drives the game window's server list panel with xdotool and checks the outcome.

The client opens the game window maximised on the dev server's game page of server 3 with the
panel open (TAMSEL_OPEN_SERVER_LIST=1). Checked in order: the panel is drawn in its place (its
frame colour on its edges) with server 3 preselected; Enter and Escape in the list leave it
there; the next server in the dropped-down list (12) is chosen and "换 服" takes the game page there;
"[注销]" ends this instance and starts a new one whose one argument is the platform's logout
address. Screenshots of the panel before and after the change go to the artifacts folder.
"""

import argparse
import json
import os
import subprocess
import sys
import time
import urllib.parse

FRAME = (42, 37, 33)
# The panel: 219 x 44 dialog units of 6 x 13 pixels per 4 x 8 units, its right end 21 pixels
# right of the sample's server list button (x 404), its top at y 32 of the maximised window.
PANEL_RIGHT, PANEL_TOP, PANEL_W, PANEL_H = 425, 32, 329, 72
PANEL_LEFT = PANEL_RIGHT - PANEL_W


def unit(x, y):
    return (PANEL_LEFT + x * 6 // 4, PANEL_TOP + y * 13 // 8)


LIST = unit(80 + 42, 23 + 6)  # middle of the list's edit field
CHANGE = unit(170 + 23, 22 + 7)  # "换 服"
LOGOUT = unit(192 + 11, 8 + 4)  # "[注销]"


class Trace:
    def __init__(self, path):
        self.path = path

    def all(self):
        events = []
        try:
            with open(self.path, encoding="utf-8") as f:
                for line in f:
                    line = line.strip()
                    if line:
                        try:
                            events.append(json.loads(line))
                        except ValueError:
                            pass
        except FileNotFoundError:
            pass
        return events

    def count(self):
        return len(self.all())

    def wait(self, predicate, after=0, timeout=20.0, what="event"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for e in self.all()[after:]:
                if predicate(e):
                    return e
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s" % what)


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def click(point, button=1):
    xdo("mousemove", point[0], point[1])
    time.sleep(0.2)
    xdo("click", button)
    time.sleep(0.4)


def screenshot(directory, name):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name)
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-format", "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]",
                          "-crop", "1x1+%d+%d" % (x, y), "info:"], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.strip().split(","))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trace", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--base", required=True, help="the dev server's address")
    parser.add_argument("--devserver-log", required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--session", type=int, required=True)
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
    trace.wait(lambda e: e.get("event") == "document-complete" and "/game/enter" in e.get("url", ""),
               timeout=60, what="the game page")
    time.sleep(1.5)

    def panel_drawn(shot):
        edges = {"top": pixel(shot, PANEL_LEFT + 100, PANEL_TOP + 1),
                 "right": pixel(shot, PANEL_RIGHT - 2, PANEL_TOP + 40),
                 "bottom": pixel(shot, PANEL_LEFT + 100, PANEL_TOP + PANEL_H - 2)}
        wrong = {k: v for k, v in edges.items() if v != FRAME}
        if wrong:
            raise AssertionError("frame colour %s expected at the panel's edges, got %s" % (FRAME, wrong))
        inside = pixel(shot, PANEL_LEFT + 6, PANEL_TOP + 62)
        if inside != (0, 0, 0):
            raise AssertionError("black background expected, got %s" % (inside,))

    def opens_in_place_after_asking_the_platform():
        shot = screenshot(args.artifacts, "serverlist-gtk-open.png")
        panel_drawn(shot)
        # The game window asks 1 and 4 at its set-up; the panel 4, 5 and 3, in that order.
        types = platform_types()
        if types[-3:] != ["4", "5", "3"]:
            raise AssertionError("platform questions %s" % types)

    def enter_and_escape_keep_it():
        click(LIST)
        xdo("key", "Return")
        time.sleep(0.3)
        xdo("key", "Escape")
        time.sleep(0.5)
        panel_drawn(screenshot(args.artifacts, "serverlist-gtk-keys.png"))

    def change_goes_to_the_chosen_server():
        # Server 3 is preselected (the current one); one step down the list is server 12.
        mark = trace.count()
        click(LIST)
        xdo("key", "alt+Down")  # the list drops down with the selected server highlighted
        time.sleep(0.6)
        xdo("key", "Down")
        time.sleep(0.3)
        xdo("key", "Return")
        time.sleep(0.5)
        click(CHANGE)
        nav = trace.wait(lambda e: e.get("event") == "navigate" and "server=" in e.get("url", ""), after=mark,
                         timeout=10, what="the navigation to the chosen server")
        expected = "%s/game/enter?skey=ab12&server=12" % args.base
        if nav.get("url") != expected:
            raise AssertionError("navigated to %r, expected %r" % (nav.get("url"), expected))
        trace.wait(lambda e: e.get("event") == "document-complete" and e.get("url") == expected, after=mark,
                   timeout=30, what="the chosen server's page")
        time.sleep(1.5)
        screenshot(args.artifacts, "serverlist-gtk-changed.png")

    def logout_restarts_with_the_logout_address():
        mark = trace.count()
        click(LOGOUT)
        logout = "%s/login?logout=1" % args.base
        restart = trace.wait(lambda e: e.get("event") == "restart", after=mark, timeout=10, what="the restart")
        if restart.get("argument") != logout or restart.get("started") is not True:
            raise AssertionError("restart %r" % restart)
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

    check("opens in place after asking the platform", opens_in_place_after_asking_the_platform)
    check("Enter and Escape keep it", enter_and_escape_keep_it)
    check("change goes to the chosen server", change_goes_to_the_chosen_server)
    check("logout restarts with the logout address", logout_restarts_with_the_logout_address)
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
