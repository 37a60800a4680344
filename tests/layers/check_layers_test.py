#!/usr/bin/env python3
"""The layer check on small source trees: each case adds files to a clean tree and names the
faults the check must print for them (none for what the page allows)."""

import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

sys.dont_write_bytecode = True  # nothing of the check is left in the source tree
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

PAGE = textwrap.dedent("""\
    # Architecture

    ## The layers

    | Layer | Folders | Library | May include |
    |---|---|---|---|
    | bottom | `base/` (trace), `sys/` (files), `sys/<backend>/` | `lib_base` | nothing else |
    | configuration | `config/` | `lib_config` | bottom, `res/Texts.h` |
    | window framework | `ui/` (portable), `ui/<backend>/` | `lib_ui` | bottom |
    | browser host | `web/` (portable), `web/<backend>/` | `lib_web` | window framework, bottom |
    | resources | `res/` | `lib_res` | window framework (headers only), bottom |
    | windows | `game/` `launcher/` | `lib_windows` | every layer below, application |
    | application | `app/` | `lib_app` | everything |
    | programs | `tests/` | executables | anything |

    | Backend | Platform headers | Also includes |
    |---|---|---|
    | `sys/win32/` | Windows | — |
    | `sys/posix/` | POSIX | — |
    | `ui/win32/` | Windows | `sys/win32/Text.h` |
    | `ui/gtk/` | GTK, POSIX | — |
    | `ui/headless/` | none | — |
    | `web/gtk/` | GTK, WebKitGTK | `ui/gtk/GtkNative.h` |
    | `web/headless/` | none | `ui/headless/HeadlessUi.h` |

    | Platform | Headers | Macros |
    |---|---|---|
    | Windows | `windows.h` `win*.h` `ole*.h` | `_WIN32` `WIN32` |
    | POSIX | `unistd.h` `sys/*` | `__linux__` |
    | GTK | `gtk/*` `glib.h` | — |
    | WebKitGTK | `webkit2/*` | — |
    """)

# A clean tree: every folder the page names, with the headers it names.
CLEAN = {
    "base/Trace.h": '#pragma once\n#include "sys/Files.h"\n',
    "sys/Files.h": '#pragma once\n#include <string>\n',
    "sys/win32/FilesWin32.cpp": '#include <windows.h>\n#include "sys/Files.h"\n#include "sys/win32/Text.h"\n',
    "sys/win32/Text.h": '#pragma once\n#include <windows.h>\n',
    "sys/posix/FilesPosix.cpp": '#include <unistd.h>\n#include <sys/stat.h>\n#include "sys/Files.h"\n',
    "config/Package.cpp": '#include "config/Package.h"\n#include "res/Texts.h"\n#include "base/Trace.h"\n',
    "config/Package.h": '#pragma once\n',
    "ui/Wnd.h": '#pragma once\n#include "base/Trace.h"\n',
    "ui/win32/Win32Window.cpp": '#include <windows.h>\n#include "ui/Wnd.h"\n#include "sys/win32/Text.h"\n',
    "ui/gtk/GtkNative.h": '#pragma once\n#include <gtk/gtk.h>\n',
    "ui/gtk/GtkWindow.cpp": '#include "GtkNative.h"\n#include "ui/Wnd.h"\n#include <unistd.h>\n',
    "ui/headless/HeadlessUi.h": '#pragma once\n#include "ui/Wnd.h"\n',
    "web/Engine.h": '#pragma once\n#include "ui/Wnd.h"\n',
    "web/gtk/BrowserGtk.cpp": '#include <webkit2/webkit2.h>\n#include "ui/gtk/GtkNative.h"\n#include "web/Engine.h"\n',
    "web/headless/BrowserHeadless.cpp": '#include "ui/headless/HeadlessUi.h"\n#include "web/Engine.h"\n',
    "res/Texts.h": '#pragma once\n',
    "res/Resources.h": '#pragma once\n#include "ui/Wnd.h"\n',
    "game/Game.cpp": '#include "app/App.h"\n#include "web/Engine.h"\n#include "res/Resources.h"\n',
    "launcher/Launcher.cpp": '#include "game/Game.h"\n',
    "game/Game.h": '#pragma once\n',
    "app/App.h": '#pragma once\n#include "launcher/Launcher.h"\n',
    "launcher/Launcher.h": '#pragma once\n',
    "tests/WindowTest.cpp": '#include <windows.h>\n#include "ui/gtk/GtkNative.h"\n#ifdef _WIN32\n#endif\n',
}

# (what the case shows, files added to the clean tree, faults as (file:line, words of the rule)).
CASES = [
    ("a clean tree", {}, []),
    ("an upward include: the window framework reaches for the browser host",
     {"ui/Dialog.cpp": '#include "ui/Wnd.h"\n#include "web/Engine.h"\n'},
     [("ui/Dialog.cpp:2", '"web/Engine.h" — window framework (ui/) may include: bottom')]),
    ("the configuration reaches for a window",
     {"config/Skin.cpp": '#include "game/Game.h"\n'},
     [("config/Skin.cpp:1", "configuration (config/) may include: bottom, `res/Texts.h`")]),
    ("a header the row names is allowed, its neighbour is not",
     {"config/Texts.cpp": '#include "res/Texts.h"\n#include "res/Resources.h"\n'},
     [("config/Texts.cpp:2", '"res/Resources.h" — configuration')]),
    ("platform headers in shared code",
     {"game/Window.cpp": '#include <windows.h>\n#include <gtk/gtk.h>\n#include <sys/stat.h>\n#include "Windows.h"\n'
                         '#include <string>\n#include "sys/Files.h"\n'},
     [("game/Window.cpp:1", "<windows.h> — platform header (Windows) outside the backend folders"),
      ("game/Window.cpp:2", "<gtk/gtk.h> — platform header (GTK)"),
      ("game/Window.cpp:3", "<sys/stat.h> — platform header (POSIX)"),
      ("game/Window.cpp:4", '"Windows.h" — platform header (Windows)')]),
    ("platform tests in shared code; comments, strings and #endif notes are not tests",
     {"web/Page.cpp": textwrap.dedent("""\
         #ifdef _WIN32
         #endif  // _WIN32
         #if defined(__linux__) && !defined(NDEBUG)
         #elif WIN32
         #endif
         // #ifdef _WIN32
         /* a note:
         #ifdef _WIN32
         */
         const char* script = R"js(
         #ifdef _WIN32
         )js";
         const char* text = "#ifdef _WIN32";
         int n = 1'000; /* digits apart:
         #ifdef _WIN32
         */
         #ifndef _WIN32
         #endif
         const wchar_t* wide = LR"x(
         #if _WIN32
         )x";
         #if defined(NDEBUG) || \\
             defined(_WIN32)
         #endif
         """)},
     [("web/Page.cpp:1", "#ifdef _WIN32 — shared code tests the platform (_WIN32, Windows)"),
      ("web/Page.cpp:3", "#if defined(__linux__) && !defined(NDEBUG) — shared code tests the platform (__linux__, POSIX)"),
      ("web/Page.cpp:4", "#elif WIN32 — shared code tests the platform"),
      ("web/Page.cpp:17", "#ifndef _WIN32 — shared code"),
      ("web/Page.cpp:22", "#if defined(NDEBUG) ||      defined(_WIN32) — shared code")]),
    ("a platform test in a backend is its business",
     {"ui/win32/Win32Tray.cpp": '#include <windows.h>\n#ifdef _WIN64\n#endif\n#ifdef _WIN32\n#endif\n'}, []),
    ("a backend includes another layer's backend",
     {"web/gtk/BrowserView.cpp": '#include "ui/headless/HeadlessUi.h"\n#include "ui/gtk/GtkNative.h"\n'
                                 '#include "../../ui/headless/HeadlessUi.h"\n',
      "sys/posix/OpenUrlPosix.cpp": '#include "ui/gtk/GtkNative.h"\n',
      "ui/gtk/GtkEngine.cpp": '#include "web/gtk/BrowserView.h"\n'},
     [("web/gtk/BrowserView.cpp:1", '"ui/headless/HeadlessUi.h" — backend web/gtk/ includes of the other backends only: ui/gtk/GtkNative.h'),
      ("web/gtk/BrowserView.cpp:3", '"../../ui/headless/HeadlessUi.h" — backend web/gtk/ includes of the other backends only'),
      ("sys/posix/OpenUrlPosix.cpp:1", "backend sys/posix/ includes of the other backends only: nothing"),
      ("ui/gtk/GtkEngine.cpp:1", "backend ui/gtk/ includes of the other backends only: nothing")]),
    ("a backend includes what its layer may not",
     {"ui/gtk/GtkTitle.cpp": '#include "web/Engine.h"\n#include "res/Texts.h"\n'},
     [("ui/gtk/GtkTitle.cpp:1", "window framework (ui/) may include: bottom"),
      ("ui/gtk/GtkTitle.cpp:2", "window framework (ui/) may include: bottom")]),
    ("the allowed exceptions: a backend's named helpers of another backend, its own folder, its platform",
     {"web/gtk/BrowserScript.cpp": '#include <gtk/gtk.h>\n#include "ui/gtk/GtkNative.h"\n#include "web/gtk/BrowserView.h"\n',
      "web/gtk/BrowserView.h": '#pragma once\n',
      "ui/win32/Win32Owner.cpp": '#include "sys/win32/Text.h"\n#include <olectl.h>\n'}, []),
    ("a backend includes another platform's headers",
     {"ui/headless/HeadlessTray.cpp": '#include <windows.h>\n', "ui/win32/Win32Hot.cpp": '#include <X11/Xlib.h>\n#include <gtk/gtk.h>\n'},
     [("ui/headless/HeadlessTray.cpp:1", "backend ui/headless/ includes the platform headers of no platform only"),
      ("ui/win32/Win32Hot.cpp:2", "<gtk/gtk.h> — backend ui/win32/ includes the platform headers of Windows only")]),
    ("shared code includes a backend header",
     {"game/View.cpp": '#include "ui/gtk/GtkNative.h"\n'},
     [("game/View.cpp:1", "shared code includes the portable headers only, not backend ui/gtk/")]),
    ("product code includes a test's file",
     {"app/Main.cpp": '#include "tests/Fixture.h"\n'},
     [("app/Main.cpp:1", "application (app/) may include: everything")]),
    ("code outside the tables: a folder of the build, a backend, a top folder they do not name",
     {"extra/CMakeLists.txt": "", "extra/Thing.cpp": "", "ui/qt/QtWindow.cpp": "",
      "game/Addon.cpp": '#include "plugins/Plugin.h"\n', "plugins/Plugin.h": ""},
     [("extra/CMakeLists.txt:1", "extra/ — a folder of the build that the layer table does not name"),
      ("ui/qt/QtWindow.cpp:1", "ui/qt/ — a backend folder the backend table does not name"),
      ("game/Addon.cpp:1", '"plugins/Plugin.h" — a file outside every folder of the layer table')]),
]


def make_tree(root, files, page=PAGE):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    with open(os.path.join(root, "docs", "architecture.md"), "w", encoding="utf-8") as f:
        f.write(page)


def run(root):
    """(exit code, printed lines) of the check over a tree."""
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        code = check_layers.main(["--root", root])
    return code, out.getvalue().splitlines(), err.getvalue()


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for what, files, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, {**CLEAN, **files})
                code, lines, err = run(root)
                unmatched = list(lines)
                for where, rule in expected:
                    found = [l for l in unmatched if l.startswith(where + ": ") and rule in l]
                    self.assertTrue(found, "no fault %s: ...%s... in:\n%s%s" % (where, rule, "\n".join(lines), err))
                    unmatched.remove(found[0])
                self.assertEqual(unmatched, [])
                self.assertEqual(code, 1 if expected else 0)

    def test_page_changes_move_the_rules(self):
        # The windows lose the application: their includes of app/ become faults.
        page = PAGE.replace("every layer below, application", "every layer below")
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN, page)
            code, lines, _ = run(root)
            self.assertEqual(code, 1)
            self.assertEqual(lines, ['game/Game.cpp:1: "app/App.h" — windows (game/ launcher/) may include: every layer below'])

    def test_the_table_may_be_rewritten(self):
        # Columns in another order, an extra column, "and" and "the" in a list: the same rules.
        lines, in_layers = [], False
        for line in PAGE.splitlines():
            in_layers = line.startswith("| Layer") or (in_layers and line.startswith("|"))
            if in_layers:
                cells = line.split("|")
                cells[2], cells[4] = cells[4], cells[2]
                cells.insert(3, "---" if line.startswith("|-") else " remark ")
                line = "|".join(cells)
            lines.append(line)
        page = "\n".join(lines).replace("every layer below, application", "every layer below and the application")
        self.assertIn("| Layer | May include | remark | Library | Folders |", page)
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**CLEAN, "ui/Dialog.cpp": '#include "web/Engine.h"\n'}, page)
            code, lines, err = run(root)
            self.assertEqual((code, lines), (1, ['ui/Dialog.cpp:1: "web/Engine.h" — window framework (ui/) may include: bottom']), err)

    def test_the_page_stays_true(self):
        # A row names a folder or a header that is gone.
        page = PAGE.replace("`game/` `launcher/`", "`game/` `launcher/` `dialogs/`").replace(
            "`ui/gtk/GtkNative.h` |", "`ui/gtk/GtkNative.h`, `ui/gtk/Gone.h` |")
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN, page)
            code, lines, _ = run(root)
            self.assertEqual(code, 1)
            self.assertEqual(lines, ["docs/architecture.md:12: dialogs/ — the table names a folder that does not exist",
                                     "docs/architecture.md:23: ui/gtk/Gone.h — the table names a file that does not exist"])

    def test_a_page_that_cannot_be_read(self):
        broken = [
            ("an unknown word in May include", PAGE.replace("| window framework, bottom |", "| window framewrk, bottom |")),
            ("a backend of a layer without <backend>", PAGE.replace("`web/` (portable), `web/<backend>/`", "`web/`")),
            ("a platform the platform table lacks", PAGE.replace("| `ui/gtk/` | GTK, POSIX |", "| `ui/gtk/` | Qt |")),
            ("no backend table", PAGE.replace("| Backend |", "| Engine |")),
        ]
        for what, page in broken:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, CLEAN, page)
                code, lines, err = run(root)
                self.assertEqual((code, lines), (2, []))
                self.assertIn("architecture.md: ", err)

    def test_command_line(self):
        # As ./test and CTest run it: one line per fault on standard output, exit code 1.
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**CLEAN, "game/Tray.cpp": '\n#include <windows.h>\n'})
            done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stdout, "game/Tray.cpp:2: <windows.h> — platform header (Windows) outside the backend folders\n")


if __name__ == "__main__":
    unittest.main()
