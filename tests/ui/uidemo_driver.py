#!/usr/bin/env python3
"""Drives a running tamsel-uidemo with xdotool and checks what it reports.

    uidemo_driver.py --events FILE --artifacts DIR --name NAME [--wine]

The demo writes one JSON object per line to FILE. This script waits for "ready", then:
drags the borderless frame by its band and sizes it by its edges (keeping its minimum), clicks
a transparent pixel of the per-pixel-alpha window (the click reaches the window below), drags
the picture by an opaque pixel under the companion's key colour (the companion follows), clicks
a picture button, presses Alt+D, watches the 500 ms ticks, answers a real message box with
Enter (Cancel is its default) and closes the demo with its close button. Screenshots go to DIR.
Exit status 0 when every check passed.
"""
import argparse
import json
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import click, drag, screenshot, xdo  # noqa: E402


class Events:
    def __init__(self, path):
        self.path = path
        self.seen = 0

    def all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        out = []
        for line in lines:
            line = line.strip()
            if line.startswith("{"):
                try:
                    out.append(json.loads(line))
                except ValueError:
                    pass
        return out

    def wait(self, predicate, timeout=20.0, what="event"):
        """The first new event that satisfies predicate."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            events = self.all()
            for i in range(self.seen, len(events)):
                if predicate(events[i]):
                    self.seen = i + 1
                    return events[i]
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def latest(self, predicate):
        found = None
        for e in self.all():
            if predicate(e):
                found = e
        return found

    def mark(self):
        self.seen = len(self.all())


def geometry(events, window):
    e = events.latest(lambda e: e.get("event") == "geometry" and e.get("window") == window)
    return e["rect"] if e else None


def settle(events, window, expected, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if geometry(events, window) == expected:
            return
        time.sleep(0.05)
    raise AssertionError("%s: expected %s, got %s" % (window, expected, geometry(events, window)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--events", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--name", required=True)
    args = parser.parse_args()
    events = Events(args.events)
    failures = []

    def check(name, body):
        try:
            body()
            print("ok   " + name)
        except AssertionError as error:
            print("FAIL %s: %s" % (name, error))
            failures.append(name)

    ready = events.wait(lambda e: e.get("event") == "ready", timeout=60, what="ready")
    time.sleep(1.0)
    screenshot(args.artifacts, "uidemo-%s.png" % args.name)
    frame = ready["frame"]
    picture = ready["picture"]

    def frame_moves_by_its_band():
        x, y, w, h = frame
        drag((x + 150, y + 12), (x + 150 + 120, y + 12 + 80))
        settle(events, "frame", [x + 120, y + 80, w, h])

    def frame_sizes_by_its_edge_and_keeps_its_minimum():
        x, y, w, h = geometry(events, "frame")
        drag((x + w - 2, y + h // 2), (x + w - 2 - 200, y + h // 2))  # 200 narrower than the minimum allows
        settle(events, "frame", [x, y, 240, h])
        x, y, w, h = geometry(events, "frame")
        drag((x + w - 2, y + h - 2), (x + w - 2 + 60, y + h - 2 + 40))
        settle(events, "frame", [x, y, w + 60, h + 40])

    def transparent_pixel_lets_the_click_through():
        events.mark()
        click(ready["transparent"])
        e = events.wait(lambda e: e.get("event") == "frame-click", timeout=5, what="frame-click")
        if e["at"] != ready["transparent"]:
            raise AssertionError("the window below was clicked at %s" % e["at"])
        # An opaque pixel over the same window keeps its click.
        if ready["covered"][0] < 0:
            raise AssertionError("the demo found no opaque pixel over the window below")
        click(ready["covered"])
        time.sleep(0.7)
        if events.latest(lambda e: e.get("event") == "frame-click" and e["at"] == ready["covered"]):
            raise AssertionError("an opaque pixel let the click through")

    def picture_drags_by_an_opaque_pixel_and_the_companion_follows():
        ox, oy = ready["opaque"]
        drag((ox, oy), (ox - 60, oy - 40))
        settle(events, "picture", [picture[0] - 60, picture[1] - 40, picture[2], picture[3]])
        settle(events, "companion", [picture[0] - 60, picture[1] - 40, picture[2], picture[3]])
        drag((ox - 60, oy - 40), (ox, oy))
        settle(events, "picture", picture)

    def picture_button_clicks():
        events.mark()
        click(ready["firstButton"])
        events.wait(lambda e: e.get("event") == "command" and e.get("id") == 181, timeout=5, what="command 181")

    def hot_key_arrives():
        events.mark()
        xdo("key", "alt+d")
        events.wait(lambda e: e.get("event") == "hotkey", timeout=5, what="hotkey")

    def ticks_arrive_on_the_ui_thread():
        events.mark()
        first = events.wait(lambda e: e.get("event") == "tick", timeout=5, what="tick")
        second = events.wait(lambda e: e.get("event") == "tick", timeout=5, what="second tick")
        if not (first["uiThread"] and second["uiThread"]):
            raise AssertionError("a tick ran off the UI thread")
        if second["ms"] <= first["ms"]:
            raise AssertionError("ticks out of order")

    def message_box_is_answered():
        events.mark()
        click(ready["messageBoxButton"])
        time.sleep(1.5)
        screenshot(args.artifacts, "uidemo-%s-msgbox.png" % args.name)
        xdo("key", "Return")
        e = events.wait(lambda e: e.get("event") == "msgbox", timeout=10, what="msgbox answer")
        if e["answer"] != "cancel":
            raise AssertionError("answered %s, Cancel is the default" % e["answer"])

    def badge_renders():
        click(ready["badgeButton"])
        time.sleep(0.5)
        screenshot(args.artifacts, "uidemo-%s-badge.png" % args.name)

    def close_button_ends_the_pair():
        events.mark()
        click(ready["closeButton"])
        events.wait(lambda e: e.get("event") == "ended", timeout=10, what="ended")

    check("transparent pixel lets the click through", transparent_pixel_lets_the_click_through)
    check("frame moves by its band", frame_moves_by_its_band)
    check("frame sizes by its edges and keeps its minimum", frame_sizes_by_its_edge_and_keeps_its_minimum)
    check("picture drags by an opaque pixel, the companion follows", picture_drags_by_an_opaque_pixel_and_the_companion_follows)
    check("picture button clicks", picture_button_clicks)
    check("Alt+D arrives", hot_key_arrives)
    check("500 ms ticks arrive on the UI thread", ticks_arrive_on_the_ui_thread)
    check("message box answered", message_box_is_answered)
    check("translucent child renders", badge_renders)
    check("close button ends the pair", close_button_ends_the_pair)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
