#!/usr/bin/env python3
"""tamsel-pack preview --scale 2 against --scale 1 on the sample skin: every picture twice the
screen's size, the launcher at the same place in skin units, a link button exactly its doubled
picture at twice its place and exactly its 1x picture at 1x, and the whole launcher scaled down
alike the 1x one.

    preview_scale.py --pack TAMSEL_PACK --skin SKIN_DIR --out DIR
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scale_driver import best_place, error, png_size, rgb  # noqa: E402

SCREEN = (1920, 1080)
# The preview's launcher: centred on the 1920 x 1040 work area by its size with the standard
# caption frame (3, 26, 3, 3), as the client centres it.
ORIGIN = ((1920 - 1249) // 2, (1040 - 813) // 2)
LINK1 = (40, 648)
PICTURE = (1243, 784)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--skin", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    shots = {}
    for scale in (1, 2):
        folder = os.path.join(args.out, "preview-%dx" % scale)
        subprocess.run([args.pack, "preview", args.skin, "-o", folder, "--scale", str(scale)], check=True,
                       stdout=subprocess.DEVNULL)
        shots[scale] = os.path.join(folder, "launcher.png")
    failures = []

    def check(name, ok, detail):
        print("%s %s%s" % ("ok  " if ok else "FAIL", name, "" if ok else ": " + detail), flush=True)
        if not ok:
            failures.append(name)

    size1, size2 = png_size(shots[1]), png_size(shots[2])
    check("the 2x preview is twice the screen", size1 == SCREEN and size2 == (2 * SCREEN[0], 2 * SCREEN[1]),
          "%s and %s" % (size1, size2))
    picture = os.path.join(args.skin, "1_n.png")
    doubled = os.path.join(args.skin, "1_n@2x.png")
    w, h = png_size(picture)
    at = (ORIGIN[0] + LINK1[0], ORIGIN[1] + LINK1[1])
    dx, dy, e = best_place(shots[1], rgb(picture), (w, h), at, reach=1)
    check("1x: link 1 is its picture at its place", (dx, dy) == (0, 0) and e < 0.01, "off %s, error %.3f" % ((dx, dy), e))
    dx, dy, e = best_place(shots[2], rgb(doubled), (2 * w, 2 * h), (2 * at[0], 2 * at[1]), reach=1)
    check("2x: link 1 is its doubled picture at twice its place", (dx, dy) == (0, 0) and e < 0.01,
          "off %s, error %.3f" % ((dx, dy), e))
    crop1 = (ORIGIN[0], ORIGIN[1], PICTURE[0], PICTURE[1])
    crop2 = (2 * ORIGIN[0], 2 * ORIGIN[1], 2 * PICTURE[0], 2 * PICTURE[1])
    e = error(rgb(shots[2], crop2, PICTURE), rgb(shots[1], crop1))
    check("2x: the launcher scaled down is alike the 1x one", e < 0.05, "error %.3f" % e)
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
