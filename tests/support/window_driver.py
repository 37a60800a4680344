"""What the real-window drivers share: the client's trace read back, and xdotool's hands.

A driver puts this folder on its path before importing (see the drivers' heads). The client
writes one JSON object per line to TAMSEL_TRACE; a line still being written is skipped until it
is whole. The pauses after each action give the X server, the window manager and the client
time to see it before the next one.
"""

import json
import os
import subprocess
import time


class Trace:
    def __init__(self, path):
        self.path = path

    def all(self):
        events = []
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    line = line.strip()
                    if line:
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

    def wait(self, predicate, after=0, timeout=20.0, what="event"):
        """The first event from index `after` on that satisfies `predicate`."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for e in self.all()[after:]:
                if predicate(e):
                    return e
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s" % what)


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


def key(name):
    xdo("key", name)
    time.sleep(0.4)


def screenshot(directory, name, required=False):
    """The whole screen into directory/name; returns the path. Only a `required` one fails
    the driver when it cannot be taken."""
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name)
    subprocess.run(["import", "-window", "root", path], check=required)
    return path
