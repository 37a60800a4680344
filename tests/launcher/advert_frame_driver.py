#!/usr/bin/env python3
"""An advert frame on the login page, in the real client: each case starts a client of its own
(in a session of its own, ended by its process group) with its own trace, on the private display
the calling script prepared.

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

import argparse
import os
import signal
import subprocess
import sys
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Trace, screenshot  # noqa: E402

PAGE_ID, GAME_ID = 150, 170


class Client:
    """One client process in a session of its own, started on `start_text`, with its own trace."""

    def __init__(self, args, name, start_text):
        self.trace_path = os.path.join(args.work, "trace-%s.jsonl" % name)
        open(self.trace_path, "w").close()
        env = dict(os.environ, TAMSEL_TRACE=self.trace_path, TAMSEL_MSGBOX_ANSWER="ok")
        self.err = open(os.path.join(args.work, "client-%s.err" % name), "w")
        self.process = subprocess.Popen([args.client, start_text], cwd=os.path.dirname(args.client), env=env,
                                        stdout=self.err, stderr=subprocess.STDOUT, start_new_session=True)
        self.trace = Trace(self.trace_path)
        self.kept = os.path.join(args.artifacts, "launcher-advert-frame-gtk-trace-%s.jsonl" % name)

    def stop(self):
        if self.process.poll() is None:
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
            shutil.copy(self.trace_path, self.kept)
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True, help="the packed client")
    parser.add_argument("--url", required=True, help="the dev server's base address")
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    port = args.url.rsplit(":", 1)[1]
    failures = []

    def advert_frame_is_not_taken_and_the_login_is(name, advert_path, key):
        # The frame's path, encoded whole into the login page's own address, which must not hold
        # the marker itself. The login enters by itself well after the page (frame included) has
        # loaded.
        advert = "http://localhost:%s%s" % (port, advert_path)
        login = "%s/login?key=%s&enter=1500&advert=%s" % (args.url, key, urllib.parse.quote(advert_path, safe=""))
        game_address = "%s/game/enter?skey=%s&server=1" % (args.url, key)
        client = Client(args, name, login)
        try:
            followed = client.trace.wait(lambda e: e.get("event") in ("navigation", "navigation-cancelled")
                                         and e.get("id") == PAGE_ID and e.get("url") == advert,
                                         timeout=90, what="the advert frame's navigation")
            assert followed.get("event") == "navigation", "the advert frame's address was captured: %s" % followed
            ignored = client.trace.wait(lambda e: e.get("event") == "launcher" and "ignored" in e, timeout=5,
                                        what="the trace of the address not taken")
            assert ignored.get("ignored") == "marker on another host" and ignored.get("url") == advert, ignored
            shot = screenshot(args.artifacts, "launcher-advert-frame-gtk.png")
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

    cases = [
        ("path", "the game address itself in an advert frame of another host",
         "/game/enter?skey=evil&server=9", "k6"),
        ("query", "the marker in the query of an advert frame of another host",
         "/advert?r=/game/enter&skey=evil", "k7"),
    ]
    for name, title, advert_path, key in cases:
        try:
            advert_frame_is_not_taken_and_the_login_is(name, advert_path, key)
            print("ok   %s: not taken; the login opens the game window" % title, flush=True)
        except AssertionError as error:
            print("FAIL %s: %s" % (title, error), flush=True)
            failures.append(name)
    if failures:
        print("%d of %d cases failed" % (len(failures), len(cases)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
