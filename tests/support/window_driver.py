"""The one library of the real-window tests, on GTK under Xvfb and on Windows under Wine.

A test is one Python script that CTest runs as

    python3 tests/<area>/<name>_driver.py --platform gtk|wine --launcher L --pack P --devserver D --artifacts A

(or --program for a program other than the client). It puts this folder on its path, builds its
world with `Run`, starts clients, drives them with xdotool and checks the trace and the screen:

    with Run(args, "mine", screen=(1366, 768)) as run:
        url = run.start_devserver().url
        client = run.start_client(run.pack_client(keys={"firstUrl": url + "/game/enter?skey=ab12"}))
        cases = Cases()
        shown = client.trace.wait(window_shown(), timeout=90, what="the game window")
        cases.check("it opens", lambda: ...)
        return run.finish(cases)

`Run` owns every process it starts (the X server, openbox, the dev server, each client with what
it starts in turn) and ends them, newest first, when the block ends; on a failure it prints the
ends of the clients' output, their traces and the dev server's log. The client writes one JSON
object per line to TAMSEL_TRACE; a line still being written is skipped until it is whole. The
pauses after each action give the X server, the window manager and the client time to see it
before the next one.
"""

import argparse
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import urllib.parse

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SAMPLE_SKIN = os.path.join(ROOT, "skins", "sample")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
TITLE = "Tamsel-Online"  # the sample skin's window title


# --- the trace ---------------------------------------------------------------------------------

class Trace:
    """A JSON-lines file a program writes: the client's trace, or the demo's events."""

    def __init__(self, path):
        self.path = path
        self.seen = 0  # the index `next` looks from

    def all(self):
        events = []
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    line = line.strip()
                    if line.startswith("{"):
                        try:
                            events.append(json.loads(line))
                        except ValueError:
                            pass  # a line being written
        except FileNotFoundError:
            pass
        return events

    def count(self):
        return len(self.all())

    def any(self, predicate):
        return any(predicate(e) for e in self.all())

    def matching(self, predicate, after=0):
        return [e for e in self.all()[after:] if predicate(e)]

    def latest(self, predicate):
        found = self.matching(predicate)
        return found[-1] if found else None

    def wait(self, predicate, after=0, timeout=20.0, what="event"):
        """The first event from index `after` on that satisfies `predicate`."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for e in self.all()[after:]:
                if predicate(e):
                    return e
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s" % what)

    def mark(self):
        """From now on `next` sees only events written after this."""
        self.seen = self.count()
        return self.seen

    def next(self, predicate, timeout=20.0, what="event"):
        """The first event after the last one `next` returned (or the mark) that satisfies
        `predicate`; later calls look past it."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            events = self.all()
            for i in range(self.seen, len(events)):
                if predicate(events[i]):
                    self.seen = i + 1
                    return events[i]
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s" % what)


def event(name, **fields):
    """A predicate: the event called `name` whose fields have these values."""
    return lambda e: e.get("event") == name and all(e.get(k) == v for k, v in fields.items())


def window_shown(title=TITLE, size=None):
    """A predicate: a window with this title shown (with this size, when given)."""
    return lambda e: (e.get("event") == "window" and e.get("action") == "shown" and e.get("title") == title
                      and (size is None or (e.get("width"), e.get("height")) == tuple(size)))


def rect_of(e):
    return (e["x"], e["y"], e["width"], e["height"])


def wait_until(condition, timeout, what):
    """Polls `condition` until it gives something true, which it returns."""
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() >= deadline:
            raise AssertionError("timed out waiting for %s" % what)
        time.sleep(0.1)


# --- the hands ---------------------------------------------------------------------------------

def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def click(point, button=1):
    xdo("mousemove", point[0], point[1])
    time.sleep(0.2)
    xdo("click", button)
    time.sleep(0.4)


def double_click(point):
    xdo("mousemove", point[0], point[1])
    time.sleep(0.2)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(0.4)


def drag(start, end, steps=12):
    xdo("mousemove", start[0], start[1])
    time.sleep(0.15)
    xdo("mousedown", 1)
    time.sleep(0.15)
    for i in range(1, steps + 1):
        xdo("mousemove", start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        time.sleep(0.04)
    time.sleep(0.15)
    xdo("mouseup", 1)
    time.sleep(0.3)


def key(name, pause=0.4):
    xdo("key", name)
    time.sleep(pause)


# --- the screen --------------------------------------------------------------------------------

def screenshot(directory, name, required=False):
    """The whole screen into directory/name; returns the path. Only a `required` one fails
    the driver when it cannot be taken."""
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name)
    subprocess.run(["import", "-window", "root", path], check=required)
    return path


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


class Pixels:
    """A rectangle of 8-bit RGB pixels: of the screen now (`grab`) or of a saved screenshot
    (`Pixels.of_file`)."""

    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    @staticmethod
    def of_file(path, rect=None):
        x, y, w, h = rect if rect else (0, 0) + png_size(path)
        done = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8",
                               "rgb:-"], capture_output=True, check=True)
        return Pixels(done.stdout, w, h)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def whole(self):
        return len(self.data) == self.width * self.height * 3 and len(self.data) > 0

    def count(self, colour, tolerance=0):
        """How many pixels are within `tolerance` of `colour` in each channel."""
        d = self.data
        r, g, b = colour
        return sum(1 for i in range(0, len(d) - 2, 3)
                   if abs(d[i] - r) <= tolerance and abs(d[i + 1] - g) <= tolerance and abs(d[i + 2] - b) <= tolerance)

    def share(self, colour, tolerance=6):
        pixels = len(self.data) // 3
        return self.count(colour, tolerance) / pixels if pixels else 0.0

    def lit(self, above=40):
        """Whether any channel of any pixel is brighter than `above` (something is drawn on black)."""
        return any(v > above for v in self.data)

    def __eq__(self, other):
        return isinstance(other, Pixels) and self.data == other.data

    def __hash__(self):
        return hash(self.data)


def grab(x, y, w, h):
    """The screen's pixels in a rectangle (empty when the grab fails)."""
    done = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth",
                           "8", "rgb:-"], capture_output=True, check=False)
    return Pixels(done.stdout, w, h)


def assert_share(rect, colour, more_than, what, tolerance=6):
    """More than `more_than` (a fraction) of the screen's rectangle shows `colour`."""
    share = grab(*rect).share(colour, tolerance)
    assert share > more_than, "%s shows %.0f%% of %s" % (what, 100 * share, colour)


def assert_picture_at(shot, picture, at, what, error_below=0.03):
    """The screenshot `shot` shows the PNG `picture` (its alpha left out) with its top left at `at`."""
    w, h = png_size(picture)
    crop = shot + ".crop.png"
    subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, at[0], at[1]), "+repage", crop], check=True)
    result = subprocess.run(["compare", "-metric", "RMSE", crop, "(", picture, "-alpha", "off", ")", "null:"],
                            capture_output=True, text=True)
    os.remove(crop)
    error = float(result.stderr.split("(")[1].split(")")[0])
    assert error < error_below, "%s is not drawn with its picture (error %.3f)" % (what, error)


# --- the cases ---------------------------------------------------------------------------------

class Cases:
    """Named checks: each runs whole, a failed one is reported and the next still runs."""

    def __init__(self):
        self.failures = []
        self.run = 0

    def check(self, name, body):
        self.run += 1
        try:
            body()
            print("ok   %s" % name, flush=True)
        except AssertionError as error:
            print("FAIL %s: %s" % (name, error), flush=True)
            self.failures.append(name)

    def status(self):
        if self.failures:
            print("%d of %d cases failed" % (len(self.failures), self.run), flush=True)
            return 1
        return 0


# --- the processes -----------------------------------------------------------------------------

def arguments(description):
    """The command line every real-window test takes; a test adds its own before parsing."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--platform", choices=("gtk", "wine"), required=True,
                        help="gtk: the Linux client under Xvfb with openbox; wine: Launcher.exe under Wine")
    parser.add_argument("--launcher", help="the client executable the sample skin is packed into")
    parser.add_argument("--pack", help="tamsel-pack")
    parser.add_argument("--devserver", help="tamsel-devserver")
    parser.add_argument("--program", help="a program run as it is (tamsel-uidemo)")
    parser.add_argument("--artifacts", required=True, help="screenshots and traces are kept here")
    return parser


class DevServer:
    """tamsel-devserver on a free port of 127.0.0.1; `url` is its address, `log` its request log."""

    def __init__(self, url, log, process):
        self.url, self.log, self.process = url, log, process

    def requests(self, path):
        """The queries of the requests for `path`, oldest first, each as a dict of lists."""
        found = []
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                for line in f:
                    try:
                        entry = json.loads(line)
                    except ValueError:
                        continue
                    if isinstance(entry, dict) and entry.get("path") == path:
                        found.append(urllib.parse.parse_qs(entry.get("query", "")))
        except OSError:
            pass
        return found

    def stop(self):
        stop_process(self.process)


def stop_process(process, timeout=10):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def children_of(pid):
    listed = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
    return [int(p) for p in listed]


class Client:
    """A program started by `Run.start_client`: on GTK in a session of its own (so that what it
    starts, a restarted instance included, is found and ended with it), under Wine through
    scripts/wine-run.sh (whose prefix's end ends everything the program started)."""

    def __init__(self, run, program, name, args, env, cwd, stdout):
        self.run, self.name, self.program = run, name, program
        self.trace_path = os.path.join(run.work, "trace-%s.jsonl" % name)
        # Owner-only, as the client asks of a trace file it did not make itself.
        os.close(os.open(self.trace_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600))
        self.trace = Trace(self.trace_path)
        self.err_path = os.path.join(run.work, "client-%s.err" % name)
        self.out_path = os.path.join(run.work, "client-%s.out" % name) if stdout else self.err_path
        self.events = Trace(self.out_path) if stdout else None
        wine = run.platform == "wine"
        environment = dict(os.environ, **run.client_environment)
        environment["TAMSEL_TRACE"] = run.native_path(self.trace_path)
        environment.update(env or {})
        command = ([WINE_RUN] if wine else []) + [run.native_path(program)] + list(args)
        self.err = open(self.err_path, "w")
        self.out = open(self.out_path, "w") if stdout else self.err
        self.process = subprocess.Popen(command, cwd=cwd or os.path.dirname(os.path.abspath(program)), env=environment,
                                        stdout=self.out, stderr=self.err, start_new_session=True)
        self.pid = self.process.pid
        self.session = 0 if wine else self.pid  # the session whose processes are the client's
        self.stopped = False

    def alive(self):
        return self.process.poll() is None

    def wait_end(self, timeout):
        """The exit status once the program (under Wine: its run) has ended; None if it has not by then."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def others_in_session(self, name):
        """The command lines of the processes in the client's session (GTK) named `name`, the
        client itself left out: an instance it started."""
        found = []
        if not self.session:
            return found
        listed = subprocess.run(["pgrep", "-s", str(self.session)], capture_output=True, text=True).stdout.split()
        for pid in (int(p) for p in listed if int(p) != self.pid):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    argv = f.read().split(b"\0")[:-1]
            except OSError:
                continue
            if argv and os.path.basename(argv[0]) == name.encode():
                found.append(argv)
        return found

    def stop(self):
        if self.stopped:
            return
        self.stopped = True
        if self.session:
            # Everything of the session, the program and whatever it started.
            listed = subprocess.run(["pgrep", "-s", str(self.session)], capture_output=True, text=True).stdout.split()
            for pid in (int(p) for p in listed):
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(self.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait()
        elif self.alive():
            # The Windows program first: its runner then ends the prefix and removes it.
            for pid in children_of(self.pid):
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            if self.wait_end(10) is None:
                stop_process(self.process)
        self.err.close()
        if self.out is not self.err:
            self.out.close()
        self.run.keep(self.trace_path, "trace" if self.name == "client" else "trace-" + self.name)

    def report(self):
        print("--- %s stderr" % self.name)
        print(tail(self.err_path, 40))
        print("--- %s trace" % self.name)
        print(tail(self.trace_path, 40))
        if self.events:
            print("--- %s output" % self.name)
            print(tail(self.out_path, 60, skip='"tick"'))


def tail(path, lines, skip=None):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            kept = [l.rstrip("\n") for l in f if not (skip and skip in l)]
    except OSError:
        return "(none)"
    return "\n".join(kept[-lines:])


class Run:
    """One real-window test's world: a private X display (with openbox on GTK), the dev server,
    packed clients, each in a work folder of its own (kept with KEEP_WORK=1); everything it
    started is ended when the `with` block ends, the newest first.

    `name` names the work folder and the traces kept in the artifacts folder
    (NAME-gtk-trace.jsonl, NAME-win32-trace-CLIENT.jsonl); `shot_name` is "gtk" or "win32", for
    the screenshots. `wine_registry` lists values (key, name, type, data) set in the Wine prefix
    every client of the run starts from (LogPixels for a DPI, say)."""

    def __init__(self, args, name, screen=(1920, 1080), window_manager=True, leak_check=False, wine_registry=()):
        self.args, self.name, self.platform = args, name, args.platform
        self.shot_name = "gtk" if self.platform == "gtk" else "win32"
        self.artifacts = args.artifacts
        self.screen = tuple(screen)
        self.pages = self.platform == "gtk"  # Wine renders no page here
        self.work = tempfile.mkdtemp(prefix="tamsel-%s-%s." % (name, self.platform), dir=os.environ.get("TMPDIR"))
        self.processes = []  # (what, stop) in start order
        self.clients = []
        self.devservers = []
        self.client_environment = {}
        os.makedirs(self.artifacts, exist_ok=True)
        try:
            self.start_world(window_manager, leak_check)
            if wine_registry and self.platform == "wine":
                self.use_wine_registry(wine_registry)
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def start_world(self, window_manager, leak_check):
        """The display, and on GTK the window manager and the clients' environment."""
        self.start_display()
        if self.platform == "gtk":
            if window_manager:
                self.start_window_manager()
            self.client_environment.update({
                "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
                "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
                "XDG_DATA_HOME": os.path.join(self.work, "data"),
                "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            })
            # GTK's and WebKit's libraries keep caches for the whole process that LeakSanitizer
            # would report at exit: suppressed where the exit is checked, off otherwise.
            asan = os.environ.get("ASAN_OPTIONS", "")
            lsan = os.environ.get("LSAN_OPTIONS", "")
            if leak_check:
                supp = os.path.join(ROOT, "tests", "ui", "lsan.supp")
                self.client_environment["LSAN_OPTIONS"] = "suppressions=%s%s" % (supp, ":" + lsan if lsan else "")
            else:
                self.client_environment["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        else:
            self.use_chinese_locale()

    # The world.
    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        for client in reversed(self.clients):
            client.stop()
        for what, stop in reversed(self.processes):
            stop()
        if not os.environ.get("KEEP_WORK"):
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            print("work kept in %s" % self.work)
        return False

    def start_display(self):
        """A private Xvfb: it picks its display number itself (-displayfd), under the X server's
        own lock files, so that runs started at the same moment never share one (as
        tests/support/private-display.sh does for the shell scripts)."""
        read, write = os.pipe()
        log = open(os.path.join(self.work, "xvfb.log"), "w")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % self.screen,
                                 "-nolisten", "tcp"], pass_fds=(write,), stdout=log, stderr=log)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                got = pipe.read(1)
                if not got:
                    break
                number += got
        log.close()
        if not number.strip():
            stop_process(xvfb)
            raise SystemExit("no private X display: Xvfb did not start (log: %s)" % os.path.join(self.work, "xvfb.log"))
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        self.processes.append(("Xvfb", lambda: stop_process(xvfb)))

    def start_window_manager(self):
        """openbox on the private display: keyboard focus for message boxes."""
        log = open(os.path.join(self.work, "openbox.log"), "w")
        openbox = subprocess.Popen(["openbox"], stdout=log, stderr=log)
        self.processes.append(("openbox", lambda: stop_process(openbox)))
        time.sleep(0.5)

    def use_chinese_locale(self):
        """Wine shows Chinese captions only under a Chinese locale: one is generated into the work
        folder when the system has its sources."""
        locale = os.path.join(self.work, "locale")
        made = subprocess.run(["localedef", "-i", "zh_CN", "-f", "UTF-8", os.path.join(locale, "zh_CN.UTF-8")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if made.returncode == 0:
            self.client_environment.update({"LOCPATH": locale, "LANG": "zh_CN.UTF-8"})

    def use_wine_registry(self, values):
        """A Wine prefix template of the run's own: the usual one with these registry values set.
        scripts/wine-run.sh copies TAMSEL_WINE_TEMPLATE's prefix for each program it runs, and
        keeps a template whose stamp (.ready) is its own, which this one's is."""
        template = os.path.join(self.work, "wine-template")
        prefix = os.path.join(template, "prefix")
        home = os.path.join(template, "home")
        os.makedirs(home)
        subprocess.run([WINE_RUN, "--make-prefix", prefix], check=True)
        env = dict(os.environ, HOME=home, WINEPREFIX=prefix, WINEDEBUG="-all")
        for key, name, kind, data in values:
            subprocess.run([WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", str(data), "/f"], env=env,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=env, check=True)  # the registry written to the prefix's files
        usual = os.environ.get("TAMSEL_WINE_TEMPLATE") or os.path.join(ROOT, "build", "wine-template")
        shutil.copy(os.path.join(usual, ".ready"), os.path.join(template, ".ready"))
        self.client_environment["TAMSEL_WINE_TEMPLATE"] = template

    def start_devserver(self, www=None, update=None):
        """The dev server serving `www` (default: the repository's pages) and, when given, the
        release folder `update` under /update/; its log is the request log."""
        log = os.path.join(self.work, "devserver-%d.log" % len(self.devservers))
        out = open(log, "w")
        process = subprocess.Popen([self.args.devserver, "--port", "0", "--root",
                                    www or os.path.join(ROOT, "tools", "devserver", "www")]
                                   + (["--update", update] if update else []), stdout=out, stderr=subprocess.STDOUT)
        out.close()
        self.processes.append(("dev server", lambda: stop_process(process)))

        def listening():
            with open(log, encoding="utf-8", errors="replace") as f:
                m = re.search(r'^\{"listening":"(.*)"\}$', f.read(), re.M)
            return m and m.group(1)
        try:
            url = wait_until(listening, 5, "the dev server")
        except AssertionError:
            raise SystemExit("the dev server did not start:\n" + tail(log, 20))
        server = DevServer(url, log, process)
        self.devservers.append(server)
        return server

    def native_path(self, path):
        """How the program names a host path: under Wine through drive Z:."""
        return "Z:" + path if self.platform == "wine" else path

    def pack_client(self, name=None, replace=None, keys=None, skin=SAMPLE_SKIN, folder="client"):
        """The sample skin packed into the client: in its cg.txt each text of `replace` replaced
        everywhere, then every line of each key of `keys` set to `key=value`. The client lies in
        work/FOLDER/NAME (Launcher, or Launcher.exe under Wine); returns its path."""
        name = name or ("Launcher.exe" if self.platform == "wine" else "Launcher")
        edited = os.path.join(self.work, "skin")
        shutil.rmtree(edited, ignore_errors=True)
        shutil.copytree(skin, edited)
        config = os.path.join(edited, "cg.txt")
        with open(config, "rb") as f:
            text = f.read()
        for old, new in (replace or {}).items():
            text = text.replace(old.encode(), new.encode())
        for k, value in (keys or {}).items():
            text = re.sub(rb"(?m)^" + re.escape(k.encode()) + rb"=.*$", lambda _: k.encode() + b"=" + value.encode(),
                          text)
        with open(config, "wb") as f:
            f.write(text)
        os.makedirs(os.path.join(self.work, folder), exist_ok=True)
        client = os.path.join(self.work, folder, name)
        subprocess.run([self.args.pack, "build", edited, self.args.launcher, "-o", client, "--replace"], check=True,
                       stdout=subprocess.DEVNULL)
        return client

    def start_client(self, program, args=(), env=None, name="client", cwd=None, stdout=False):
        """Starts `program` (a packed client, or --program) with its own trace and these
        variables; with `stdout` its output is read as events (`client.events`)."""
        client = Client(self, program, name, args, env, cwd, stdout)
        self.clients.append(client)
        return client

    def keep(self, path, suffix):
        """A copy of a file of the run in the artifacts folder as NAME-SHOT-SUFFIX.jsonl."""
        try:
            shutil.copy(path, os.path.join(self.artifacts, "%s-%s-%s.jsonl" % (self.name, self.shot_name, suffix)))
        except OSError:
            pass

    def shot(self, name, required=False):
        """A screenshot into the artifacts folder, its name with "gtk" or "win32" in place of {}."""
        path = screenshot(self.artifacts, name.format(self.shot_name), required)
        return path

    def finish(self, cases):
        """The exit status of the test; on a failure what the processes said."""
        status = cases.status()
        if status:
            for client in self.clients:
                client.report()
            for server in self.devservers:
                print("--- dev server")
                print(tail(server.log, 20))
        return status
