#!/usr/bin/env python3
"""Drives a running tamsel-uidemo with xdotool and checks what it reports.

    uidemo_driver.py --platform gtk|wine --program tamsel-uidemo[.exe] --artifacts DIR

The demo, started here on the sample skin (GTK: under openbox; Windows: under Wine with no window
manager), writes one JSON object per line to its standard output. This script waits for "ready", then:
drags the borderless frame by its band and sizes it by its edges (keeping its minimum), clicks
a transparent pixel of the per-pixel-alpha window (the click reaches the window below), drags
the picture by an opaque pixel under the companion's key colour (the companion follows), clicks
a picture button, presses Alt+D, watches the 500 ms ticks, answers a real message box with
Enter (Cancel is its default) and closes the demo with its close button, after which the demo
ends with status 0 (on GTK with LeakSanitizer on, GTK's own caches suppressed). Screenshots go to
DIR. Exit status 0 when every check passed.
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import SAMPLE_SKIN, Cases, Run, arguments, click, drag, xdo  # noqa: E402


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
    args = arguments(__doc__).parse_args()
    with Run(args, "uidemo", screen=(1920, 1080), leak_check=True) as run:
        demo = run.start_client(args.program, args=["--skin", run.native_path(SAMPLE_SKIN)], stdout=True,
                                cwd=os.getcwd())
        return drive(run, demo)


def drive(run, demo):
    events = demo.events
    cases = Cases()
    check = cases.check

    ready = events.next(lambda e: e.get("event") == "ready", timeout=60, what="ready")
    time.sleep(1.0)
    run.shot("uidemo-{}.png")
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
        e = events.next(lambda e: e.get("event") == "frame-click", timeout=5, what="frame-click")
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
        events.next(lambda e: e.get("event") == "command" and e.get("id") == 181, timeout=5, what="command 181")

    def hot_key_arrives():
        events.mark()
        xdo("key", "alt+d")
        events.next(lambda e: e.get("event") == "hotkey", timeout=5, what="hotkey")

    def ticks_arrive_on_the_ui_thread():
        events.mark()
        first = events.next(lambda e: e.get("event") == "tick", timeout=5, what="tick")
        second = events.next(lambda e: e.get("event") == "tick", timeout=5, what="second tick")
        if not (first["uiThread"] and second["uiThread"]):
            raise AssertionError("a tick ran off the UI thread")
        if second["ms"] <= first["ms"]:
            raise AssertionError("ticks out of order")

    def message_box_is_answered():
        events.mark()
        click(ready["messageBoxButton"])
        time.sleep(1.5)
        run.shot("uidemo-{}-msgbox.png")
        xdo("key", "Return")
        e = events.next(lambda e: e.get("event") == "msgbox", timeout=10, what="msgbox answer")
        if e["answer"] != "cancel":
            raise AssertionError("answered %s, Cancel is the default" % e["answer"])

    def badge_renders():
        click(ready["badgeButton"])
        time.sleep(0.5)
        run.shot("uidemo-{}-badge.png")

    def close_button_ends_the_pair():
        events.mark()
        click(ready["closeButton"])
        events.next(lambda e: e.get("event") == "ended", timeout=10, what="ended")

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

    def the_demo_ends_with_success():
        status = demo.wait_end(5 if run.platform == "gtk" else 10)
        assert status is not None, "the demo did not end"
        assert status == 0, "the demo failed (status %s)" % status

    check("the demo ends with success", the_demo_ends_with_success)
    return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
