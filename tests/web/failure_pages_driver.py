#!/usr/bin/env python3
"""Pages that cannot be loaded, in the real Linux client: each case starts a client of its own (in
a session of its own, ended with everything in it) with its own trace, on a private display
(1920 x 1080, with openbox) and the dev server.

- the launcher's login page answers HTTP 500: the page area shows the client's failure page (not
  the launcher picture's placeholder, not the server's page), the trace says why, and the retry
  (Tab to the link, Enter) asks for the address again;
- the login page's port refuses the connection: the failure page comes after the load time-out;
- the game page answers HTTP 502: the game window shows the failure page where the page would
  be, instead of black.

Screenshots of the launcher's and of the game window's failure page go to the artifacts folder.
"""

import os
import socket
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Cases, Run, arguments, assert_share, click, key, window_shown  # noqa: E402

PICTURE = (1243, 784)              # the sample's main1.png
PAGE_AREA = (818, 156, 372, 436)   # link5: x, y, width, height
PAGE_ID, GAME_ID = 150, 170
FAILURE_BACKGROUND = (20, 20, 20)  # the failure page's #141414


def refused_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def navigate_error(browser_id, url):
    return lambda e: e.get("event") == "navigate-error" and e.get("id") == browser_id and e.get("url") == url


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "failure", screen=(1920, 1080)) as run:
        url = run.start_devserver().url
        # The launcher client: the sample skin on this dev server, no update server. The game
        # client: the same, opening the game window at once on a page that answers 502.
        common = {"replace": {"http://127.0.0.1:8765": url}, "keys": {"server": ""}}
        launcher = run.pack_client(**common)
        common["keys"]["firstUrl"] = url + "/status/502?skey=ab12"
        game = run.pack_client(name="Game", **common)
        return drive(run, url, launcher, game)


def drive(run, url, launcher, game):
    cases = Cases()
    check = cases.check

    def start(program, name, start_text=""):
        return run.start_client(program, args=[start_text] if start_text else [],
                                env={"TAMSEL_MSGBOX_ANSWER": "cancel"}, name=name)

    def launcher_origin(client):
        shown = client.trace.wait(window_shown(size=PICTURE), timeout=90, what="the launcher window")
        return shown["x"], shown["y"]

    def failure_page_in_area(origin):
        x, y, w, h = PAGE_AREA
        assert_share((origin[0] + x, origin[1] + y, w, h), FAILURE_BACKGROUND, 0.8, "the page area")

    def launcher_http_error():
        address = url + "/status/500"
        client = start(launcher, "launcher-500", address)
        try:
            origin = launcher_origin(client)
            error = client.trace.wait(navigate_error(PAGE_ID, address), timeout=60, what="the page's failure")
            assert error.get("cause") == "HTTP 500", error
            client.trace.wait(lambda e: e.get("event") == "document-complete" and e.get("id") == PAGE_ID
                              and e.get("url") == "about:blank", after=0, timeout=30, what="the failure page")
            time.sleep(1.5)
            shot = run.shot("failure-launcher-gtk.png", required=True)
            print("     screenshot %s" % shot)
            failure_page_in_area(origin)
            # The retry: focus the page, Tab to the link, Enter. The address is asked for again.
            count = len([e for e in client.trace.all() if navigate_error(PAGE_ID, address)(e)])
            click((origin[0] + PAGE_AREA[0] + 20, origin[1] + PAGE_AREA[1] + 20))
            key("Tab")
            key("Return")
            deadline = time.time() + 30
            while time.time() < deadline:
                if len([e for e in client.trace.all() if navigate_error(PAGE_ID, address)(e)]) > count:
                    break
                time.sleep(0.1)
            else:
                raise AssertionError("the retry did not ask for the address again")
            assert client.process.poll() is None, "the client ended"
        finally:
            client.stop()

    def launcher_refused():
        address = "http://127.0.0.1:%d/login" % refused_port()
        client = start(launcher, "launcher-refused", address)
        try:
            origin = launcher_origin(client)
            error = client.trace.wait(navigate_error(PAGE_ID, address), timeout=60, what="the page's failure")
            print("     cause: %s" % error.get("cause"))
            time.sleep(1.5)
            failure_page_in_area(origin)
        finally:
            client.stop()

    def game_http_error():
        address = url + "/status/502?skey=ab12"
        client = start(game, "game-502")
        try:
            error = client.trace.wait(navigate_error(GAME_ID, address), timeout=90, what="the game page's failure")
            assert error.get("cause") == "HTTP 502", error
            client.trace.wait(lambda e: e.get("event") == "game-page" and e.get("kind") == "failed", timeout=10,
                              what="the failure page drawn")
            client.trace.wait(lambda e: e.get("event") == "document-complete" and e.get("id") == GAME_ID
                              and e.get("url") == "about:blank", timeout=30, what="the failure page")
            time.sleep(1.5)
            shot = run.shot("failure-game-gtk.png", required=True)
            print("     screenshot %s" % shot)
            # Maximised over the work area: the page lies below the 27-pixel band.
            assert_share((0, 40, 1366, 600), FAILURE_BACKGROUND, 0.8, "the game window")
        finally:
            client.stop()

    check("a login page answering 500 shows the failure page; its retry asks again", launcher_http_error)
    check("a login page on a refused port shows the failure page", launcher_refused)
    check("a game page answering 502 shows the failure page instead of black", game_http_error)
    return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
