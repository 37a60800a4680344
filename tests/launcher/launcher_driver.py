#!/usr/bin/env python3
"""Runs the client's launcher window for real and checks what the trace says.

Each case starts its own client (packed with the sample skin pointed at the dev server) on a
private display (1920 x 1080; on GTK with openbox), with its own trace, and ends it with
everything it started:

- the launcher opens centred with its template's caption frame counted, the login page shows;
  Enter and Escape in the page do not close it; the close button asks, and Cancel keeps both
  windows;
- a page that goes to another address of the site (the marker in other letters) stays in the
  page area and no game window opens;
- a login reaching the marker address closes the launcher, and the game window opens exactly
  that address, query string included;
- (an advert frame of another host whose address holds the marker: advert_frame_driver.py)
- the close button's OK ends the program with no game window.

Under Wine (--platform wine: Launcher.exe through scripts/wine-run.sh, where no page renders) one case runs
instead: the launcher pair is drawn with its link buttons' pictures where the skin puts them,
and the close button's OK ends the program with no game window.

Screenshots of the launcher and of the game window go to the artifacts folder.
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import (TITLE, Cases, Run, arguments, assert_picture_at, click, key, png_size,  # noqa: E402
                           window_shown)

PICTURE = (1243, 784)            # the sample's main1.png
CAPTION_FRAME = (3, 26, 3, 3)    # left, top, right, bottom: the standard caption frame
PAGE_AREA = (818, 156, 372, 436)  # link5: x, y, width, height
CLOSE_LINK = (1186, 22)           # link7
PAGE_ID = 150
GAME_BROWSER_ID = 170
SCREEN = (1920, 1080)


def assert_buttons_drawn(shot, origin, skin):
    """The link buttons on screen show their normal pictures at their configured places."""
    for number, (x, y) in ((1, (40, 648)), (4, (592, 648)), (7, CLOSE_LINK)):
        assert_picture_at(shot, os.path.join(skin, "%d_n.png" % number), (origin[0] + x, origin[1] + y),
                          "link %d's button" % number)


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


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "launcher", screen=SCREEN) as run:
        url = run.start_devserver().url
        # The sample skin on this dev server's address; no update server.
        program = run.pack_client(replace={"http://127.0.0.1:8765": url}, keys={"server": ""})
        return drive(run, program, url)


def drive(run, program, url):
    skin = os.path.join(run.work, "skin")
    screen_w, screen_h = SCREEN
    cases = Cases()
    check = cases.check

    def start(name, start_text, answer):
        return run.start_client(program, args=[start_text] if start_text else [],
                                env={"TAMSEL_MSGBOX_ANSWER": answer}, name=name)

    def launcher_shown(client):
        return client.trace.wait(window_shown(size=PICTURE), timeout=90, what="the launcher window")

    def expected_top_left():
        # Without panels the work area is the screen; the picture is centred by its framed size.
        framed_w = PICTURE[0] + CAPTION_FRAME[0] + CAPTION_FRAME[2]
        framed_h = PICTURE[1] + CAPTION_FRAME[1] + CAPTION_FRAME[3]
        return (int((screen_w - framed_w) / 2), int((screen_h - framed_h) / 2))

    def close_button(origin):
        w, h = png_size(os.path.join(skin, "7_n.png"))
        return (origin[0] + CLOSE_LINK[0] + w // 2, origin[1] + CLOSE_LINK[1] + h // 2)

    def page_point(origin):
        return (origin[0] + PAGE_AREA[0] + PAGE_AREA[2] // 2, origin[1] + PAGE_AREA[1] + 40)

    login = url + "/login"

    def stays_open_on_keys_and_cancel():
        client = start("stays", login + "?key=k1", "cancel")
        try:
            shown = launcher_shown(client)
            origin = (shown["x"], shown["y"])
            assert origin == expected_top_left(), "launcher at %s, expected %s" % (origin, expected_top_left())
            client.trace.wait(page_completed("/login?key=k1"), timeout=60, what="the login page")
            time.sleep(1.0)
            shot = run.shot("launcher-gtk.png")
            print("     screenshot %s" % shot)
            assert_buttons_drawn(shot, origin, skin)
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
        client = start("other", login + "?key=k2&goto=" + target.replace("?", "%3F").replace("&", "%26"),
                       "cancel")
        try:
            launcher_shown(client)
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
        client = start("login", login + "?key=ab12&enter", "ok")
        game_address = url + "/game/enter?skey=ab12&server=1"
        try:
            launcher_shown(client)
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
            shot = run.shot("launcher-game-gtk.png")
            print("     screenshot %s" % shot)
            assert client.alive()
        finally:
            client.stop()

    def close_ok_ends_with_no_game_window():
        client = start("close", login + "?key=k3", "ok")
        try:
            shown = launcher_shown(client)
            client.trace.wait(page_completed("/login?key=k3"), timeout=60, what="the login page")
            click(close_button((shown["x"], shown["y"])))
            status = client.wait_end(20)
            assert status is not None, "the client did not end after OK"
            assert status == 0, "exit code %s" % status
            assert not client.trace.any(is_game_window_shown), "a game window opened"
            assert not client.trace.any(is_game_page_requested), "a game page was requested"
            assert client.trace.any(lambda e: e.get("event") == "startup" and e.get("step") == "launcher closed")
        finally:
            client.stop()

    def wine_pair_drawn_and_closed():
        client = start("wine", "", "ok")
        try:
            shown = launcher_shown(client)
            origin = (shown["x"], shown["y"])
            print("     launcher at %s (with the standard caption frame: %s)" % (origin, expected_top_left()))
            assert origin[0] == expected_top_left()[0], "not centred across: %s" % (origin,)
            time.sleep(3.0)
            shot = run.shot("launcher-win32.png")
            print("     screenshot %s" % shot)
            assert_buttons_drawn(shot, origin, skin)
            click(close_button(origin))
            assert client.wait_end(30) is not None, "the client did not end after OK"
            box = client.trace.wait(lambda e: e.get("event") == "msgbox", timeout=1, what="the close question")
            assert box.get("caption") == "Launcher", "caption %r" % box.get("caption")
            assert not client.trace.any(is_game_window_shown), "a game window opened"
        finally:
            client.stop()

    if run.platform == "wine":
        check("the pair is drawn with its buttons; close -> OK ends it", wine_pair_drawn_and_closed)
        return run.finish(cases)

    check("stays open on Enter and Escape; close -> Cancel keeps both windows", stays_open_on_keys_and_cancel)
    check("other addresses stay in the page area", other_addresses_stay_in_the_page_area)
    check("a login reaching the marker opens the game window on exactly that address",
          login_opens_the_game_window_on_exactly_that_address)
    check("close -> OK ends the program with no game window", close_ok_ends_with_no_game_window)
    return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
