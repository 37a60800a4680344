#!/usr/bin/env python3
"""The client's windows at 200 % against 100 % on GTK, for each skin the calling script packed.

Each skin's launcher client and game client run twice: on the 1x display (1920 x 1080) and with
GDK_SCALE=2 on the 2x display (3840 x 2160, the same logical size). Checked for each skin:

- the launcher: its trace rectangle at 2x is the 1x one (logical pixels); each link button
  (and so the minimise and close links) stands where the 1x run has it, twice as far and within
  one device pixel, drawn from its doubled picture where the skin has one (closer to it than to
  the 1x picture scaled) and else from the 1x picture scaled smoothly; the whole launcher, page
  area included, scaled down, looks as at 1x;
- the game window, maximised, normal (a double-click on the band) and full screen (F8): the same
  trace rectangles as at 1x, the title band with its buttons in the same places within one device
  pixel, and the game page of the same logical size with a device pixel ratio of 2;
- the GM chat window (opened by the GM button the chat page announces): the same rectangle, and
  scaled down it looks as at 1x.

Screenshots of every look at both scales go to the artifacts folder.
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Trace, click, double_click, key, screenshot  # noqa: E402

TITLE = "Tamsel-Online"
BAND = 27  # the game window's title band, in skin units


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def rgb(path, crop=None, resize=None):
    """Raw RGB bytes of a picture (cut to crop=(x, y, w, h), then resized to resize=(w, h) with
    a box filter for a downscale and a smooth filter for an upscale)."""
    command = ["convert", path, "-background", "black", "-alpha", "remove"]
    if crop:
        command += ["-crop", "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1]), "+repage"]
    if resize:
        command += ["-filter", "Box" if crop and resize[0] < crop[2] else "Triangle", "-resize", "%dx%d!" % resize]
    command += ["-depth", "8", "rgb:-"]
    return subprocess.run(command, capture_output=True, check=True).stdout


def error(a, b):
    """Root mean square difference of two equally sized RGB buffers, 0..1."""
    if len(a) != len(b) or not a:
        return 1.0
    step = max(1, len(a) // 3 // 20000) * 3  # at most about 20,000 pixels compared
    total = count = 0
    for i in range(0, len(a) - 2, step):
        for c in range(3):
            d = a[i + c] - b[i + c]
            total += d * d
            count += 1
    return (total / count) ** 0.5 / 255


def best_place(shot, patch, size, at, reach=3):
    """The offset (dx, dy) within `reach` device pixels of `at` where `patch` (RGB of `size`)
    matches the screenshot best, and its error."""
    best = None
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            e = error(rgb(shot, (at[0] + dx, at[1] + dy, size[0], size[1])), patch)
            if best is None or e < best[2]:
                best = (dx, dy, e)
    return best


def links_of(cg):
    """The launcher's picture buttons: number -> (x, y) from the skin's cg.txt."""
    text = open(cg, encoding="latin-1").read()
    links = {}
    for number, body in re.findall(r"\[link(\d+)\](.*?)(?=\n\[|\Z)", text, flags=re.S):
        kind = re.search(r"(?m)^type=(\d+)", body)
        x = re.search(r"(?m)^x=(-?\d+)", body)
        y = re.search(r"(?m)^y=(-?\d+)", body)
        if kind and kind.group(1) != "4" and x and y:
            links[int(number)] = (int(x.group(1)), int(y.group(1)))
    return links


def viewport_reports(log):
    reports = []
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if entry.get("path") == "/game/viewport":
                    query = urllib.parse.parse_qs(entry.get("query", ""))
                    reports.append({k: v[0] for k, v in query.items()})
    except OSError:
        pass
    return reports


class Client:
    """One client on one display, in a session of its own, with its own trace."""

    def __init__(self, args, folder, name, scale, display, answer="cancel"):
        self.trace_path = os.path.join(args.work, "trace-%s.jsonl" % name)
        open(self.trace_path, "w").close()
        env = dict(os.environ, TAMSEL_TRACE=self.trace_path, TAMSEL_MSGBOX_ANSWER=answer, DISPLAY=display,
                   GDK_SCALE=str(scale))
        self.err = open(os.path.join(args.work, "%s.err" % name), "w")
        self.process = subprocess.Popen(["./Launcher"], cwd=folder, env=env, stdout=self.err,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.trace = Trace(self.trace_path)
        os.environ["DISPLAY"] = display  # xdotool and the screenshots

    def window(self, predicate, what):
        return self.trace.wait(lambda e: e.get("event") == "window" and e.get("title") == TITLE and predicate(e),
                               timeout=90, what=what)

    def last_rect(self, predicate):
        moves = [e for e in self.trace.all() if e.get("event") == "window" and e.get("title") == TITLE
                 and e.get("action") in ("shown", "moved") and predicate(e)]
        return rect_of(moves[-1]) if moves else None

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.err.close()


def rect_of(e):
    return (e["x"], e["y"], e["width"], e["height"])


def settle(read, expected, what, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if read() == expected:
            return
        time.sleep(0.05)
    raise AssertionError("%s: expected %s, got %s" % (what, expected, read()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--display1", required=True)
    parser.add_argument("--display2", required=True)
    parser.add_argument("--devserver-log", required=True)
    parser.add_argument("--skins", nargs="+", required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    displays = {1: args.display1, 2: args.display2}
    failures = []

    def check(name, body):
        try:
            body()
            print("ok   %s" % name, flush=True)
        except AssertionError as e:
            print("FAIL %s: %s" % (name, e), flush=True)
            failures.append(name)

    def launcher(skin):
        skin_dir = os.path.join(args.work, "%s-skin-launcher" % skin)
        shots, rects = {}, {}
        for scale in (1, 2):
            client = Client(args, os.path.join(args.work, "%s-launcher" % skin), "%s-launcher-%d" % (skin, scale),
                            scale, displays[scale])
            try:
                shown = client.window(lambda e: e.get("action") == "shown" and e.get("width", 0) > 700,
                                      "the launcher")
                client.trace.wait(lambda e: e.get("event") == "document-complete" and "/login" in e.get("url", ""),
                                  timeout=60, what="the login page")
                time.sleep(1.5)
                # Where the window ended, once the toolkit and the window manager are done.
                rects[scale] = client.last_rect(lambda e: e.get("width", 0) > 700) or rect_of(shown)
                shots[scale] = screenshot(args.artifacts, "scale-%s-launcher-%dx.png" % (skin, scale), required=True)
            finally:
                client.stop()
        x, y, w, h = rects[1]

        def same_rectangle():
            assert rects[2] == rects[1], "at 2x the launcher is at %s, at 1x at %s" % (rects[2], rects[1])

        def links_in_place_and_sharp():
            for number, (lx, ly) in sorted(links_of(os.path.join(skin_dir, "cg.txt")).items()):
                picture = os.path.join(skin_dir, "%d_n.png" % number)
                doubled = os.path.join(skin_dir, "%d_n@2x.png" % number)
                pw, ph = png_size(picture)
                # At 1x: exactly at its place.
                dx, dy, e1 = best_place(shots[1], rgb(picture), (pw, ph), (x + lx, y + ly), reach=2)
                assert (dx, dy) == (0, 0) and e1 < 0.03, "link %d at 1x: off by %s, error %.3f" % (number, (dx, dy), e1)
                # At 2x: twice as far, within a device pixel, from the picture the skin has for it.
                upscaled = rgb(picture, (0, 0, pw, ph), (2 * pw, 2 * ph))
                expected = rgb(doubled) if os.path.exists(doubled) else upscaled
                dx, dy, e2 = best_place(shots[2], expected, (2 * pw, 2 * ph), (2 * (x + lx), 2 * (y + ly)))
                assert abs(dx) <= 1 and abs(dy) <= 1, "link %d at 2x: off by %s device pixels" % (number, (dx, dy))
                assert e2 < 0.05, "link %d at 2x: error %.3f against its picture" % (number, e2)
                if os.path.exists(doubled):
                    at = (2 * (x + lx) + dx, 2 * (y + ly) + dy, 2 * pw, 2 * ph)
                    e_up = error(rgb(shots[2], at), upscaled)
                    assert e2 < e_up, "link %d at 2x: not its doubled picture (%.3f, scaled 1x %.3f)" % (number, e2, e_up)

        def whole_launcher_as_at_1x():
            small = rgb(shots[2], (2 * x, 2 * y, 2 * w, 2 * h), (w, h))
            e = error(small, rgb(shots[1], (x, y, w, h)))
            assert e < 0.06, "the 2x launcher scaled down differs from the 1x one: error %.3f" % e

        check("%s: launcher rectangle at 2x as at 1x" % skin, same_rectangle)
        check("%s: link buttons in place and drawn from their pictures" % skin, links_in_place_and_sharp)
        check("%s: the 2x launcher (page area included) looks as the 1x one" % skin, whole_launcher_as_at_1x)

    def game(skin):
        looks = {}
        for scale in (1, 2):
            client = Client(args, os.path.join(args.work, "%s-game" % skin), "%s-game-%d" % (skin, scale), scale,
                            displays[scale], answer="ok")
            mark = len(viewport_reports(args.devserver_log))
            try:
                shown = client.window(lambda e: e.get("action") == "shown" and e.get("width", 0) > 1000,
                                      "the game window")
                client.trace.wait(lambda e: e.get("event") == "document-complete" and "/game/enter" in e.get("url", ""),
                                  timeout=60, what="the game page")
                time.sleep(1.5)
                big = lambda e: e.get("width", 0) > 1000  # noqa: E731
                work = rect_of(shown)
                looks[(scale, "maximised")] = (client.last_rect(big), screenshot(
                    args.artifacts, "scale-%s-game-maximised-%dx.png" % (skin, scale), required=True))
                reports = viewport_reports(args.devserver_log)[mark:]
                looks[(scale, "page")] = reports[-1] if reports else {}
                # The GM chat window: the chat page announces its GM, whose button opens it.
                client.trace.wait(lambda e: e.get("event") == "external-call" and e.get("method") == "getGsName",
                                  timeout=30, what="the chat page's GM")
                time.sleep(1.0)
                mark_trace = client.trace.count()
                click(((work[2] - 554 + 21) * scale, 13 * scale))
                chat = client.trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown"
                                         and e.get("width") == 438, after=mark_trace, timeout=20,
                                         what="the GM chat window")
                time.sleep(1.5)
                looks[(scale, "gm chat")] = (rect_of(chat), screenshot(
                    args.artifacts, "scale-%s-game-gmchat-%dx.png" % (skin, scale), required=True))
                cx, cy = chat["x"], chat["y"]
                click(((cx + 404 + 14) * scale, (cy + 2 + 13) * scale))  # its close button hides it
                time.sleep(0.5)
                double_click((600 * scale, 12 * scale))
                settle(lambda: client.last_rect(big) != work, True, "restored")
                time.sleep(1.0)
                looks[(scale, "normal")] = (client.last_rect(big), screenshot(
                    args.artifacts, "scale-%s-game-normal-%dx.png" % (skin, scale), required=True))
                mark_trace = client.trace.count()
                key("F8")
                client.trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "full screen"
                                  and e.get("on") is True, after=mark_trace, timeout=20, what="full screen")
                time.sleep(1.0)
                looks[(scale, "full screen")] = (client.last_rect(big), screenshot(
                    args.artifacts, "scale-%s-game-fullscreen-%dx.png" % (skin, scale), required=True))
            finally:
                client.stop()

        for look in ("maximised", "normal", "full screen"):
            def same_rectangle(look=look):
                one, two = looks[(1, look)][0], looks[(2, look)][0]
                assert one == two, "%s: at 2x %s, at 1x %s" % (look, two, one)

            def band_in_place(look=look):
                (x, y, w, _), shot1 = looks[(1, look)]
                shot2 = looks[(2, look)][1]
                if look == "full screen":
                    return  # no band
                # The right end of the band holds the title buttons; its 1x picture scaled up
                # lies in the 2x screenshot at twice the place, within one device pixel.
                part = (x + w - 420, y, 420, BAND - 2)
                patch = rgb(shot1, part, (2 * part[2], 2 * part[3]))
                dx, dy, e = best_place(shot2, patch, (2 * part[2], 2 * part[3]), (2 * part[0], 2 * part[1]))
                assert abs(dx) <= 1 and abs(dy) <= 1, "%s: the band's buttons off by %s device pixels" % (look, (dx, dy))
                # Drawn from doubled pictures the 2x band is sharper than the 1x one scaled:
                # alike, not equal.
                assert e < 0.12, "%s: the band's buttons differ from 1x: error %.3f" % (look, e)

            check("%s: game window %s, same rectangle at 2x" % (skin, look), same_rectangle)
            check("%s: game window %s, title band and buttons in place" % (skin, look), band_in_place)

        def gm_chat_window_as_at_1x():
            (x, y, w, h), shot1 = looks[(1, "gm chat")]
            rect2, shot2 = looks[(2, "gm chat")]
            assert rect2 == (x, y, w, h), "the GM chat window at 2x %s, at 1x %s" % (rect2, (x, y, w, h))
            e = error(rgb(shot2, (2 * x, 2 * y, 2 * w, 2 * h), (w, h)), rgb(shot1, (x, y, w, h)))
            assert e < 0.08, "the 2x GM chat window scaled down differs from the 1x one: error %.3f" % e

        check("%s: the GM chat window at 2x as at 1x" % skin, gm_chat_window_as_at_1x)

        def page_at_logical_size_and_ratio_two():
            one, two = looks[(1, "page")], looks[(2, "page")]
            assert one and two, "no size report from the game page (1x %s, 2x %s)" % (one, two)
            assert (one["w"], one["h"]) == (two["w"], two["h"]), "page %s at 2x, %s at 1x" % (two, one)
            assert float(two.get("dpr", 0)) == 2.0 and float(one.get("dpr", 0)) == 1.0, "ratios %s, %s" % (one, two)

        check("%s: the game page at its logical size, device pixel ratio 2" % skin, page_at_logical_size_and_ratio_two)

    for skin in args.skins:
        for part in (launcher, game):
            try:
                part(skin)
            except AssertionError as e:  # a window that never came: the rest of its checks cannot run
                print("FAIL %s: %s: %s" % (skin, part.__name__, e), flush=True)
                failures.append("%s: %s" % (skin, part.__name__))
    if failures:
        print("%d failed: %s" % (len(failures), ", ".join(failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
