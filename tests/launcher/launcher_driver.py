#!/usr/bin/env python3
"""Runs the client's launcher window for real and checks what the trace says.

Each case starts its own client (packed with the sample skin pointed at the dev server) on the
private display the calling script prepared, with its own trace, and ends it by its pid:

- the launcher opens centred with its template's caption frame counted, the login page shows;
  Enter and Escape in the page do not close it; the close button asks, and Cancel keeps both
  windows;
- a page that goes to another address of the site (the marker in other letters) stays in the
  page area and no game window opens;
- a login reaching the marker address closes the launcher, and the game window opens exactly
  that address, query string included;
- an advert frame of another host (localhost against the configured 127.0.0.1) whose address
  holds the marker in its query is captured and opens the game window, but its page gets no
  window.external: no call reaches the client, and the event it forges is refused;
- the close button's OK ends the program with no game window.

With --wine (Launcher.exe through scripts/wine-run.sh, where no page renders) one case runs
instead: the launcher pair is drawn with its link buttons' pictures where the skin puts them,
and the close button's OK ends the program with no game window.

Screenshots of the launcher and of the game window go to the artifacts folder.
"""

import argparse
import os
import signal
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Trace, click, key, screenshot  # noqa: E402

TITLE = "Tamsel-Online"
PICTURE = (1243, 784)            # the sample's main1.png
CAPTION_FRAME = (3, 26, 3, 3)    # left, top, right, bottom: the standard caption frame
PAGE_AREA = (818, 156, 372, 436)  # link5: x, y, width, height
CLOSE_LINK = (1186, 22)           # link7
PAGE_ID = 150
GAME_BROWSER_ID = 170


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


def assert_buttons_drawn(shot, origin, skin):
    """The link buttons on screen show their normal pictures at their configured places."""
    for number, (x, y) in ((1, (40, 648)), (4, (592, 648)), (7, CLOSE_LINK)):
        picture = os.path.join(skin, "%d_n.png" % number)
        w, h = png_size(picture)
        crop = shot + ".crop.png"
        subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, origin[0] + x, origin[1] + y), "+repage",
                        crop], check=True)
        result = subprocess.run(["compare", "-metric", "RMSE", crop, "(", picture, "-alpha", "off", ")", "null:"],
                                capture_output=True, text=True)
        os.remove(crop)
        error = float(result.stderr.split("(")[1].split(")")[0])
        assert error < 0.03, "link %d's button is not drawn with its picture (error %.3f)" % (number, error)


def is_launcher_window(e, action):
    return (e.get("event") == "window" and e.get("action") == action and e.get("title") == TITLE
            and (e.get("width"), e.get("height")) == PICTURE)


def is_game_window_shown(e):
    # The game window opens over the work area: wider than the launcher picture (the launcher's
    # companion shows at its template size for a moment before it takes the picture's).
    return (e.get("event") == "window" and e.get("action") == "shown" and e.get("title") == TITLE
            and e.get("width", 0) > PICTURE[0])


def is_game_page_requested(e):
    return e.get("event") == "navigate" and e.get("id") == GAME_BROWSER_ID


def page_completed(url_part):
    return lambda e: e.get("event") == "document-complete" and url_part in e.get("url", "")


class Client:
    """One client process in a session of its own, with its own trace."""

    def __init__(self, args, name, start_text, answer):
        self.trace_path = os.path.join(args.work, "trace-%s.jsonl" % name)
        # Owner-only, as the client asks of a trace file it did not make itself.
        os.close(os.open(self.trace_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600))
        # Under Wine the client names host paths through drive Z:.
        drive = "Z:" if args.runner else ""
        env = dict(os.environ, TAMSEL_TRACE=drive + self.trace_path, TAMSEL_MSGBOX_ANSWER=answer)
        command = ([args.runner] if args.runner else []) + [drive + args.client] + ([start_text] if start_text else [])
        self.err = open(os.path.join(args.work, "client-%s.err" % name), "w")
        self.process = subprocess.Popen(command, cwd=os.path.dirname(args.client), env=env,
                                        stdout=self.err, stderr=subprocess.STDOUT, start_new_session=True)
        self.trace = Trace(self.trace_path)
        self.name = name
        self.artifacts = args.artifacts

    def launcher_shown(self):
        return self.trace.wait(lambda e: is_launcher_window(e, "shown"), timeout=90, what="the launcher window")

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.alive():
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
        try:
            import shutil
            shutil.copy(self.trace_path, os.path.join(self.artifacts, "launcher-gtk-trace-%s.jsonl" % self.name))
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True, help="the packed client")
    parser.add_argument("--url", required=True, help="the dev server's base address")
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--runner", default="", help="runs the client (scripts/wine-run.sh for Launcher.exe)")
    parser.add_argument("--wine", action="store_true", help="the Windows client: no page renders")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    screen_w, screen_h = (int(v) for v in args.screen.split("x"))
    failures = []

    def check(name, body):
        try:
            body()
            print("ok   %s" % name, flush=True)
        except AssertionError as error:
            print("FAIL %s: %s" % (name, error), flush=True)
            failures.append(name)

    def expected_top_left():
        # Without panels the work area is the screen; the picture is centred by its framed size.
        framed_w = PICTURE[0] + CAPTION_FRAME[0] + CAPTION_FRAME[2]
        framed_h = PICTURE[1] + CAPTION_FRAME[1] + CAPTION_FRAME[3]
        return (int((screen_w - framed_w) / 2), int((screen_h - framed_h) / 2))

    def close_button(origin):
        w, h = png_size(os.path.join(args.work, "skin", "7_n.png"))
        return (origin[0] + CLOSE_LINK[0] + w // 2, origin[1] + CLOSE_LINK[1] + h // 2)

    def page_point(origin):
        return (origin[0] + PAGE_AREA[0] + PAGE_AREA[2] // 2, origin[1] + PAGE_AREA[1] + 40)

    login = args.url + "/login"

    def stays_open_on_keys_and_cancel():
        client = Client(args, "stays", login + "?key=k1", "cancel")
        try:
            shown = client.launcher_shown()
            origin = (shown["x"], shown["y"])
            assert origin == expected_top_left(), "launcher at %s, expected %s" % (origin, expected_top_left())
            client.trace.wait(page_completed("/login?key=k1"), timeout=60, what="the login page")
            time.sleep(1.0)
            shot = screenshot(args.artifacts, "launcher-gtk.png")
            print("     screenshot %s" % shot)
            assert_buttons_drawn(shot, origin, os.path.join(args.work, "skin"))
            click(page_point(origin))
            for name in ("Return", "Escape"):
                key(name)
            time.sleep(0.5)
            assert client.alive(), "the client ended on Enter or Escape"
            assert not client.trace.any(lambda e: is_launcher_window(e, "hidden")), "a launcher window was hidden"
            click(close_button(origin))
            box = client.trace.wait(lambda e: e.get("event") == "msgbox", timeout=30, what="the close question")
            assert box.get("caption") == "Launcher", "caption %r" % box.get("caption")
            assert box.get("answer") == "cancel", box
            time.sleep(1.0)
            assert client.alive(), "the client ended after Cancel"
            assert not client.trace.any(lambda e: is_launcher_window(e, "hidden")), "Cancel hid a launcher window"
        finally:
            client.stop()

    def other_addresses_stay_in_the_page_area():
        # The marker in capitals is another address: followed inside the page area.
        target = "/GAME/ENTER?skey=k2&server=1"
        client = Client(args, "other", login + "?key=k2&goto=" + target.replace("?", "%3F").replace("&", "%26"),
                        "cancel")
        try:
            client.launcher_shown()
            # The dev server has no such page: its 404 ends in the client's failure page, in the
            # page area all the same.
            client.trace.wait(lambda e: page_completed(target)(e) or (e.get("event") == "navigate-error"
                                                                      and target in e.get("url", "")),
                              timeout=60, what="the other address")
            time.sleep(0.5)
            assert client.alive()
            assert not client.trace.any(lambda e: e.get("event") == "navigation-cancelled"), "a navigation was cancelled"
            assert not client.trace.any(is_game_window_shown), "a game window opened"
            assert not client.trace.any(is_game_page_requested), "a game page was requested"
            assert not client.trace.any(lambda e: is_launcher_window(e, "hidden")), "the launcher closed"
        finally:
            client.stop()

    def login_opens_the_game_window_on_exactly_that_address():
        client = Client(args, "login", login + "?key=ab12&enter", "ok")
        game_address = args.url + "/game/enter?skey=ab12&server=1"
        try:
            client.launcher_shown()
            cancelled = client.trace.wait(lambda e: e.get("event") == "navigation-cancelled", timeout=60,
                                          what="the captured game address")
            assert cancelled.get("id") == PAGE_ID and cancelled.get("url") == game_address, cancelled
            client.trace.wait(lambda e: is_launcher_window(e, "hidden"), timeout=30, what="the launcher closing")
            navigate = client.trace.wait(lambda e: e.get("event") == "navigate" and e.get("id") == GAME_BROWSER_ID
                                         and e.get("url") != "about:blank", timeout=30, what="the game window's page")
            assert navigate.get("url") == game_address, "game window opened %r" % navigate.get("url")
            client.trace.wait(is_game_window_shown, timeout=30, what="the game window")
            client.trace.wait(lambda e: page_completed("/game/enter?skey=ab12&server=1")(e) and e.get("id") == GAME_BROWSER_ID,
                              timeout=60, what="the game page")
            time.sleep(1.5)
            shot = screenshot(args.artifacts, "launcher-game-gtk.png")
            print("     screenshot %s" % shot)
            assert client.alive()
        finally:
            client.stop()

    def advert_frame_with_the_marker_gets_no_external():
        # The frame's address: the dev server under its other name, the marker in the query
        # (encoded whole in the login page's own address, which must not hold the marker).
        port = args.url.rsplit(":", 1)[1]
        advert = "http://localhost:%s/advert?r=/game/enter&skey=evil" % port
        client = Client(args, "advert", login + "?key=k4&advert=" + "/advert%3Fr%3D%2Fgame%2Fenter%26skey%3Devil", "ok")
        try:
            client.launcher_shown()
            cancelled = client.trace.wait(lambda e: e.get("event") == "navigation-cancelled", timeout=60,
                                          what="the captured advert address")
            assert cancelled.get("url") == advert, cancelled
            client.trace.wait(is_game_window_shown, timeout=30, what="the game window")
            client.trace.wait(lambda e: page_completed("/advert?r=/game/enter")(e) and e.get("id") == GAME_BROWSER_ID,
                              timeout=60, what="the advert page in the game window")
            # The page calls the object when it has one, then forges the relayed event itself.
            # Only JsCallClient is the advert's: the GM chat window's page, an address the
            # platform named, announces its GM (getGsName) through its own object meanwhile.
            def advert_call(e):
                return e.get("event") == "external-call" and e.get("method") == "JsCallClient"
            client.trace.wait(lambda e: e.get("event") == "external-refused" or advert_call(e), timeout=30,
                              what="the advert page trying to reach the client")
            time.sleep(1.0)
            calls = [e for e in client.trace.all() if advert_call(e)]
            assert not calls, "the advert page reached window.external: %s" % calls
            refused = client.trace.wait(lambda e: e.get("event") == "external-refused", timeout=1,
                                        what="the advert's forged call refused")
            assert refused.get("url") == advert, refused
            shot = screenshot(args.artifacts, "launcher-advert-gtk.png")
            print("     screenshot %s" % shot)
            assert client.alive()
        finally:
            client.stop()

    def close_ok_ends_with_no_game_window():
        client = Client(args, "close", login + "?key=k3", "ok")
        try:
            shown = client.launcher_shown()
            client.trace.wait(page_completed("/login?key=k3"), timeout=60, what="the login page")
            click(close_button((shown["x"], shown["y"])))
            try:
                client.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                raise AssertionError("the client did not end after OK")
            assert client.process.returncode == 0, "exit code %s" % client.process.returncode
            assert not client.trace.any(is_game_window_shown), "a game window opened"
            assert not client.trace.any(is_game_page_requested), "a game page was requested"
            assert client.trace.any(lambda e: e.get("event") == "startup" and e.get("step") == "launcher closed")
        finally:
            client.stop()

    def wine_pair_drawn_and_closed():
        client = Client(args, "wine", "", "ok")
        try:
            shown = client.launcher_shown()
            origin = (shown["x"], shown["y"])
            print("     launcher at %s (with the standard caption frame: %s)" % (origin, expected_top_left()))
            assert origin[0] == expected_top_left()[0], "not centred across: %s" % (origin,)
            time.sleep(3.0)
            shot = screenshot(args.artifacts, "launcher-win32.png")
            print("     screenshot %s" % shot)
            assert_buttons_drawn(shot, origin, os.path.join(args.work, "skin"))
            click(close_button(origin))
            try:
                client.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                raise AssertionError("the client did not end after OK")
            box = client.trace.wait(lambda e: e.get("event") == "msgbox", timeout=1, what="the close question")
            assert box.get("caption") == "Launcher", "caption %r" % box.get("caption")
            assert not client.trace.any(is_game_window_shown), "a game window opened"
        finally:
            client.stop()

    if args.wine:
        check("the pair is drawn with its buttons; close -> OK ends it", wine_pair_drawn_and_closed)
        return 1 if failures else 0

    check("stays open on Enter and Escape; close -> Cancel keeps both windows", stays_open_on_keys_and_cancel)
    check("other addresses stay in the page area", other_addresses_stay_in_the_page_area)
    check("a login reaching the marker opens the game window on exactly that address",
          login_opens_the_game_window_on_exactly_that_address)
    check("an advert frame with the marker in its query opens the game window without window.external",
          advert_frame_with_the_marker_gets_no_external)
    check("close -> OK ends the program with no game window", close_ok_ends_with_no_game_window)
    if failures:
        print("%d of 5 cases failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
