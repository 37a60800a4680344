#!/usr/bin/env python3
"""The Windows client packed with pageEngine=webview2 on a machine without the WebView2 runtime
(the Wine prefix has none): it takes the WebBrowser control for the run and says why in the
trace, the launcher window comes up as it does today, and the control's document mode the skin
configures is written at start-up. Under Wine no page renders; the trace tells.

    fallback_driver.py --platform wine --launcher LAUNCHER_EXE --pack P --devserver D --artifacts A
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from window_driver import Cases, Run, arguments, event  # noqa: E402


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "webview2-fallback", screen=(1280, 1024)) as run:
        url = run.start_devserver().url
        client = run.start_client(run.pack_client(
            replace={"http://127.0.0.1:8765": url,
                     "[global]": "[global]\npageEngine=webview2\ncontrolDocumentMode=11001"},
            keys={"server": ""}), env={"TAMSEL_MSGBOX_ANSWER": "1"})
        cases = Cases()

        def falls_back_to_the_control():
            chosen = client.trace.wait(event("page-engine"), timeout=120, what="the page engine's choice")
            assert chosen.get("chosen") == "webbrowser", chosen
            assert "not installed" in chosen.get("why", ""), chosen
            client.trace.wait(lambda e: e.get("event") == "window" and e.get("action") == "shown" and e.get("title"),
                              timeout=120, what="the launcher window")
            feature = client.trace.wait(event("control-feature", feature="FEATURE_BROWSER_EMULATION"), timeout=120,
                                        what="the control's document mode")
            assert feature.get("action") == "written" and feature.get("value") == 11001, feature
            # One choice for the run, made before the launcher's page was asked for.
            assert len(client.trace.matching(event("page-engine"))) == 1, client.trace.matching(event("page-engine"))
            print("fallback to the control: %s" % chosen.get("why"), flush=True)

        cases.check("without a runtime the client takes the control for the run and says why",
                    falls_back_to_the_control)
        return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
