#!/usr/bin/env python3
"""The Windows client at 150 % and 200 % under Wine against 100 %.

Launcher.exe packed with the sample skin (which has doubled pictures) as a launcher client and
a game client. For each DPI (96, 144, 192: the Wine prefix's LogPixels, on an Xvfb of its own
whose size is 1920 x 1080 at that scale, no window manager) each client runs once. Wine renders
no page here: the launcher and the game window's frame and title band are what is compared.
Checked at 144 and 192:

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

import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, here)
from window_driver import SAMPLE_SKIN, TITLE, Cases, Run, arguments, rect_of  # noqa: E402
from scale_driver import BAND, best_place, links_of, pack, png_size, rgb  # noqa: E402

DPIS = (96, 144, 192)


def window(client, predicate, what):
    return client.trace.wait(lambda e: e.get("event") == "window" and e.get("title") == TITLE and predicate(e),
                             timeout=120, what=what)


def looks_at(run, server, dpi):
    """The launcher's rectangle, screenshot and start-up DPI awareness, then the game window's
    rectangle and screenshot."""
    launcher, game = pack(run, server.url, SAMPLE_SKIN, "sample")
    client = run.start_client(launcher, env={"TAMSEL_MSGBOX_ANSWER": "cancel"}, name="launcher")
    try:
        shown = window(client, lambda e: e.get("action") == "shown" and e.get("width") == 1243, "the launcher")
        time.sleep(3.0)
        looks = {"launcher": (rect_of(shown), run.shot("scale-wine-launcher-%d.png" % dpi, required=True)),
                 "awareness": [e for e in client.trace.all() if e.get("step") == "dpi awareness"]}
    finally:
        client.stop()
    client = run.start_client(game, env={"TAMSEL_MSGBOX_ANSWER": "cancel"}, name="game")
    try:
        shown = window(client, lambda e: e.get("action") == "shown" and e.get("width", 0) > 1000, "the game window")
        time.sleep(4.0)
        looks["game"] = (rect_of(shown), run.shot("scale-wine-game-%d.png" % dpi, required=True))
    finally:
        client.stop()
    return looks


def check(cases, looks):
    launcher = {dpi: looks[dpi]["launcher"] for dpi in DPIS}
    game = {dpi: looks[dpi]["game"] for dpi in DPIS}
    for dpi in DPIS[1:]:
        scale = dpi / 96.0

        def aware(dpi=dpi):
            events = looks[dpi]["awareness"]
            assert events and events[0].get("dpi") == dpi and events[0].get("result") != "unaware", events

        def launcher_in_place(dpi=dpi):
            (x, y, w, h), _ = launcher[dpi]
            (x1, y1, _, _), _ = launcher[96]
            assert (w, h) == (1243, 784), "the launcher is %dx%d units at %d DPI" % (w, h, dpi)
            assert abs(x - x1) <= 2 and abs(y - y1) <= 2, "at %d DPI at %s, at 96 at %s" % (dpi, (x, y), (x1, y1))

        def links_in_place_and_sharp(dpi=dpi, scale=scale):
            (x, y, _, _), shot = launcher[dpi]
            for number, (lx, ly) in sorted(links_of(os.path.join(SAMPLE_SKIN, "cg.txt")).items()):
                pw, ph = png_size(os.path.join(SAMPLE_SKIN, "%d_n.png" % number))
                doubled = os.path.join(SAMPLE_SKIN, "%d_n@2x.png" % number)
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

        cases.check("%d DPI: the process is DPI aware" % dpi, aware)
        cases.check("%d DPI: launcher of the picture's size where 96 DPI has it" % dpi, launcher_in_place)
        cases.check("%d DPI: link buttons in place, from their doubled pictures" % dpi, links_in_place_and_sharp)
        cases.check("%d DPI: game window over the same work area, title band in place" % dpi, game_in_place)


def main():
    args = arguments(__doc__).parse_args()
    assert args.platform == "wine", "LogPixels is the Wine prefix's: this test runs on wine only"
    cases = Cases()
    looks = {}
    status = 0
    for dpi in DPIS:
        with Run(args, "scale-wine-%d" % dpi, screen=(1920 * dpi // 96, 1080 * dpi // 96),
                 wine_registry=[(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", dpi)]) as run:
            server = run.start_devserver()

            def take(dpi=dpi):
                looks[dpi] = looks_at(run, server, dpi)
            cases.check("%d DPI: the launcher and the game window come up" % dpi, take)
            if dpi == DPIS[-1]:
                if len(looks) == len(DPIS):
                    check(cases, looks)
                status = run.finish(cases)
            elif cases.failures:
                for client in run.clients:
                    client.report()
    return status


if __name__ == "__main__":
    sys.exit(main())
