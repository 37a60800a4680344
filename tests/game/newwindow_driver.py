#!/usr/bin/env python3
"""A game page's new windows for real on GTK: the player's own browser opens the address of a
click exactly once, and nothing else reaches it.

The client runs the game window at once on the dev server's /game/newwindow page: a link with
target="_blank" over its left half, a button over its right half whose click calls window.open
twice, and a timer that calls window.open with no click. The player's browser is a fake
xdg-open first on the client's PATH that appends its argument to a file. Checked: the timer's
window reaches nothing (window.open gives null, nothing is opened); a click on the link opens
its address once; a click on the button opens the first address only, the second request of the
same click is refused; the next click opens again; the game window keeps its page throughout.
"""

import os
import stat
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import Cases, Run, arguments, click, event, wait_until, window_shown  # noqa: E402

FAKE_OPENER = """#!/bin/sh
printf '%%s\\n' "$1" >> '%s'
"""


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "newwindow", screen=(1366, 768)) as run:
        server = run.start_devserver()
        url = server.url
        opened_path = os.path.join(run.work, "opened.txt")
        bin_dir = os.path.join(run.work, "bin")
        os.makedirs(bin_dir)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write(FAKE_OPENER % opened_path)
        os.chmod(opener, stat.S_IRWXU)
        client = run.start_client(
            run.pack_client(keys={"firstUrl": url + "/game/newwindow?skey=ab12", "urlplatform": url + "/api/platform",
                                  "server": ""}),
            env={"TAMSEL_MSGBOX_ANSWER": "ok", "PATH": bin_dir + os.pathsep + os.environ.get("PATH", "")})
        client.trace.wait(window_shown(), timeout=90, what="the game window")

        def opened():
            try:
                with open(opened_path) as f:
                    return [line.rstrip("\n") for line in f]
            except OSError:
                return []

        def reports(name):
            return [q[name][0] for q in server.requests("/game/viewport") if name in q]

        loaded = wait_until(lambda: reports("loaded"), 60, "the page loaded")
        cases = Cases()

        def settle():
            time.sleep(1.5)  # what a click sets going has reached the opener by then

        def the_timer_reaches_nothing():
            assert wait_until(lambda: reports("timer"), 20, "the timer's window.open") == ["null"], reports("timer")
            settle()
            assert opened() == [], opened()

        def a_link_click_opens_its_address_once():
            click((340, 400))
            wait_until(opened, 20, "the fake browser")
            settle()
            assert opened() == [url + "/recharge?a=1&b=2"], opened()

        def the_second_window_of_one_click_is_refused():
            mark = client.trace.count()
            click((1020, 400))
            wait_until(lambda: reports("clicked"), 20, "the button's click")
            settle()
            assert opened() == [url + "/recharge?a=1&b=2", url + "/forum"], opened()
            outcomes = [(e.get("url"), e.get("outcome")) for e in client.trace.matching(event("new-window-outcome"),
                                                                                          after=mark)]
            assert (url + "/forum", "browser") in outcomes, outcomes
            # WebKit hands the client the second request with the click's gesture too.
            assert (url + "/second", "refused: gesture spent") in outcomes, outcomes

        def the_next_click_opens_again_and_the_page_stays():
            mark = client.trace.count()
            click((1020, 400))
            wait_until(lambda: len(reports("clicked")) == 2, 20, "the second click")
            settle()
            assert opened()[2:] == [url + "/forum"], opened()
            assert reports("loaded") == loaded, "the page was loaded again: %s" % reports("loaded")
            tops = client.trace.matching(lambda e: e.get("event") == "document-complete", after=mark)
            assert tops == [], "the game page changed: %s" % tops

        cases.check("a window.open from a timer reaches nothing", the_timer_reaches_nothing)
        cases.check("a click on a target=_blank link opens its address once", a_link_click_opens_its_address_once)
        cases.check("a second window.open of the same click is refused", the_second_window_of_one_click_is_refused)
        cases.check("the next click opens again; the game keeps its page", the_next_click_opens_again_and_the_page_stays)
        run.shot("newwindow-{}.png")
        return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
