#!/usr/bin/env python3
"""A WebGL page and a page of composited layers (a 3D transform with will-change, an opacity
layer) in the real game window of the Linux client, under its own Xvfb with openbox: each page
is the dev server's game page (a copy of its pages with game.html replaced), and the window
must show it: the WebGL canvas's green field and red triangle, the turned blue box and the
faded red one, found by their colours on the screen. Screenshots: gl-{webgl,composited}-gtk.png.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import ROOT, Cases, Run, arguments, event, grab  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (1366, 768)

# page, then each colour with the fewest pixels within 8 of it that the screen must show (the
# areas drawn are larger).
PAGES = [
    # The WebGL canvas is 200 x 160: its green field and the red triangle in it.
    ("webgl", {(26, 153, 51): 15000, (217, 26, 26): 4000}),
    # The blue box (180 x 110, turned) and the half-transparent red one over white (180 x 40).
    ("composited", {(31, 79, 191): 12000, (223, 143, 143): 5000}),
]


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "gl", screen=SCREEN) as run:
        cases = Cases()
        for page, least in PAGES:
            cases.check("%s: the page's colours on the screen" % page, lambda p=page, n=least: shows(run, p, n))
        return run.finish(cases)


def shows(run, page, least):
    www = os.path.join(run.work, "www-" + page)
    shutil.copytree(os.path.join(ROOT, "tools", "devserver", "www"), www)
    shutil.copy(os.path.join(HERE, "pages", page + ".html"), os.path.join(www, "game.html"))
    server = run.start_devserver(www)
    url = server.url
    client = run.start_client(run.pack_client(keys={"firstUrl": url + "/game/enter?skey=ab12&server=3",
                                                    "urlplatform": url + "/api/platform", "server": ""}),
                              env={"TAMSEL_MSGBOX_ANSWER": "ok"}, name=page)
    counts = {}
    try:
        client.trace.wait(event("game-page"), timeout=60, what="the game page shown")
        # The page is drawn after its document completes: look again for a while.
        for _ in range(50):
            screen = grab(0, 0, *SCREEN)
            counts.update({colour: screen.count(colour, tolerance=8) for colour in least})
            if all(counts[colour] >= n for colour, n in least.items()):
                break
            time.sleep(0.2)
        run.shot("gl-%s-{}.png" % page)
        print("     pixels: %s" % ", ".join("%s: %d" % (colour, counts[colour]) for colour in least))
        assert all(counts[colour] >= n for colour, n in least.items()), "too few pixels of the page's colours"
    except AssertionError as error:
        raise AssertionError("%s; pixels %s, at least %s" % (error, counts, least))
    finally:
        client.stop()
        server.stop()
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
