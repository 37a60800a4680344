#!/usr/bin/env python3
"""Pages that cannot be loaded, in the real client: each case starts a client of its own (in a
session of its own, ended by its process group) with its own trace, on the private display the
calling script prepared.

- the launcher's login page answers HTTP 500: the page area shows the client's failure page (not
  the launcher picture's placeholder, not the server's page), the trace says why, and the retry
  (Tab to the link, Enter) asks for the address again;
- the login page's port refuses the connection: the failure page comes after the load time-out;
- the game page answers HTTP 502: the game window shows the failure page where the page would
  be, instead of black.

Screenshots of the launcher's and of the game window's failure page go to the artifacts folder.
"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Trace, click, key, screenshot  # noqa: E402

TITLE = "Tamsel-Online"
PICTURE = (1243, 784)              # the sample's main1.png
PAGE_AREA = (818, 156, 372, 436)   # link5: x, y, width, height
PAGE_ID, GAME_ID = 150, 170
FAILURE_BACKGROUND = (20, 20, 20)  # the failure page's #141414


def grab(x, y, w, h):
    done = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                           "-depth", "8", "rgb:-"], capture_output=True, check=False)
    return done.stdout


def share_of(data, colour, tolerance=6):
    """The share of the pixels in raw RGB `data` that have `colour`."""
    pixels = len(data) // 3
    same = sum(1 for i in range(pixels)
               if all(abs(data[3 * i + c] - colour[c]) <= tolerance for c in range(3)))
    return same / pixels if pixels else 0.0


def refused_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def navigate_error(browser_id, url):
    return lambda e: e.get("event") == "navigate-error" and e.get("id") == browser_id and e.get("url") == url


class Client:
    def __init__(self, args, program, name, start_text=""):
        self.trace_path = os.path.join(args.work, "trace-%s.jsonl" % name)
        # Owner-only, as the client asks of a trace file it did not make itself.
        os.close(os.open(self.trace_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600))
        env = dict(os.environ, TAMSEL_TRACE=self.trace_path, TAMSEL_MSGBOX_ANSWER="cancel")
        self.err = open(os.path.join(args.work, "client-%s.err" % name), "w")
        self.process = subprocess.Popen([program] + ([start_text] if start_text else []), cwd=os.path.dirname(program),
                                        env=env, stdout=self.err, stderr=subprocess.STDOUT, start_new_session=True)
        self.trace = Trace(self.trace_path)
        self.artifacts = args.artifacts
        self.name = name

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait()
        self.err.close()
        try:
            import shutil
            shutil.copy(self.trace_path, os.path.join(self.artifacts, "failure-gtk-trace-%s.jsonl" % self.name))
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--game-client", required=True)
    parser.add_argument("--url", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    failures = []

    def check(name, body):
        try:
            body()
            print("ok   %s" % name, flush=True)
        except AssertionError as error:
            print("FAIL %s: %s" % (name, error), flush=True)
            failures.append(name)

    def launcher_origin(client):
        shown = client.trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown"
                                  and e.get("title") == TITLE and (e.get("width"), e.get("height")) == PICTURE,
                                  timeout=90, what="the launcher window")
        return shown["x"], shown["y"]

    def failure_page_in_area(origin):
        x, y, w, h = PAGE_AREA
        data = grab(origin[0] + x, origin[1] + y, w, h)
        share = share_of(data, FAILURE_BACKGROUND)
        assert share > 0.8, "the page area shows %.0f%% of the failure page's background" % (100 * share)

    def launcher_http_error():
        address = args.url + "/status/500"
        client = Client(args, args.client, "launcher-500", address)
        try:
            origin = launcher_origin(client)
            error = client.trace.wait(navigate_error(PAGE_ID, address), timeout=60, what="the page's failure")
            assert error.get("cause") == "HTTP 500", error
            client.trace.wait(lambda e: e.get("event") == "document-complete" and e.get("id") == PAGE_ID
                              and e.get("url") == "about:blank", after=0, timeout=30, what="the failure page")
            time.sleep(1.5)
            shot = screenshot(args.artifacts, "failure-launcher-gtk.png", required=True)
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
        client = Client(args, args.client, "launcher-refused", address)
        try:
            origin = launcher_origin(client)
            error = client.trace.wait(navigate_error(PAGE_ID, address), timeout=60, what="the page's failure")
            print("     cause: %s" % error.get("cause"))
            time.sleep(1.5)
            failure_page_in_area(origin)
        finally:
            client.stop()

    def game_http_error():
        address = args.url + "/status/502?skey=ab12"
        client = Client(args, args.game_client, "game-502")
        try:
            error = client.trace.wait(navigate_error(GAME_ID, address), timeout=90, what="the game page's failure")
            assert error.get("cause") == "HTTP 502", error
            client.trace.wait(lambda e: e.get("event") == "game-page" and e.get("kind") == "failed", timeout=10,
                              what="the failure page drawn")
            client.trace.wait(lambda e: e.get("event") == "document-complete" and e.get("id") == GAME_ID
                              and e.get("url") == "about:blank", timeout=30, what="the failure page")
            time.sleep(1.5)
            shot = screenshot(args.artifacts, "failure-game-gtk.png", required=True)
            print("     screenshot %s" % shot)
            # Maximised over the work area: the page lies below the 27-pixel band.
            data = grab(0, 40, 1366, 600)
            share = share_of(data, FAILURE_BACKGROUND)
            assert share > 0.8, "the game window shows %.0f%% of the failure page's background" % (100 * share)
        finally:
            client.stop()

    check("a login page answering 500 shows the failure page; its retry asks again", launcher_http_error)
    check("a login page on a refused port shows the failure page", launcher_refused)
    check("a game page answering 502 shows the failure page instead of black", game_http_error)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
