#!/usr/bin/env python3
"""The client's windows at 200 % against 100 % on GTK.

Two skins, each packed into a launcher client and a game client: the sample, whose launcher,
frame and buttons come with doubled pictures, and the sample cut to a launcher of 880 x 540 with
no doubled picture at all. Each client runs twice: under an Xvfb of 1920 x 1080 and with
GDK_SCALE=2 under one of 3840 x 2160 (the same logical size), each with openbox. Checked for
each skin:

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

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import (SAMPLE_SKIN, TITLE, Cases, Run, arguments, click, double_click, key,  # noqa: E402
                           png_size, rect_of)

BAND = 27  # the game window's title band, in skin units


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


def small_skin(folder):
    """The other skin: the sample's launcher picture made 880 x 540, its links moved onto it, and
    no doubled picture."""
    shutil.copytree(SAMPLE_SKIN, folder)
    for doubled in glob.glob(os.path.join(folder, "*@2x.png")):
        os.remove(doubled)
    main1 = os.path.join(folder, "main1.png")
    subprocess.run(["convert", main1, "-resize", "880x540!", main1], check=True)
    path = os.path.join(folder, "cg.txt")
    text = open(path, encoding="latin-1").read()
    places = {1: (24, 440), 2: (200, 440), 3: (376, 440), 4: (552, 440), 5: (560, 96, 300, 320), 6: (808, 14),
              7: (842, 14)}

    def section(match):
        number = int(match.group(1))
        body = match.group(2)
        for k, value in zip(("x", "y", "width", "height"), places[number]):
            body = re.sub(r"(?m)^%s=.*$" % k, "%s=%d" % (k, value), body)
        return "[link%d]%s" % (number, body)
    text = re.sub(r"\[link(\d)\](.*?)(?=\n\[)", section, text, flags=re.S)
    open(path, "w", encoding="latin-1").write(text)


def window(client, predicate, what):
    return client.trace.wait(lambda e: e.get("event") == "window" and e.get("title") == TITLE and predicate(e),
                             timeout=90, what=what)


def last_rect(client, predicate):
    moves = [e for e in client.trace.all() if e.get("event") == "window" and e.get("title") == TITLE
             and e.get("action") in ("shown", "moved") and predicate(e)]
    return rect_of(moves[-1]) if moves else None


def settle(read, expected, what, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if read() == expected:
            return
        time.sleep(0.05)
    raise AssertionError("%s: expected %s, got %s" % (what, expected, read()))


def pack(run, url, skin, name):
    """The launcher client and the game client of one skin, against the run's dev server."""
    launcher = run.pack_client(replace={"http://127.0.0.1:8765": url}, keys={"server": ""}, skin=skin,
                               folder=name + "-launcher")
    game = run.pack_client(keys={"firstUrl": url + "/game/enter?skey=ab12&server=3&bridge=1",
                                 "urlplatform": url + "/api/platform", "server": ""}, skin=skin, folder=name + "-game")
    return launcher, game


def launcher_look(run, server, program, skin, scale):
    """The launcher's rectangle once it has settled, and a screenshot of it."""
    client = run.start_client(program, env={"GDK_SCALE": str(scale), "TAMSEL_MSGBOX_ANSWER": "cancel"},
                              name=skin + "-launcher")
    try:
        shown = window(client, lambda e: e.get("action") == "shown" and e.get("width", 0) > 700, "the launcher")
        client.trace.wait(lambda e: e.get("event") == "document-complete" and "/login" in e.get("url", ""),
                          timeout=60, what="the login page")
        time.sleep(1.5)
        # Where the window ended, once the toolkit and the window manager are done.
        rect = last_rect(client, lambda e: e.get("width", 0) > 700) or rect_of(shown)
        return rect, run.shot("scale-%s-launcher-%dx.png" % (skin, scale), required=True)
    finally:
        client.stop()


def game_look(run, server, program, skin, scale):
    """The game window maximised, with its GM chat window, normal and full screen: for each its
    rectangle and a screenshot; and the game page's last size report."""
    looks = {}
    client = run.start_client(program, env={"GDK_SCALE": str(scale), "TAMSEL_MSGBOX_ANSWER": "ok"},
                              name=skin + "-game")
    mark = len(server.requests("/game/viewport"))
    try:
        shown = window(client, lambda e: e.get("action") == "shown" and e.get("width", 0) > 1000, "the game window")
        client.trace.wait(lambda e: e.get("event") == "document-complete" and "/game/enter" in e.get("url", ""),
                          timeout=60, what="the game page")
        time.sleep(1.5)
        big = lambda e: e.get("width", 0) > 1000  # noqa: E731
        work = rect_of(shown)
        looks["maximised"] = (last_rect(client, big),
                              run.shot("scale-%s-game-maximised-%dx.png" % (skin, scale), required=True))
        reports = server.requests("/game/viewport")[mark:]
        looks["page"] = {k: v[0] for k, v in reports[-1].items()} if reports else {}
        # The GM chat window: the chat page announces its GM, whose button opens it.
        client.trace.wait(lambda e: e.get("event") == "external-call" and e.get("method") == "getGsName",
                          timeout=30, what="the chat page's GM")
        time.sleep(1.0)
        mark_trace = client.trace.count()
        click(((work[2] - 554 + 21) * scale, 13 * scale))
        chat = client.trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown"
                                 and e.get("width") == 438, after=mark_trace, timeout=20, what="the GM chat window")
        time.sleep(1.5)
        looks["gm chat"] = (rect_of(chat), run.shot("scale-%s-game-gmchat-%dx.png" % (skin, scale), required=True))
        cx, cy = chat["x"], chat["y"]
        click(((cx + 404 + 14) * scale, (cy + 2 + 13) * scale))  # its close button hides it
        time.sleep(0.5)
        double_click((600 * scale, 12 * scale))
        settle(lambda: last_rect(client, big) != work, True, "restored")
        time.sleep(1.0)
        looks["normal"] = (last_rect(client, big),
                           run.shot("scale-%s-game-normal-%dx.png" % (skin, scale), required=True))
        mark_trace = client.trace.count()
        key("F8")
        client.trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "full screen"
                          and e.get("on") is True, after=mark_trace, timeout=20, what="full screen")
        time.sleep(1.0)
        looks["full screen"] = (last_rect(client, big),
                                run.shot("scale-%s-game-fullscreen-%dx.png" % (skin, scale), required=True))
        return looks
    finally:
        client.stop()


def check_launcher(cases, skin, skin_dir, shots, rects):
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

    cases.check("%s: launcher rectangle at 2x as at 1x" % skin, same_rectangle)
    cases.check("%s: link buttons in place and drawn from their pictures" % skin, links_in_place_and_sharp)
    cases.check("%s: the 2x launcher (page area included) looks as the 1x one" % skin, whole_launcher_as_at_1x)


def check_game(cases, skin, looks):
    for look in ("maximised", "normal", "full screen"):
        def same_rectangle(look=look):
            one, two = looks[1][look][0], looks[2][look][0]
            assert one == two, "%s: at 2x %s, at 1x %s" % (look, two, one)

        def band_in_place(look=look):
            (x, y, w, _), shot1 = looks[1][look]
            shot2 = looks[2][look][1]
            if look == "full screen":
                return  # no band
            # The right end of the band holds the title buttons; its 1x picture scaled up lies in
            # the 2x screenshot at twice the place, within one device pixel.
            part = (x + w - 420, y, 420, BAND - 2)
            patch = rgb(shot1, part, (2 * part[2], 2 * part[3]))
            dx, dy, e = best_place(shot2, patch, (2 * part[2], 2 * part[3]), (2 * part[0], 2 * part[1]))
            assert abs(dx) <= 1 and abs(dy) <= 1, "%s: the band's buttons off by %s device pixels" % (look, (dx, dy))
            # Drawn from doubled pictures the 2x band is sharper than the 1x one scaled: alike,
            # not equal.
            assert e < 0.12, "%s: the band's buttons differ from 1x: error %.3f" % (look, e)

        cases.check("%s: game window %s, same rectangle at 2x" % (skin, look), same_rectangle)
        cases.check("%s: game window %s, title band and buttons in place" % (skin, look), band_in_place)

    def gm_chat_window_as_at_1x():
        (x, y, w, h), shot1 = looks[1]["gm chat"]
        rect2, shot2 = looks[2]["gm chat"]
        assert rect2 == (x, y, w, h), "the GM chat window at 2x %s, at 1x %s" % (rect2, (x, y, w, h))
        e = error(rgb(shot2, (2 * x, 2 * y, 2 * w, 2 * h), (w, h)), rgb(shot1, (x, y, w, h)))
        assert e < 0.08, "the 2x GM chat window scaled down differs from the 1x one: error %.3f" % e

    cases.check("%s: the GM chat window at 2x as at 1x" % skin, gm_chat_window_as_at_1x)

    def page_at_logical_size_and_ratio_two():
        one, two = looks[1]["page"], looks[2]["page"]
        assert one and two, "no size report from the game page (1x %s, 2x %s)" % (one, two)
        assert (one["w"], one["h"]) == (two["w"], two["h"]), "page %s at 2x, %s at 1x" % (two, one)
        assert float(two.get("dpr", 0)) == 2.0 and float(one.get("dpr", 0)) == 1.0, "ratios %s, %s" % (one, two)

    cases.check("%s: the game page at its logical size, device pixel ratio 2" % skin, page_at_logical_size_and_ratio_two)


def main():
    args = arguments(__doc__).parse_args()
    assert args.platform == "gtk", "GDK_SCALE is GTK's: this test runs on gtk only"
    cases = Cases()
    with tempfile.TemporaryDirectory(prefix="tamsel-scale-skins.", dir=os.environ.get("TMPDIR")) as skins_dir:
        skins = {"sample": SAMPLE_SKIN, "small": os.path.join(skins_dir, "small")}
        small_skin(skins["small"])
        looks = {}  # (skin, part) -> {scale: look}; a part without both scales is not compared
        status = 0
        for scale in (1, 2):
            with Run(args, "scale-%dx" % scale, screen=(1920 * scale, 1080 * scale)) as run:
                server = run.start_devserver()
                for skin, folder in skins.items():
                    programs = dict(zip(("launcher", "game"), pack(run, server.url, folder, skin)))
                    for part, look in (("launcher", launcher_look), ("game", game_look)):
                        def take(skin=skin, part=part, look=look):
                            looks.setdefault((skin, part), {})[scale] = look(run, server, programs[part], skin,
                                                                            scale)
                        # A window that never came: the rest of its part's checks cannot run.
                        cases.check("%s: %s at %dx comes up" % (skin, part, scale), take)
                if scale == 2:
                    for skin, folder in skins.items():
                        launcher = looks.get((skin, "launcher"), {})
                        if len(launcher) == 2:
                            check_launcher(cases, skin, folder, {s: launcher[s][1] for s in launcher},
                                           {s: launcher[s][0] for s in launcher})
                        game = looks.get((skin, "game"), {})
                        if len(game) == 2:
                            check_game(cases, skin, game)
                    status = run.finish(cases)
                elif cases.failures:
                    for client in run.clients:
                        client.report()
        return status


if __name__ == "__main__":
    sys.exit(main())
