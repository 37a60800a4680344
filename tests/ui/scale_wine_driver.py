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
  its buttons where the 96-DPI run has them, scaled, within one device pixel;
- restored (a double-click on the band, sent in device pixels) it has the 96-DPI run's size in
  skin units, near its place (the same two units), and its title band's buttons stand at its own
  place scaled within one device pixel of the 96-DPI band scaled;
- in full screen (F8) its rectangle is the whole screen in skin units, and no corner of the
  desktop shows in device pixels;
- the second skin (the sample cut to a launcher of 880 x 540 with no doubled picture, built by
  the GTK scale test's function): the launcher has the picture's size in skin units, lies where
  the 96-DPI run puts it (within two units), and every link button stands at the scaled place
  within one device pixel, resampled from its 1x picture.

Screenshots of every window and state at every DPI go to the artifacts folder.
"""

import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, here)
from window_driver import SAMPLE_SKIN, TITLE, Cases, Run, arguments, double_click, key, rect_of  # noqa: E402
from scale_driver import BAND, best_place, last_rect, links_of, pack, png_size, rgb, settle, small_skin  # noqa: E402

DPIS = (96, 144, 192)


def window(client, predicate, what):
    return client.trace.wait(lambda e: e.get("event") == "window" and e.get("title") == TITLE and predicate(e),
                             timeout=120, what=what)


def small_launcher_look(run, server, folder, dpi):
    """The second skin's launcher: its rectangle and a screenshot."""
    launcher, _ = pack(run, server.url, folder, "small")
    width, _ = png_size(os.path.join(folder, "main1.png"))
    client = run.start_client(launcher, env={"TAMSEL_MSGBOX_ANSWER": "cancel"}, name="small-launcher")
    try:
        shown = window(client, lambda e: e.get("action") == "shown" and e.get("width") == width, "the small launcher")
        time.sleep(3.0)
        return rect_of(shown), run.shot("scale-wine-small-launcher-%d.png" % dpi, required=True)
    finally:
        client.stop()


def looks_at(run, server, dpi, small):
    """The launcher's rectangle, screenshot and start-up DPI awareness, then the game window's
    rectangle and screenshot maximised, restored and in full screen, then the second skin's
    launcher."""
    scale = dpi / 96.0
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
        work = rect_of(shown)
        looks["game"] = (work, run.shot("scale-wine-game-%d.png" % dpi, required=True))
        big = lambda e: e.get("width", 0) > 1000  # noqa: E731
        # xdotool speaks device pixels; the trace, skin units.
        double_click((int(600 * scale), int(12 * scale)))
        settle(lambda: last_rect(client, big) != work, True, "restored")
        time.sleep(2.0)
        looks["normal"] = (last_rect(client, big), run.shot("scale-wine-game-normal-%d.png" % dpi, required=True))
        mark = client.trace.count()
        key("F8")
        client.trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "full screen"
                          and e.get("on") is True, after=mark, timeout=20, what="full screen")
        time.sleep(2.0)
        looks["full screen"] = (last_rect(client, big),
                                run.shot("scale-wine-game-fullscreen-%d.png" % dpi, required=True))
    finally:
        client.stop()
    looks["small"] = small_launcher_look(run, server, small, dpi)
    return looks


def check(cases, looks, small):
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

        def normal_band_in_place(dpi=dpi, scale=scale):
            (x, y, w, h), shot = looks[dpi]["normal"]
            (x1, y1, w1, h1), shot1 = looks[96]["normal"]
            assert (w, h) == (w1, h1), "restored at %d DPI %dx%d units, at 96 %dx%d" % (dpi, w, h, w1, h1)
            assert abs(x - x1) <= 2 and abs(y - y1) <= 2, \
                "restored at %d DPI at %s, at 96 at %s" % (dpi, (x, y), (x1, y1))
            part = (x1 + w1 - 420, y1, 420, BAND - 2)
            size = (int(round(part[2] * scale)), int(round(part[3] * scale)))
            patch = rgb(shot1, part, size)
            at = (int(round((x + w - 420) * scale)), int(round(y * scale)))
            dx, dy, e = best_place(shot, patch, size, at)
            assert abs(dx) <= 1 and abs(dy) <= 1, "restored, the band's buttons at %d DPI off by %s" % (dpi, (dx, dy))
            assert e < 0.12, "restored, the band at %d DPI differs from 96: error %.3f" % (dpi, e)

        def full_screen_is_the_screen(dpi=dpi, scale=scale):
            rect, shot = looks[dpi]["full screen"]
            assert rect == (0, 0, 1920, 1080), "full screen at %d DPI: %s units" % (dpi, rect)
            # On screen too: no corner of the desktop (black, no window manager) left uncovered.
            w, h = int(1920 * scale), int(1080 * scale)
            for corner in ((0, 0), (w - 8, 0), (0, h - 8), (w - 8, h - 8)):
                pixels = rgb(shot, corner + (8, 8))
                assert max(pixels) > 40, "full screen at %d DPI: the desktop shows at %s" % (dpi, corner)

        def small_launcher_in_place(dpi=dpi, scale=scale):
            (x, y, w, h), shot = looks[dpi]["small"]
            (x1, y1, _, _), _ = looks[96]["small"]
            pw, ph = png_size(os.path.join(small, "main1.png"))
            assert (w, h) == (pw, ph), "the small launcher is %dx%d units at %d DPI" % (w, h, dpi)
            assert abs(x - x1) <= 2 and abs(y - y1) <= 2, "at %d DPI at %s, at 96 at %s" % (dpi, (x, y), (x1, y1))
            for number, (lx, ly) in sorted(links_of(os.path.join(small, "cg.txt")).items()):
                picture = os.path.join(small, "%d_n.png" % number)
                assert not os.path.exists(os.path.join(small, "%d_n@2x.png" % number))
                lw, lh = png_size(picture)
                size = (int(round(lw * scale)), int(round(lh * scale)))
                expected = rgb(picture, (0, 0, lw, lh), size)
                at = (int(round((x + lx) * scale)), int(round((y + ly) * scale)))
                dx, dy, e = best_place(shot, expected, size, at)
                assert abs(dx) <= 1 and abs(dy) <= 1, "small link %d at %d DPI: off by %s" % (number, dpi, (dx, dy))
                assert e < 0.06, "small link %d at %d DPI: error %.3f against its 1x picture" % (number, dpi, e)

        cases.check("%d DPI: the process is DPI aware" % dpi, aware)
        cases.check("%d DPI: launcher of the picture's size where 96 DPI has it" % dpi, launcher_in_place)
        cases.check("%d DPI: link buttons in place, from their doubled pictures" % dpi, links_in_place_and_sharp)
        cases.check("%d DPI: game window over the same work area, title band in place" % dpi, game_in_place)
        cases.check("%d DPI: game window restored, its size, title band in place" % dpi, normal_band_in_place)
        cases.check("%d DPI: game window in full screen over the screen" % dpi, full_screen_is_the_screen)
        cases.check("%d DPI: small skin's launcher of the picture's size, links in place" % dpi,
                    small_launcher_in_place)


def main():
    args = arguments(__doc__).parse_args()
    assert args.platform == "wine", "LogPixels is the Wine prefix's: this test runs on wine only"
    cases = Cases()
    looks = {}
    status = 0
    with tempfile.TemporaryDirectory(prefix="tamsel-scale-wine-skins.", dir=os.environ.get("TMPDIR")) as skins_dir:
        small = os.path.join(skins_dir, "small")
        small_skin(small)
        status = run_all(args, cases, looks, small)
    return status


def run_all(args, cases, looks, small):
    status = 0
    for dpi in DPIS:
        with Run(args, "scale-wine-%d" % dpi, screen=(1920 * dpi // 96, 1080 * dpi // 96),
                 wine_registry=[(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", dpi)]) as run:
            server = run.start_devserver()

            def take(dpi=dpi):
                looks[dpi] = looks_at(run, server, dpi, small)
            cases.check("%d DPI: the launchers and the game window come up" % dpi, take)
            if dpi == DPIS[-1]:
                if len(looks) == len(DPIS):
                    check(cases, looks, small)
                status = run.finish(cases)
            elif cases.failures:
                for client in run.clients:
                    client.report()
    return status


if __name__ == "__main__":
    sys.exit(main())
