#!/usr/bin/env python3
"""Drives the game window's server list panel with xdotool and checks the outcome.

The client opens the game window maximised on the dev server's game page of server 3 with the
panel open (TAMSEL_OPEN_SERVER_LIST=1). Checked in order: the panel is drawn in its place (its
frame colour on its edges) with server 3 preselected; Enter and Escape in the list leave it
there; the next server in the dropped-down list (12) is chosen and "换 服" takes the game page there;
"[注销]" ends this instance and starts a new one whose one argument is the platform's logout
address; that instance opens the panel again on a list of 12,000 servers. Screenshots of the
panel go to the artifacts folder.

Under Wine (--platform wine) no page loads: the change is checked by the navigation it asks for, and
the logout by the restart the client records (the Wine run ends with its first instance, so the
new instance and its 12,000 servers are checked on Linux only).
"""

import os
import sys
import time
import urllib.request

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Cases, Pixels, Run, arguments, click, xdo  # noqa: E402

FRAME = (42, 37, 33)
# The panel hangs from y 32 of the maximised window with its right end 21 pixels right of the
# sample's server list button (x 404). Its size is 219 x 44 dialog units, whose pixels depend on
# the platform's dialog font: the driver measures it from the frame on screen.
PANEL_RIGHT, PANEL_TOP = 425, 32
DIALOG_UNITS = (219, 44)


class Panel:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.left = PANEL_RIGHT - width

    def unit(self, x, y):
        return (self.left + x * self.width // DIALOG_UNITS[0], PANEL_TOP + y * self.height // DIALOG_UNITS[1])

    def list_field(self):
        return self.unit(80 + 30, 23 + 5)  # inside the list's edit field

    def change_button(self):
        return self.unit(170 + 23, 22 + 7)  # "换 服"

    def logout_link(self):
        return self.unit(192 + 11, 8 + 4)  # "[注销]"


def measure_panel(shot):
    """The panel's size from its frame in the screenshot's pixels: the run of frame colour along
    its top edge (leftwards from its right end) and down its right edge."""
    x = PANEL_RIGHT - 1
    while x > 0 and shot.pixel(x - 1, PANEL_TOP + 1) == FRAME:
        x -= 1
    y = 0
    while y + 1 < 300 and shot.pixel(PANEL_RIGHT - 1, PANEL_TOP + y + 1) == FRAME:
        y += 1
    if shot.pixel(PANEL_RIGHT - 1, PANEL_TOP + 1) != FRAME or x >= PANEL_RIGHT - 20 or y < 20:
        raise AssertionError("no panel frame at the right end x %d, top y %d" % (PANEL_RIGHT, PANEL_TOP))
    # The 4-pixel lines lie half outside the client area, where nothing of them shows.
    return Panel(PANEL_RIGHT - x, y + 1)


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "serverlist", screen=(1366, 768)) as run:
        server = run.start_devserver()
        url = server.url
        # The player is on server 3: the platform names it as the current server from the start,
        # so the panel preselects it.
        urllib.request.urlopen(url + "/game/enter?skey=ab12&server=3", timeout=10).read()
        client = run.start_client(run.pack_client(keys={"firstUrl": url + "/game/enter?skey=ab12&server=3",
                                                        "urlplatform": url + "/api/platform", "server": ""}),
                                  env={"TAMSEL_MSGBOX_ANSWER": "ok", "TAMSEL_OPEN_SERVER_LIST": "1"})
        return drive(run, server, client)


def drive(run, server, client):
    trace = client.trace
    base = server.url
    cases = Cases()
    check = cases.check

    def platform_types():
        return [query.get("type", ["?"])[0] for query in server.requests("/api/platform")]

    trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown", timeout=90,
               what="the game window")
    if run.pages:
        trace.wait(lambda e: e.get("event") == "document-complete" and "/game/enter" in e.get("url", ""),
                   timeout=60, what="the game page")
    time.sleep(1.5 if run.pages else 4.0)

    state = {}

    def panel_drawn(path):
        shot = Pixels.of_file(path)
        panel = measure_panel(shot)
        expected = state.setdefault("panel", panel)
        if (panel.width, panel.height) != (expected.width, expected.height):
            raise AssertionError("the panel changed size: %sx%s" % (panel.width, panel.height))
        bottom = shot.pixel(panel.left + 100, PANEL_TOP + panel.height - 1)
        if bottom != FRAME:
            raise AssertionError("frame colour %s expected on the bottom edge, got %s" % (FRAME, bottom))
        inside = shot.pixel(panel.left + 6, PANEL_TOP + panel.height - 8)
        if inside != (0, 0, 0):
            raise AssertionError("black background expected, got %s" % (inside,))
        # The change button's picture (gamePic18) is not black.
        if shot.pixel(*panel.change_button()) == (0, 0, 0):
            raise AssertionError("no change button at %s" % (panel.change_button(),))

    def opens_in_place_after_asking_the_platform():
        shot = run.shot("serverlist-{}-open.png", required=True)
        panel_drawn(shot)
        print("     panel %dx%d at %d,%d" % (state["panel"].width, state["panel"].height, state["panel"].left,
                                            PANEL_TOP))
        # The game window asks 1 and 4 at its set-up; the panel 4, 5 and 3, in that order.
        types = platform_types()
        if types[-3:] != ["4", "5", "3"]:
            raise AssertionError("platform questions %s" % types)

    def enter_and_escape_keep_it():
        click(state["panel"].list_field())
        xdo("key", "Return")
        time.sleep(0.3)
        xdo("key", "Escape")
        time.sleep(0.5)
        panel_drawn(run.shot("serverlist-{}-keys.png", required=True))

    def change_goes_to_the_chosen_server():
        # Server 3 is preselected (the current one); one step down the list is server 12.
        mark = trace.count()
        click(state["panel"].list_field())
        xdo("key", "alt+Down")  # the list drops down with the selected server highlighted
        time.sleep(0.6)
        xdo("key", "Down")
        time.sleep(0.3)
        xdo("key", "Return")
        time.sleep(0.5)
        click(state["panel"].change_button())
        nav = trace.wait(lambda e: e.get("event") == "navigate" and "server=" in e.get("url", ""), after=mark,
                         timeout=30, what="the navigation to the chosen server")
        expected = "%s/game/enter?skey=ab12&server=12" % base
        if nav.get("url") != expected:
            raise AssertionError("navigated to %r, expected %r" % (nav.get("url"), expected))
        if run.pages:
            trace.wait(lambda e: e.get("event") == "document-complete" and e.get("url") == expected, after=mark,
                       timeout=30, what="the chosen server's page")
        time.sleep(1.5)
        run.shot("serverlist-{}-changed.png", required=True)

    def logout_restarts_with_the_logout_address():
        # The new instance (firstUrl is set: the game window again, with its panel) gets a list
        # of more than 10,000 servers.
        urllib.request.urlopen(urllib.request.Request("%s/_control" % base, data=b"type=5&servers=12000"),
                               timeout=10).read()
        mark = trace.count()
        state["logout mark"] = mark
        click(state["panel"].logout_link())
        logout = "%s/login?logout=1" % base
        restart = trace.wait(lambda e: e.get("event") == "restart", after=mark, timeout=30, what="the restart")
        if restart.get("argument") != logout or restart.get("started") is not True:
            raise AssertionError("restart %r" % restart)
        trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "hidden" and
                   e.get("title") == "Tamsel-Online", after=mark, timeout=30, what="the game window ending")
        if not client.session:
            return
        if client.wait_end(15) is None:
            raise AssertionError("the first instance did not end")
        found = []
        deadline = time.time() + 10
        while time.time() < deadline and not found:
            found = client.others_in_session("Launcher")
            time.sleep(0.1)
        if not found:
            raise AssertionError("no new instance")
        if found[0][1:] != [logout.encode()]:
            raise AssertionError("new instance command line %r" % found[0])

    def new_instance_lists_twelve_thousand_servers():
        if "logout mark" not in state:
            raise AssertionError("no logout")
        trace.wait(lambda e: e.get("event") == "query" and e.get("type") == 5 and e.get("count") == 12000,
                   after=state["logout mark"], timeout=90, what="the new instance's 12,000 servers")
        trace.wait(lambda e: e.get("event") == "query" and e.get("type") == 3, after=state["logout mark"],
                   timeout=60, what="the new instance's last question")
        # Filling the list takes a while under the sanitizers: wait for the panel to appear.
        start = time.time()
        deadline = start + 120
        while True:
            try:
                panel_drawn(run.shot("serverlist-{}-many.png", required=True))
                break
            except AssertionError:
                if time.time() > deadline:
                    raise
                time.sleep(1.0)
        print("     drawn after %.1f s" % (time.time() - start))

    check("opens in place after asking the platform", opens_in_place_after_asking_the_platform)
    check("Enter and Escape keep it", enter_and_escape_keep_it)
    check("change goes to the chosen server", change_goes_to_the_chosen_server)
    check("logout restarts with the logout address", logout_restarts_with_the_logout_address)
    if client.session:  # the Wine run ends with its first instance
        check("the new instance lists 12,000 servers", new_instance_lists_twelve_thousand_servers)
    return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
