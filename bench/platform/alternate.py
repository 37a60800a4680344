#!/usr/bin/env python3
"""Runs programs in alternation and writes hyperfine-like JSON.

    alternate.py --runs N --warmup W --export-json OUT "CMD A" "CMD B" ...

On a shared machine a neighbour's burst weighs on every program alike when they alternate, where
consecutive batches (hyperfine) can put a burst on one program alone. Each round runs every
program once, in an order that rotates from round to round, so that no program always follows
the same one (the dev server still busy with the previous answer, say). Per command: the median
wall time, every run's wall time ("times"), and the mean user and system CPU time of the run
(from the children's resource usage), in seconds. A run that fails stops the measurement.
"""
import argparse, json, resource, shlex, statistics, subprocess, sys, time


def run_once(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    status = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if status != 0:
        sys.exit("alternate.py: %s exited with %d" % (" ".join(argv), status))
    return wall, after.ru_utime - before.ru_utime, after.ru_stime - before.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=40)
    ap.add_argument("--warmup", type=int, default=5)
    ap.add_argument("--export-json", required=True)
    ap.add_argument("commands", nargs="+")
    a = ap.parse_args()
    argvs = [shlex.split(c) for c in a.commands]
    for _ in range(a.warmup):
        for argv in argvs:
            run_once(argv)
    samples = [[] for _ in argvs]
    for round_ in range(a.runs):
        for step in range(len(argvs)):
            k = (round_ + step) % len(argvs)
            samples[k].append(run_once(argvs[k]))
    results = []
    for command, runs in zip(a.commands, samples):
        times = [r[0] for r in runs]
        results.append({"command": command, "median": statistics.median(times), "times": times,
                        "user": statistics.mean(r[1] for r in runs), "system": statistics.mean(r[2] for r in runs)})
    with open(a.export_json, "w") as f:
        json.dump({"results": results}, f, indent=1)
    for r in results:
        print("%-60s median %.1f ms, CPU %.1f ms" % (r["command"][-60:], r["median"] * 1e3, (r["user"] + r["system"]) * 1e3))


if __name__ == "__main__":
    main()
