#!/usr/bin/env python3
"""An advert frame on the login page, in the real Linux client under Xvfb with openbox and the dev
server (tests/support/window_driver.py): each case starts a client of its own with its own trace.

The login page adds a frame of the dev server under its other name, localhost (another host
than the configured 127.0.0.1, as an advert or a captcha would be), whose address carries the
game marker: in its path (the game address itself, with a session key of the advert's choosing)
or in its query. WebKit does not say which frame a navigation is for, so the operator's host is
what keeps the frame from choosing the game page. In each case:

- the frame's navigation goes ahead inside its frame (it is not cancelled) and the trace says
  why it was not taken;
- the launcher stays open and no game window opens on the advert's address;
- the player's own login then opens the game window on exactly the login's game address.

A screenshot of the launcher with the frame goes to the artifacts folder.
"""

import os
import sys
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Cases, Run, arguments  # noqa: E402

PAGE_ID, GAME_ID = 150, 170


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "launcher-advert-frame") as run:
        url = run.start_devserver().url
        # The sample skin on this dev server's address; no update server.
        program = run.pack_client(replace={"http://127.0.0.1:8765": url}, keys={"server": ""})
        return drive(run, program, url)


def drive(run, program, url):
    port = url.rsplit(":", 1)[1]
    cases = Cases()

    def advert_frame_is_not_taken_and_the_login_is(name, advert_path, key):
        # The frame's path, encoded whole into the login page's own address, which must not hold
        # the marker itself. The login enters by itself well after the page (frame included) has
        # loaded.
        advert = "http://localhost:%s%s" % (port, advert_path)
        login = "%s/login?key=%s&enter=1500&advert=%s" % (url, key, urllib.parse.quote(advert_path, safe=""))
        game_address = "%s/game/enter?skey=%s&server=1" % (url, key)
        client = run.start_client(program, args=[login], env={"TAMSEL_MSGBOX_ANSWER": "ok"}, name=name)
        try:
            followed = client.trace.wait(lambda e: e.get("event") in ("navigation", "navigation-cancelled")
                                         and e.get("id") == PAGE_ID and e.get("url") == advert,
                                         timeout=90, what="the advert frame's navigation")
            assert followed.get("event") == "navigation", "the advert frame's address was captured: %s" % followed
            ignored = client.trace.wait(lambda e: e.get("event") == "launcher" and "ignored" in e, timeout=5,
                                        what="the trace of the address not taken")
            assert ignored.get("ignored") == "marker on another host" and ignored.get("url") == advert, ignored
            shot = run.shot("launcher-advert-frame-{}.png")
            print("     screenshot %s" % shot)
            cancelled = client.trace.wait(lambda e: e.get("event") == "navigation-cancelled", timeout=60,
                                          what="the login's game address")
            assert cancelled.get("id") == PAGE_ID and cancelled.get("url") == game_address, cancelled
            navigate = client.trace.wait(lambda e: e.get("event") == "navigate" and e.get("id") == GAME_ID
                                         and e.get("url") != "about:blank", timeout=30, what="the game window's page")
            assert navigate.get("url") == game_address, "the game window opened %r" % navigate.get("url")
            captured = [e for e in client.trace.all() if e.get("event") == "navigation-cancelled"]
            assert len(captured) == 1, "more than the login's address was captured: %s" % captured
        finally:
            client.stop()

    for name, title, advert_path, key in (
            ("path", "the game address itself in an advert frame of another host",
             "/game/enter?skey=evil&server=9", "k6"),
            ("query", "the marker in the query of an advert frame of another host",
             "/advert?r=/game/enter&skey=evil", "k7")):
        cases.check("%s: not taken; the login opens the game window" % title,
                    lambda a=advert_path, n=name, k=key: advert_frame_is_not_taken_and_the_login_is(n, a, k))
    return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
