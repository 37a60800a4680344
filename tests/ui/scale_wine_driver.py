#!/usr/bin/env python3
"""The Windows client at 150 % and 200 % under Wine against 100 %.

For each DPI (96, 144, 192: the prefix's LogPixels, on a screen of 1920 x 1080 at that scale)
the launcher client and the game client run once, in their own prefix. Checked at 144 and 192:

- the start-up trace says the process is DPI aware at that DPI;
- the launcher's trace rectangle has the picture's size in skin units, and lies where the 96-DPI
  run puts it (within the two units by which the platform's caption metrics, which the centring
  counts, differ at another DPI);
- every link button stands at the scaled place within one device pixel of the launcher's
  scaled origin, drawn from its doubled picture (at 192 exactly; at 144 the doubled picture
  resampled, compared with it scaled to 150 %);
- the game window opens maximised over the same work area in skin units, its title band with
  its buttons where the 96-DPI run has them, scaled, within one device pixel.

Screenshots of both windows at every DPI go to the artifacts folder.
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, here)
from window_driver import Trace, screenshot  # noqa: E402
from scale_driver import BAND, best_place, links_of, png_size, rect_of, rgb  # noqa: E402

TITLE = "Tamsel-Online"
DPIS = (96, 144, 192)


class WineClient:
    def __init__(self, args, folder, name, dpi, display):
        self.trace_path = os.path.join(args.work, "trace-%s.jsonl" % name)
        open(self.trace_path, "w").close()
        self.prefix = os.path.join(args.work, "prefix-%d" % dpi)
        env = dict(os.environ, TAMSEL_TRACE="Z:" + self.trace_path, TAMSEL_MSGBOX_ANSWER="cancel", DISPLAY=display,
                   WINEPREFIX=self.prefix, HOME=os.path.join(args.work, "home-%d" % dpi), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        self.err = open(os.path.join(args.work, "%s.err" % name), "w")
        exe = os.path.join(folder, "Launcher.exe")
        self.process = subprocess.Popen(["/usr/lib/wine/wine64", "Z:" + exe], cwd=folder, env=env, stdout=self.err,
                                        stderr=subprocess.STDOUT)
        self.trace = Trace(self.trace_path)
        os.environ["DISPLAY"] = display

    def window(self, predicate, what):
        return self.trace.wait(lambda e: e.get("event") == "window" and e.get("title") == TITLE and predicate(e),
                               timeout=120, what=what)

    def stop(self):
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=self.prefix), check=False)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.err.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--displays", nargs=3, required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    displays = dict(zip(DPIS, args.displays))
    skin = os.path.join(args.work, "skin")
    failures = []

    def check(name, body):
        try:
            body()
            print("ok   %s" % name, flush=True)
        except AssertionError as e:
            print("FAIL %s: %s" % (name, e), flush=True)
            failures.append(name)

    launcher, game, awareness = {}, {}, {}
    for dpi in DPIS:
        client = WineClient(args, os.path.join(args.work, "launcher"), "launcher-%d" % dpi, dpi, displays[dpi])
        try:
            shown = client.window(lambda e: e.get("action") == "shown" and e.get("width") == 1243, "the launcher")
            time.sleep(3.0)
            launcher[dpi] = (rect_of(shown), screenshot(args.artifacts, "scale-wine-launcher-%d.png" % dpi, required=True))
            awareness[dpi] = [e for e in client.trace.all() if e.get("step") == "dpi awareness"]
        finally:
            client.stop()
        client = WineClient(args, os.path.join(args.work, "game"), "game-%d" % dpi, dpi, displays[dpi])
        try:
            shown = client.window(lambda e: e.get("action") == "shown" and e.get("width", 0) > 1000, "the game window")
            time.sleep(4.0)
            game[dpi] = (rect_of(shown), screenshot(args.artifacts, "scale-wine-game-%d.png" % dpi, required=True))
        finally:
            client.stop()

    for dpi in DPIS[1:]:
        scale = dpi / 96.0

        def aware(dpi=dpi):
            events = awareness[dpi]
            assert events and events[0].get("dpi") == dpi and events[0].get("result") != "unaware", events

        def launcher_in_place(dpi=dpi):
            (x, y, w, h), _ = launcher[dpi]
            (x1, y1, _, _), _ = launcher[96]
            assert (w, h) == (1243, 784), "the launcher is %dx%d units at %d DPI" % (w, h, dpi)
            assert abs(x - x1) <= 2 and abs(y - y1) <= 2, "at %d DPI at %s, at 96 at %s" % (dpi, (x, y), (x1, y1))

        def links_in_place_and_sharp(dpi=dpi, scale=scale):
            (x, y, _, _), shot = launcher[dpi]
            for number, (lx, ly) in sorted(links_of(os.path.join(skin, "cg.txt")).items()):
                pw, ph = png_size(os.path.join(skin, "%d_n.png" % number))
                doubled = os.path.join(skin, "%d_n@2x.png" % number)
                size = (int(round(pw * scale)), int(round(ph * scale)))
                expected = rgb(doubled, (0, 0, 2 * pw, 2 * ph), size if size != (2 * pw, 2 * ph) else None)
                at = (int(round((x + lx) * scale)), int(round((y + ly) * scale)))
                dx, dy, e = best_place(shot, expected, size, at)
                assert abs(dx) <= 1 and abs(dy) <= 1, "link %d at %d DPI: off by %s device pixels" % (number, dpi, (dx, dy))
                assert e < (0.03 if dpi == 192 else 0.06), "link %d at %d DPI: error %.3f" % (number, dpi, e)

        def game_in_place(dpi=dpi, scale=scale):
            rect, shot = game[dpi]
            rect1, shot1 = game[96]
            assert rect == rect1, "the game window at %d DPI: %s, at 96: %s" % (dpi, rect, rect1)
            x, y, w, _ = rect1
            part = (x + w - 420, y, 420, BAND - 2)
            size = (int(round(part[2] * scale)), int(round(part[3] * scale)))
            patch = rgb(shot1, part, size)
            at = (int(round(part[0] * scale)), int(round(part[1] * scale)))
            dx, dy, e = best_place(shot, patch, size, at)
            assert abs(dx) <= 1 and abs(dy) <= 1, "the band's buttons at %d DPI off by %s" % (dpi, (dx, dy))
            assert e < 0.12, "the band at %d DPI differs from 96: error %.3f" % (dpi, e)

        check("%d DPI: the process is DPI aware" % dpi, aware)
        check("%d DPI: launcher of the picture's size where 96 DPI has it" % dpi, launcher_in_place)
        check("%d DPI: link buttons in place, from their doubled pictures" % dpi, links_in_place_and_sharp)
        check("%d DPI: game window over the same work area, title band in place" % dpi, game_in_place)
    if failures:
        print("%d failed: %s" % (len(failures), ", ".join(failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
