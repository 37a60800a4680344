#!/usr/bin/env python3
"""The sample skin's preview against what the real GTK windows showed.

`tamsel-pack preview` draws the sample skin at the screen sizes of the real-window tests
(tests/game/game_driver.py at 1366 x 768, tests/launcher/launcher_driver.py at 1920 x 1080,
both without panels: the work area is the screen); the pixels of the frame, the title band, the
title-bar buttons, the logo, the launcher's picture and its link buttons must be those of the
screenshots those tests keep. Regions with the pages, the title text (the game page may change
it) or the pointer are left out. As a check of the check, a button in another look must differ
from the screenshot.
"""

import argparse
import os
import subprocess
import sys

GAME_SCREEN = (1366, 768)
LAUNCHER_SCREEN = (1920, 1080)
MIN_W, MIN_H = 1100, 650              # the sample's minGameWidth x minGameHeight
LAUNCHER_FRAMED = (1243 + 6, 784 + 29)  # main1.png with the standard caption frame (centring)

# name, preview file, screenshot file, region (x, y, width, height) on the screen
GAME_NORMAL = ((GAME_SCREEN[0] - MIN_W) // 2, (GAME_SCREEN[1] - MIN_H) // 2)
LAUNCHER = ((LAUNCHER_SCREEN[0] - LAUNCHER_FRAMED[0]) // 2, (LAUNCHER_SCREEN[1] - LAUNCHER_FRAMED[1]) // 2)
BAND = 27  # the sample's title band: the top frame piece's height; the page starts below it
REGIONS = [
    ("maximised: logo", "game/game-maximised.png", "game-gtk-maximised.png", (0, 0, 36, BAND)),
    ("maximised: link buttons of the band", "game/game-maximised.png", "game-gtk-maximised.png", (900, 0, 320, BAND)),
    ("maximised: window buttons", "game/game-maximised.png", "game-gtk-maximised.png", (1220, 0, 146, BAND)),
    ("normal: window buttons", "game/game-normal.png", "game-gtk-normal.png",
     (GAME_NORMAL[0] + MIN_W - 150, GAME_NORMAL[1], 150, BAND)),
    ("normal: left frame", "game/game-normal.png", "game-gtk-normal.png",
     (GAME_NORMAL[0], GAME_NORMAL[1] + BAND, 3, MIN_H - BAND)),
    ("normal: bottom frame", "game/game-normal.png", "game-gtk-normal.png",
     (GAME_NORMAL[0], GAME_NORMAL[1] + MIN_H - 3, MIN_W, 3)),
    ("launcher: picture", "launcher/launcher.png", "launcher-gtk.png", (LAUNCHER[0] + 30, LAUNCHER[1] + 60, 560, 200)),
    ("launcher: link buttons", "launcher/launcher.png", "launcher-gtk.png", (LAUNCHER[0] + 40, LAUNCHER[1] + 648, 720, 50)),
    ("launcher: minimise and close", "launcher/launcher.png", "launcher-gtk.png",
     (LAUNCHER[0] + 1150, LAUNCHER[1] + 22, 66, 26)),
]
# The first link button in its hover look: it must not pass for its normal look.
CONTROL = ("launcher: a hovered button is not the normal look", "launcher/launcher-over.png", "launcher-gtk.png",
           (LAUNCHER[0] + 40, LAUNCHER[1] + 648, 160, 50))


def pixels(path, region):
    x, y, w, h = region
    done = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True)
    if len(done.stdout) != w * h * 3:
        raise SystemExit("%s: cannot read %s" % (path, region))
    return done.stdout


def same(a, b):
    """True when at least 99 % of the pixels agree within 8 per channel."""
    far = 0
    for i in range(0, len(a), 3):
        if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 8:
            far += 1
    return far * 100 <= len(a) // 3, far


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--skin", required=True)
    parser.add_argument("--artifacts", required=True, help="where the real-window tests keep their screenshots")
    args = parser.parse_args()
    out = os.path.join(args.artifacts, "preview")
    for name, screen in (("game", GAME_SCREEN), ("launcher", LAUNCHER_SCREEN)):
        size = "%dx%d" % screen
        subprocess.run([args.pack, "preview", args.skin, "-o", os.path.join(out, name), "--screen", size,
                        "--work-area", size], check=True, stdout=subprocess.DEVNULL)

    failures = 0
    for name, preview, shot, region in REGIONS + [CONTROL]:
        real = os.path.join(args.artifacts, shot)
        if not os.path.exists(real):
            print("FAIL %s: no screenshot %s (the real-window test did not keep one)" % (name, real))
            failures += 1
            continue
        ok, far = same(pixels(os.path.join(out, preview), region), pixels(real, region))
        if name == CONTROL[0]:
            ok = not ok
        print("%s %s: %d of %d pixels differ" % ("ok  " if ok else "FAIL", name, far, region[2] * region[3]))
        failures += 0 if ok else 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
