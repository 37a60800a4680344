#!/usr/bin/env python3
"""Drives the client's game window with xdotool and checks what the trace says.

The client runs with TAMSEL_TRACE=FILE and TAMSEL_MSGBOX_ANSWER=ok, opening the game window at
once on the dev server's game page with the sample skin. Checked in order: it opens maximised
over the work area, the game page exactly as large as the browser's place (it reports its size
to the dev server; no black strip beside it); a double-click on the band restores it centred, and
a reload there keeps the page inside the frame; it drags by the band; an
edge drag stops at the minimum width; a double-click on a title button changes no size state;
a double-click on the band maximises again; F8 enters and leaves full screen; Alt+D hides and
brings it back; the page bridge (with pages: the browser revealed only by the game site's
documents, the GM chat page's own announcement showing the GM chat button, the game page calling
every window.external method, seen in the trace and on screen,
the customer-service address replaced, the GM chat window showing its page); the close button
asks, and on OK a new instance starts with no argument while this one ends. Screenshots of the
three looks and of the GM chat window go to the artifacts folder.
"""

import json
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import (TITLE, Cases, Run, arguments, click, double_click, drag, grab, key,  # noqa: E402
                           rect_of)

MIN_W, MIN_H = 1100, 650  # the sample's minGameWidth x minGameHeight


def is_game_window(e, action=None):
    return e.get("event") == "window" and e.get("title") == TITLE and (action is None or e.get("action") == action)


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "game", screen=(1366, 768)) as run:
        server = run.start_devserver()
        url = server.url
        # The sample skin, opening the game window at once on the dev server (with every page
        # call on the first click where pages render).
        first = url + "/game/enter?skey=ab12&server=3" + ("&bridge=1" if run.pages else "")
        client = run.start_client(run.pack_client(keys={"firstUrl": first, "urlplatform": url + "/api/platform",
                                                        "server": ""}),
                                  env={"TAMSEL_MSGBOX_ANSWER": "ok"})
        return drive(run, server, client)


def drive(run, server, client):
    trace = client.trace
    cases = Cases()
    check = cases.check

    def page_size_becomes(expected, what, timeout=15.0):
        """Waits until the game page's last reported size (innerWidth x innerHeight) is `expected`."""
        deadline = time.time() + timeout
        while True:
            reports = viewport_reports(server)
            if reports and reports[-1] == expected:
                return
            if time.time() >= deadline:
                raise AssertionError("%s: the page reports %s, its browser's place is %s" %
                                     (what, reports[-3:], expected))
            time.sleep(0.1)

    def geometry():
        moves = [e for e in trace.all() if is_game_window(e) and e.get("action") in ("shown", "moved")]
        return rect_of(moves[-1]) if moves else None

    def settle(expected, what, timeout=20.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if geometry() == expected:
                return
            time.sleep(0.05)
        raise AssertionError("%s: expected %s, got %s" % (what, expected, geometry()))

    shown = trace.wait(lambda e: is_game_window(e, "shown"), timeout=90, what="the game window")
    work = rect_of(shown)
    if run.pages:
        trace.wait(lambda e: e.get("event") == "document-complete" and "/game/enter" in e.get("url", ""),
                   timeout=60, what="the game page")
    time.sleep(1.0 if run.pages else 3.0)
    run.shot("game-{}-maximised.png")
    normal = ((work[2] - MIN_W) // 2, (work[3] - MIN_H) // 2, MIN_W, MIN_H)
    state = {"rect": normal}

    def opens_maximised_over_the_work_area():
        if work[0] != 0 or work[1] != 0:
            raise AssertionError("opened at %s" % (work,))

    def the_page_fills_the_maximised_window():
        # Maximised there are no side pieces: the browser's place is the whole width below the
        # 27-pixel band, and the page must be exactly as large, with no black strip beside it.
        page_size_becomes((work[2], work[3] - 27), "maximised")
        time.sleep(0.5)
        run.shot("game-{}-maximised-page.png")
        right = grab(work[2] - 8, 200, 8, 200)
        bottom = grab(work[2] - 300, work[3] - 5, 200, 5)
        for name, pixels in (("right", right), ("bottom", bottom)):
            black = pixels.count((0, 0, 0))
            if not pixels.whole() or black:
                raise AssertionError("black at the %s edge: %d pixels" % (name, black))

    def band_double_click_restores_centred():
        double_click((600, 12))
        settle(normal, "restore")
        time.sleep(0.5)
        run.shot("game-{}-normal.png")

    def a_reload_in_the_normal_state_keeps_the_page_in_the_frame():
        x, y, w, h = state["rect"]
        mark = trace.count()
        click((x + w - 272 - 3 + 30, y + 2 + 11))  # the refresh button
        trace.wait(lambda e: e.get("event") == "game-page" and e.get("top") is True, after=mark, timeout=30,
                   what="the reloaded game page")
        # Inside the frame: 3-pixel sides, the 27-pixel band and the 3-pixel bottom piece.
        page_size_becomes((w - 6, h - 30), "normal, reloaded")

    def drags_by_the_band():
        x, y, w, h = state["rect"]
        drag((x + 600, y + 10), (x + 550, y + 40))
        state["rect"] = (x - 50, y + 30, w, h)
        settle(state["rect"], "drag")

    def edge_resize_stops_at_the_minimum():
        x, y, w, h = state["rect"]
        drag((x + 1, y + 300), (x + 201, y + 300))
        state["rect"] = (x + 200, y, MIN_W, h)
        settle(state["rect"], "left edge pushed right")

    def double_click_on_a_button_changes_nothing():
        x, y, w, h = state["rect"]
        mark = trace.count()
        # The refresh button (x = -272 from the right edge, inside the 3-pixel side piece).
        double_click((x + w - 272 - 3 + 30, y + 2 + 11))
        time.sleep(1.0)
        moves = [e for e in trace.all()[mark:] if is_game_window(e, "moved")]
        if moves:
            raise AssertionError("the window moved: %s" % moves)

    def band_double_click_maximises():
        x, y, w, h = state["rect"]
        double_click((x + 500, y + 12))
        settle(work, "maximise")

    def f8_toggles_full_screen():
        mark = trace.count()
        key("F8")
        trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "full screen" and e.get("on") is True,
                   after=mark, timeout=20, what="full screen")
        time.sleep(0.5)
        run.shot("game-{}-fullscreen.png")
        mark = trace.count()
        key("F8")
        trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "full screen" and e.get("on") is False,
                   after=mark, timeout=20, what="full screen left")
        settle(work, "back to maximised")

    def alt_d_hides_and_shows():
        mark = trace.count()
        key("alt+d")
        trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "tray" and e.get("on") is True,
                   after=mark, timeout=20, what="hidden")
        mark = trace.count()
        key("alt+d")
        trace.wait(lambda e: e.get("event") == "game" and e.get("state") == "tray" and e.get("on") is False,
                   after=mark, timeout=20, what="shown again")

    def close_button_asks_and_restarts():
        mark = trace.count()
        click((work[2] - 28 + 14, 13))
        box = trace.wait(lambda e: e.get("event") == "msgbox", after=mark, timeout=20, what="the question")
        if box.get("caption") != TITLE:
            raise AssertionError("caption %r" % box.get("caption"))
        trace.wait(lambda e: e.get("event") == "restart" and e.get("started") is True, after=mark, timeout=20,
                   what="the restart")
        if client.wait_end(10) is None:
            raise AssertionError("the first instance did not end")
        if not client.session:
            return
        # The new instance: in the same session (with the engine's helper processes), started
        # with no argument.
        found = []
        deadline = time.time() + 10
        while time.time() < deadline and not found:
            found = client.others_in_session("Launcher")
            time.sleep(0.1)
        if not found:
            raise AssertionError("no new instance")
        if found[0] != [found[0][0]]:
            raise AssertionError("new instance command line %r" % found[0])
        trace.wait(lambda e: e.get("event") == "startup" and e.get("step") == "first window", after=mark,
                   timeout=30, what="the new instance's start")

    check("opens maximised over the work area", opens_maximised_over_the_work_area)
    if run.pages:
        check("the page fills the maximised window", the_page_fills_the_maximised_window)
    check("band double-click restores centred", band_double_click_restores_centred)
    if run.pages:
        check("a reload in the normal state keeps the page in the frame",
              a_reload_in_the_normal_state_keeps_the_page_in_the_frame)
    check("drags by the band", drags_by_the_band)
    check("edge resize stops at the minimum", edge_resize_stops_at_the_minimum)
    check("double-click on a button changes nothing", double_click_on_a_button_changes_nothing)
    check("band double-click maximises", band_double_click_maximises)
    check("F8 toggles full screen", f8_toggles_full_screen)
    check("Alt+D hides and shows", alt_d_hides_and_shows)
    if run.pages:
        bridge_checks(run, trace, work, check)
    check("close asks and restarts", close_button_asks_and_restarts)
    return run.finish(cases)


def viewport_reports(server):
    """The sizes the game page reported to the dev server, oldest first."""
    sizes = []
    for query in server.requests("/game/viewport"):
        try:
            sizes.append((int(query["w"][0]), int(query["h"][0])))
        except (KeyError, ValueError):
            pass
    return sizes


def bridge_checks(run, trace, work, check):
    """The page bridge on the maximised window (the game page opened with bridge=1)."""
    width = work[2]
    announced_button = (width - 554, 2, 42, 22)  # the chat page's own GM, GM小美: 3 x 14 pixels
    chat_button = (width - 540, 2, 28, 22)  # the GM chat button once the game page named "GM"
    title_band = (38, 6, 320, 16)           # titlex, titley, titleWidth, titleHeight
    state = {}

    def revealed_only_by_the_game_site():
        events = trace.all()
        first_reveal = next((i for i, e in enumerate(events) if e.get("event") == "game-page"), None)
        if first_reveal is None:
            raise AssertionError("the page was never revealed")
        completes = [e for e in events[:first_reveal] if e.get("event") == "document-complete" and e.get("id") == 170]
        if not completes or "127.0.0.1" not in completes[-1].get("url", ""):
            raise AssertionError("revealed after %s" % completes[-1:])
        # WebKitGTK goes to the game page without a blank document first; if one completes (the
        # WebBrowser control's, or a failure page), it must not reveal the page.
        reveals = [e for e in events if e.get("event") == "game-page"]
        if any("about:blank" in e.get("url", "") for e in reveals):
            raise AssertionError("about:blank revealed the page")
        if not any(e.get("top") is False and "/game/frame" in e.get("url", "") for e in reveals):
            raise AssertionError("the game site's frame did not count: %s" % reveals)
        if not any(e.get("top") is True and "/game/enter" in e.get("url", "") for e in reveals):
            raise AssertionError("the game page did not count: %s" % reveals)

    def the_chat_pages_announcement_shows_the_gm_chat_button():
        # The player's path: nobody touches the game page; the GM chat page, loaded hidden at
        # set-up, announces its GM itself, and the button appears with that name's width.
        call = trace.wait(lambda e: e.get("event") == "external-call" and e.get("method") == "getGsName",
                          timeout=30, what="the chat page's getGsName")
        try:
            names = json.loads(call.get("args", ""))
        except ValueError:
            names = None
        if names != ["GM\u5c0f\u7f8e"]:
            raise AssertionError("the first getGsName was %r" % call.get("args"))
        deadline = time.time() + 10
        while not grab(*announced_button).lit():
            if time.time() > deadline:
                raise AssertionError("no GM chat button at %s" % (announced_button,))
            time.sleep(0.2)
        time.sleep(0.3)
        run.shot("game-{}-maximised-gm.png")

    def game_page_calls_every_method():
        state["title_before"] = grab(*title_band)
        mark = trace.count()
        click((300, 300))  # the game's canvas: bridge=1 runs every method on the first click
        trace.wait(lambda e: e.get("event") == "external-call" and e.get("method") == "JsCallClient"
                   and e.get("args") == '["6","S12"]', after=mark, timeout=10, what="the last call")
        calls = [(e.get("method"), e.get("args")) for e in trace.all()[mark:] if e.get("event") == "external-call"]
        methods = {m for m, _ in calls}
        for name in ("JsCallClient", "getGsName", "getNewMsg", "Is360Game"):
            if name not in methods:
                raise AssertionError("%s never reached the client: %s" % (name, calls))
        if "jscallclient" in methods:
            raise AssertionError("a wrongly cased name reached the client")
        for expected in ('[6,"S99"]', '["6"]', '["3"]', '["5","x"]', '["9"]'):
            if ("JsCallClient", expected) not in calls:
                raise AssertionError("JsCallClient(%s) missing: %s" % (expected, calls))

    def title_text_and_chat_button_on_screen():
        time.sleep(0.6)
        if grab(*title_band) == state.get("title_before"):
            raise AssertionError("the title band did not change")
        looks = set()
        lit = False
        for _ in range(8):
            pixels = grab(*chat_button)
            looks.add(pixels)
            lit = lit or pixels.lit()
            time.sleep(0.15)
        if not lit:
            raise AssertionError("no GM chat button at %s" % (chat_button,))
        if len(looks) < 2:
            raise AssertionError("the GM chat button does not blink")

    def customer_service_address_replaced():
        mark = trace.count()
        click((width - 334 + 30, 13))
        link = trace.wait(lambda e: e.get("event") == "link", after=mark, timeout=20, what="the service link")
        if not link.get("url", "").endswith("/service?from=game&b=2"):
            raise AssertionError("the service button opens %r" % link.get("url"))

    def gm_chat_window_shows_its_page():
        if not any(e.get("event") == "document-complete" and "/gmchat" in e.get("url", "") for e in trace.all()):
            raise AssertionError("the chat page never completed")
        mark = trace.count()
        click((chat_button[0] + 14, chat_button[1] + 11))
        shown = trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown"
                           and e.get("width") == 438 and e.get("height") == 413, after=mark, timeout=20,
                           what="the GM chat window")
        if shown.get("title") != "GM":
            raise AssertionError("chat window title %r" % shown.get("title"))
        time.sleep(1.0)
        run.shot("game-{}-gmchat.png")
        x, y = shown["x"], shown["y"]
        area = grab(x, y, 438, 413)
        if not area.whole():
            raise AssertionError("grabbed %d bytes" % len(area.data))
        seen = {"frame": [area.pixel(i, 200) for i in range(4)], "title strip": area.pixel(200, 5),
                "page": area.pixel(219, 150)}
        # The 4-pixel frame along the edge, the dark red title strip, the chat page's message
        # area (#1b0d0e) in the middle.
        if (139, 111, 47) not in seen["frame"] or seen["title strip"] != (82, 7, 11) or seen["page"] != (27, 13, 14):
            raise AssertionError("the chat window is not drawn as expected: %s" % seen)
        mark = trace.count()
        click((x + 404 + 14, y + 2 + 13))  # its close button hides it
        trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "hidden" and e.get("width") == 438,
                   after=mark, timeout=20, what="the chat window hidden")

    check("the page is revealed only by the game site's documents", revealed_only_by_the_game_site)
    check("the chat page's own announcement shows the GM chat button",
          the_chat_pages_announcement_shows_the_gm_chat_button)
    check("the game page calls every method", game_page_calls_every_method)
    check("title text and blinking GM chat button on screen", title_text_and_chat_button_on_screen)
    check("customer-service address replaced", customer_service_address_replaced)
    check("the GM chat window shows its page", gm_chat_window_shows_its_page)


if __name__ == "__main__":
    sys.exit(main())
