#!/usr/bin/env python3
"""An update never interrupts a game, for real: on GTK under Xvfb and under Wine.

The 1.0 client is packed with the sample skin pointed at the dev server and its release key; the
dev server serves the signed 2.0 release of the same client, slowly (the new build takes twelve
seconds to arrive), so the player is in the game while it arrives.

On GTK the login page goes to the game address by itself (the marker in its own address
encoded). Checked through the trace: the game window shows its page before the download is
verified; the verified download is held (traced); afterwards the game window is still there, its
page loaded and the process alive, for several seconds, and the executable unchanged; then a
close-and-restart: a click on the game asking for a restart (the page's code 2) or the server
list's logout link (the panel opened by TAMSEL_OPEN_SERVER_LIST=1, its address holding & % ^ "
and blanks that no shell or cmd line could carry as they are): the restart is held for the
update, the game window closes, the update script puts the new build at the executable's path
and starts it, and the new build starts with the restart's own argument (none, or the logout
address byte for byte). After both runs WebKit's cache and data folders (they hold the game
address with its session key) are owner-only.

Under Wine, where no page renders, the client is started with the game's own address as its
start text, so it goes straight to the game window: the trace says that the download was held,
and that the game window stayed, the process alive and the executable unchanged, afterwards.

    update_during_game_driver.py --platform gtk|wine --launcher L --pack P --devserver D --artifacts A
"""

import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import urllib.request

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import ROOT, TITLE, Cases, Pixels, Run, arguments, click, event, window_shown  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game"))
from server_list_driver import measure_panel  # noqa: E402

GAME_BROWSER_ID = 170
SLOW_MS = 12000  # how long the new build takes to arrive
LOGOUT = '{base}/login?logout=1&a=100% ^b "quoted" x&y'


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def update_step(name, **fields):
    return event("update", step=name, **fields)


def processes_of(path, other_than):
    """The pids running the executable at `path` now (the new build), but `other_than`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == other_than:
            continue
        try:
            if os.readlink("/proc/%s/exe" % entry) == path:
                found.append(int(entry))
        except OSError:
            pass
    return found


def signed_release(run, url):
    """A release key; the sample skin on this dev server with that key, packed as 1.0 into the
    client (work/client/NAME) and as 2.0 into the release folder (work/release/NAME), which is
    signed with its version file. Returns the client's path and the release's SHA-256."""
    pack = run.args.pack
    key_file = os.path.join(run.work, "release.key")
    subprocess.run([pack, "keygen", key_file], check=True, stdout=subprocess.DEVNULL)
    with open(key_file + ".pub", encoding="ascii") as f:
        public_key = f.read().strip()
    port = url.rsplit(":", 1)[1]
    name = "Launcher.exe" if run.platform == "wine" else "Launcher"
    paths = {}
    for version, folder in (("1.0", "client"), ("2.0", "release")):
        paths[folder] = run.pack_client(
            replace={"http://127.0.0.1:8765": url, "[global]": "[global]\nupdateKey=" + public_key},
            keys={"urlplatform": url + "/api/platform", "version": version, "port": port, "server": "127.0.0.1",
                  "versionUrl": "/update/version.txt", "exeUrl": "/update/" + name}, folder=folder)
    version_file = os.path.join(run.work, "release", "version.txt")
    with open(version_file, "wb") as f:
        f.write(b"2.0\r\n")
    subprocess.run([pack, "sign", key_file, version_file, paths["release"]], check=True, stdout=subprocess.DEVNULL)
    urllib.request.urlopen(urllib.request.Request("%s/_control/update-slow?name=%s&ms=%d" % (url, name, SLOW_MS),
                                                  data=b""), timeout=10).read()
    return paths["client"], sha256(paths["release"])


def held_during_the_game(client, executable, old_sum, before_hold):
    """The download is verified while the game window runs, held, and the game goes on."""
    trace = client.trace
    trace.wait(before_hold, timeout=90, what="the game window with its page")
    assert not trace.any(update_step("hold")), \
        "the download was verified before the game window showed: the test proves nothing"
    hold = trace.wait(update_step("hold"), timeout=90, what="the verified download held")
    assert hold.get("version") == "2.0", hold
    mark = trace.count()
    time.sleep(4)
    assert client.alive(), "the client ended after the download was verified"
    assert not trace.matching(lambda e: e.get("event") == "window" and e.get("action") == "hidden"
                              and e.get("title") == TITLE, after=mark), "the game window closed"
    assert not trace.any(update_step("replace")), "the update replaced the client during the game"
    assert sha256(executable) == old_sum, "the executable changed during the game"


def restart_applies_the_update(run, client, executable, new_sum, via, base, shot):
    """A close-and-restart (the page's code 2, or the server list's logout) applies the held
    download: the new build starts at the executable's path with the restart's argument."""
    trace = client.trace
    mark = trace.count()
    if via == "code2":
        argument = ""
        click((300, 300))  # the game's canvas: restart=1 asks for a restart on the first click
    else:
        argument = LOGOUT.format(base=base)
        click(measure_panel(Pixels.of_file(shot)).logout_link())
    held = trace.wait(update_step("restart held"), after=mark, timeout=30, what="the restart held for the update")
    assert held.get("argument") == argument, held
    applied = trace.wait(update_step("apply held"), after=mark, timeout=30, what="the held download applied")
    assert applied.get("restart") is True and applied.get("applied") is True, applied
    assert not trace.matching(event("restart"), after=mark), "the old build was restarted"
    assert client.wait_end(30) is not None, "the old client did not end"
    trace.wait(event("startup", step="first window"), after=mark, timeout=60, what="the new build's first window")
    handed = trace.matching(event("startup", step="restart argument"), after=mark)
    if argument:
        assert handed and handed[0].get("argument") == argument and handed[0].get("removed") is True, handed
    else:
        assert not handed, "an argument was handed over: %r" % handed
    new = []
    deadline = time.time() + 10
    while time.time() < deadline and not new:
        new = processes_of(os.path.realpath(executable), client.pid)
        time.sleep(0.1)
    try:
        assert sha256(executable) == new_sum, "the executable is not the signed build"
        assert new, "no new build runs"
    finally:
        for pid in new:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


def on_gtk(run, cases):
    # The dev server's pages with a logout address that no shell or cmd line could carry as it is.
    www = os.path.join(run.work, "www")
    shutil.copytree(os.path.join(ROOT, "tools", "devserver", "www"), www)
    platform_file = os.path.join(www, "platform.json")
    with open(platform_file, encoding="utf-8") as f:
        platform = json.load(f)
    platform["logout_url"] = LOGOUT
    with open(platform_file, "w", encoding="utf-8") as f:
        json.dump(platform, f, ensure_ascii=False)
    release = os.path.join(run.work, "release")
    os.makedirs(release)
    url = run.start_devserver(www, update=release).url
    executable, new_sum = signed_release(run, url)
    old_client = os.path.join(run.work, "old-client")
    shutil.copy2(executable, old_client)
    old_sum = sha256(old_client)
    start_text = url + "/login?key=ab12&goto=%2Fgame%2Fenter%3Fskey%3Dab12%26server%3D1%26restart%3D1"
    game_shown = lambda e: window_shown()(e) and e.get("width", 0) > 1243
    game_page = lambda e: (e.get("event") == "document-complete" and e.get("id") == GAME_BROWSER_ID
                           and "/game/enter?skey=ab12" in e.get("url", ""))

    for via in ("code2", "logout"):
        folder = os.path.dirname(executable)
        shutil.rmtree(folder)
        os.makedirs(folder)
        shutil.copy2(old_client, executable)
        client = run.start_client(executable, args=[start_text], name=via,
                                  env={"TAMSEL_MSGBOX_ANSWER": "ok",
                                       "TAMSEL_OPEN_SERVER_LIST": "1" if via == "logout" else "0"})
        failures = len(cases.failures)

        def in_the_game():
            client.trace.wait(game_shown, timeout=90, what="the game window")
            held_during_the_game(client, executable, old_sum, game_page)

        cases.check("the download is held and the game window stays with its page (%s)" % via, in_the_game)
        if len(cases.failures) == failures:
            shot = run.shot("update-held-game-{}-%s.png" % via, required=True)
            cases.check("the restart (%s) starts the new build at the executable's path with its argument" % via,
                        lambda: restart_applies_the_update(run, client, executable, new_sum, via, url, shot))
        client.stop()
        if len(cases.failures) != failures:
            return

    def engine_folders_owner_only():
        for variable in ("XDG_CACHE_HOME", "XDG_DATA_HOME"):
            folder = os.path.join(run.client_environment[variable], "Launcher")
            mode = oct(os.stat(folder).st_mode & 0o777) if os.path.isdir(folder) else "missing"
            assert mode == "0o700", "the engine's folder %s is %s, not owner-only" % (folder, mode)

    cases.check("the engine's cache and data folders are owner-only", engine_folders_owner_only)


def on_wine(run, cases):
    release = os.path.join(run.work, "release")
    os.makedirs(release)
    url = run.start_devserver(update=release).url
    executable, _ = signed_release(run, url)
    old_sum = sha256(executable)
    client = run.start_client(executable, args=[url + "/game/enter?skey=ab12&server=1"],
                              env={"TAMSEL_MSGBOX_ANSWER": "ok"})

    def in_the_game():
        client.trace.wait(lambda e: e.get("captured") == "game address", timeout=90,
                          what="the start address taken as the game's")
        held_during_the_game(client, executable, old_sum, event("navigate", id=GAME_BROWSER_ID))

    cases.check("under Wine the download is held and the game window stays", in_the_game)


def main():
    args = arguments(__doc__).parse_args()
    with Run(args, "update-game", screen=(1366, 768)) as run:
        cases = Cases()
        (on_gtk if run.platform == "gtk" else on_wine)(run, cases)
        return run.finish(cases)


if __name__ == "__main__":
    sys.exit(main())
