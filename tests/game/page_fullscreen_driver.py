#!/usr/bin/env python3
"""The page's own full screen in the game window, for real on GTK.

The dev server's game page with fullscreen=1: a click on the game asks for the page's full
screen on the whole document (document.documentElement.requestFullscreen(), as a game's
full-screen button does; FSTARGET=body or canvas in the environment asks for that element
instead), the key X leaves it from the page (document.exitFullscreen()), and the page reports
every change with whether it believes it is full screen. Checked in order:
- the page's request takes the window to full screen over the whole monitor, the page believes
  it; Esc brings both back to maximised;
- the client's own command (F8) during the page's full screen: the window back to maximised, the
  page out of its full screen;
- F8 during the page's full screen, then the page's own exit: nothing moves any more;
- F8 first (the player's full screen), the page's request and its own exit inside it: the window
  stays where F8 put it until F8 again;
- the GM chat window (on the same page) turns the page's request back: the page is out of its
  full screen again at once, and the game window stays maximised;
- the close button after the page's full screen ends the client cleanly.
Screenshots of the page's full screen entered and left go to the artifacts folder.
"""

import json
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import (ROOT, Cases, Run, arguments, click, event, grab, key, rect_of,  # noqa: E402
                           window_shown)

SCREEN = (1366, 768)
GAME = (300, 300)  # a point of the game's canvas, maximised and in full screen


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "pagefullscreen", screen=SCREEN) as run:
        if not run.pages:
            print("no page renders on this platform: nothing to check")
            return 0
        # The dev server's pages, but for the GM chat window's address: the game page with
        # fullscreen=1 as well, whose click asks for its full screen there too.
        www = os.path.join(run.work, "www")
        shutil.copytree(os.path.join(ROOT, "tools", "devserver", "www"), www)
        platform = os.path.join(www, "platform.json")
        with open(platform, encoding="utf-8") as f:
            answers = json.load(f)
        answers["gsurl"] = "{base}/game/enter?skey=chat&fullscreen=1"
        with open(platform, "w", encoding="utf-8") as f:
            json.dump(answers, f, ensure_ascii=False)
        server = run.start_devserver(www=www)
        target = os.environ.get("FSTARGET", "")
        first = server.url + "/game/enter?skey=ab12&fullscreen=1" + ("&fstarget=" + target if target else "")
        client = run.start_client(run.pack_client(keys={"firstUrl": first, "urlplatform": server.url + "/api/platform",
                                                        "server": ""}),
                                  env={"TAMSEL_MSGBOX_ANSWER": "ok"})
        return drive(run, server, client)


def drive(run, server, client):
    trace = client.trace
    cases = Cases()
    shown = trace.wait(window_shown(), timeout=90, what="the game window")
    work = rect_of(shown)
    trace.wait(lambda e: e.get("event") == "game-page" and "/game/enter" in e.get("url", ""), timeout=60,
               what="the game page")
    time.sleep(1.0)

    def geometry():
        moves = [e for e in trace.all() if e.get("event") == "window" and e.get("title") == shown.get("title")
                 and e.get("action") in ("shown", "moved")]
        return rect_of(moves[-1]) if moves else None

    def settle(expected, what, timeout=15.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if geometry() == expected:
                return
            time.sleep(0.05)
        raise AssertionError("%s: the window is at %s, not %s" % (what, geometry(), expected))

    def reports():
        return server.requests("/game/viewport")

    def page_believes(full, what, after, timeout=10.0):
        """The page's last report since `after` says it is (or is not) in its own full screen."""
        deadline = time.time() + timeout
        while True:
            got = [r for r in reports()[after:] if "fs" in r]
            if got and got[-1]["fs"][0] == ("1" if full else "0"):
                return got[-1]
            if time.time() >= deadline:
                raise AssertionError("%s: the page reports %s" % (what, [(r.get("fs"), r.get("why")) for r in got]))
            time.sleep(0.1)

    def full_screen(on, after, what):
        return trace.wait(event("game", state="full screen", on=on), after=after, timeout=15, what=what)

    def alive():
        if not client.alive():
            raise AssertionError("the client ended: %s" % client.wait_end(0))

    def page_request_then_escape():
        mark, seen = trace.count(), len(reports())
        click(GAME)  # the player's click: a gesture for the page's request
        entered = full_screen(True, mark, "full screen from the page")
        if entered.get("by") != "page":
            raise AssertionError("full screen by %r" % entered.get("by"))
        settle((0, 0) + SCREEN, "the page's full screen")
        report = page_believes(True, "entered", seen)
        if (report["w"][0], report["h"][0]) != (str(SCREEN[0]), str(SCREEN[1])):
            raise AssertionError("the page is %sx%s in its full screen" % (report["w"][0], report["h"][0]))
        time.sleep(0.8)
        alive()
        run.shot("pagefullscreen-{}-entered.png", required=True)
        # The page alone over the whole monitor: no frame, band or button; the game's own colour
        # (#0e0a12) along the top, left and bottom edges, its panel's (#1b0d0e) along the right.
        stage = (14, 10, 18)
        panel = stage if os.environ.get("FSTARGET") == "canvas" else (27, 13, 14)
        for name, rect, colour in (("top", (200, 0, 800, 4), stage), ("bottom", (0, SCREEN[1] - 4, 1000, 4), stage),
                                   ("left", (0, 40, 4, SCREEN[1] - 40), stage),
                                   ("right", (SCREEN[0] - 4, 0, 4, SCREEN[1]), panel)):
            if grab(*rect).share(colour) < 0.9:
                raise AssertionError("the page is not at the %s edge" % name)
        mark, seen = trace.count(), len(reports())
        key("Escape")
        full_screen(False, mark, "full screen left by Esc")
        settle(work, "back to maximised after Esc")
        page_believes(False, "after Esc", seen)
        time.sleep(0.8)
        alive()
        run.shot("pagefullscreen-{}-left.png", required=True)
        # The band is back above the page.
        if grab(200, 0, 800, 20).share((14, 10, 18)) > 0.5:
            raise AssertionError("no title band after leaving")

    def the_clients_command_ends_the_pages_full_screen():
        mark, seen = trace.count(), len(reports())
        click(GAME)
        full_screen(True, mark, "full screen from the page")
        page_believes(True, "entered", seen)
        mark, seen = trace.count(), len(reports())
        key("F8")
        full_screen(False, mark, "full screen left by F8")
        settle(work, "back to maximised after F8")
        page_believes(False, "after F8", seen)
        trace.wait(event("page-fullscreen", entered=False), after=mark, timeout=10, what="the page's leaving")
        time.sleep(1.0)
        alive()
        # The page's leaving, reported after the window left, moved nothing.
        if geometry() != work or trace.matching(event("game", state="full screen"), after=mark)[1:]:
            raise AssertionError("the window moved again: %s" % trace.matching(event("game"), after=mark))

    def f8_then_the_pages_own_exit():
        mark, seen = trace.count(), len(reports())
        click(GAME)
        full_screen(True, mark, "full screen from the page")
        page_believes(True, "entered", seen)
        key("F8")
        full_screen(False, mark, "full screen left by F8")
        settle(work, "back to maximised after F8")
        mark, seen = trace.count(), len(reports())
        key("x")  # the page's own document.exitFullscreen()
        got = wait_report(seen)
        time.sleep(1.0)
        alive()
        if geometry() != work or trace.matching(event("game", state="full screen"), after=mark):
            raise AssertionError("the page's exit moved the window: %s" % trace.matching(event("game"), after=mark))
        if got.get("fs") != ["0"]:
            raise AssertionError("the page reports %s" % got)

    def the_players_full_screen_outlasts_the_pages():
        mark = trace.count()
        key("F8")
        entered = full_screen(True, mark, "full screen by F8")
        if entered.get("by") != "key":
            raise AssertionError("full screen by %r" % entered.get("by"))
        settle((0, 0) + SCREEN, "F8's full screen")
        mark, seen = trace.count(), len(reports())
        click(GAME)
        trace.wait(event("page-fullscreen", entered=True), after=mark, timeout=10, what="the page's full screen")
        page_believes(True, "entered inside F8's", seen)
        seen = len(reports())
        key("x")
        trace.wait(event("page-fullscreen", entered=False), after=mark, timeout=10, what="the page's exit")
        page_believes(False, "the page's own exit", seen)
        time.sleep(1.0)
        alive()
        if geometry() != (0, 0) + SCREEN or trace.matching(event("game", state="full screen"), after=mark):
            raise AssertionError("the page ended the player's full screen: %s" % trace.matching(event("game"), after=mark))
        mark = trace.count()
        key("F8")
        full_screen(False, mark, "F8 again")
        settle(work, "back to maximised")

    def the_window_closes_cleanly_after_the_pages_full_screen():
        # The page's full screen once more, left by the page; then the close button's question,
        # answered OK: this client ends by itself (a new one starts), with no crash on the way.
        mark, seen = trace.count(), len(reports())
        click(GAME)
        full_screen(True, mark, "full screen from the page")
        key("x")
        full_screen(False, mark, "the page's own exit")
        settle(work, "back to maximised")
        time.sleep(0.2)
        mark = trace.count()
        click((work[2] - 28 + 14, 13))  # the close button
        trace.wait(event("restart", started=True), after=mark, timeout=20, what="the restart")
        status = client.wait_end(15)
        if status != 0:
            raise AssertionError("the client ended with %s" % status)

    def the_gm_chat_window_turns_the_request_back():
        # The game page names its GM (its getGsName button), the GM chat button opens the chat
        # window on the same game page, and a click on that page's game asks for its full screen.
        mark = trace.count()
        click((work[2] - 116, 258))  # the game page's getGsName button
        trace.wait(event("external-call", method="getGsName"), after=mark, timeout=10, what="getGsName")
        time.sleep(0.5)
        mark = trace.count()
        click((work[2] - 540 + 14, 13))  # the GM chat button, 28 pixels wide for "GM"
        chat = trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown"
                          and e.get("width") == 438 and e.get("height") == 413, after=mark, timeout=10,
                          what="the GM chat window")
        time.sleep(1.0)
        seen = len(reports())
        mark = trace.count()
        click((chat["x"] + 2 + 60, chat["y"] + 28 + 150))  # the chat page's game
        trace.wait(event("page-fullscreen", id=171, entered=True), after=mark, timeout=10, what="the request")
        trace.wait(event("page-fullscreen-exit", id=171, asked=True), after=mark, timeout=10, what="the refusal")
        trace.wait(event("page-fullscreen", id=171, entered=False), after=mark, timeout=10, what="the page's leaving")
        time.sleep(1.0)
        alive()
        run.shot("pagefullscreen-{}-gmchat.png")
        if trace.matching(event("game", state="full screen"), after=mark):
            raise AssertionError("the game window went full screen")
        if geometry() != work:
            raise AssertionError("the game window moved to %s" % (geometry(),))
        chat_reports = [r for r in reports()[seen:] if "fs" in r and r.get("w") != [str(work[2])]]
        if not chat_reports or chat_reports[-1]["fs"] != ["0"]:
            raise AssertionError("the chat page reports %s" % [(r.get("w"), r.get("fs"), r.get("why")) for r in chat_reports])

    def wait_report(seen, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            got = [r for r in reports()[seen:] if "fs" in r]
            if got:
                return got[-1]
            time.sleep(0.1)
        raise AssertionError("the page reported nothing")

    cases.check("the page's request: full screen over the monitor, Esc back to maximised", page_request_then_escape)
    cases.check("the client's command ends the page's full screen", the_clients_command_ends_the_pages_full_screen)
    cases.check("F8, then the page's own exit moves nothing", f8_then_the_pages_own_exit)
    cases.check("the player's full screen outlasts the page's", the_players_full_screen_outlasts_the_pages)
    cases.check("the GM chat window turns the page's request back", the_gm_chat_window_turns_the_request_back)
    cases.check("the window closes cleanly after the page's full screen",
                the_window_closes_cleanly_after_the_pages_full_screen)
    return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
