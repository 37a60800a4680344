#!/usr/bin/env python3
"""Times a program from its start to a trace line, then sums the memory of its whole process tree.

    measure.py --runs N --match TEXT [--event TEXT] [--settle S] [--no-memory]
               [--trace-prefix P] --out JSON --client "CMD" [--floor "CMD"]

The two programs run alternately (client, floor, client, …) so that a noisy neighbour on the
shared machine weighs on both alike. Each run starts the program with fresh XDG folders and a fresh TAMSEL_TRACE file, waits for the first
trace line holding both the event text (default "document-complete") and the match text (the page
or window that counts as shown), records the time since
the start, waits S seconds for the engine to settle, then reads the proportional set size (PSS)
and the resident set size (RSS) of every process descended from PROGRAM — the engine's web and
network processes included — and the CPU time the program's own process (every thread: a client's
user-interface process) has used by then, and ends them all. PSS counts a shared page once across the tree, so
it is the figure compared; RSS, which counts shared libraries in every process, is kept beside it.
PSS also depends on what else on the machine maps the same libraries (another WebKit program
halves the share of every page it has too), so beside it the tree's memory is counted page by
page: the physical frames of every present page of every process of the tree, from
/proc/PID/pagemap, each frame counted once however many processes or mappings hold it. Frame
numbers are visible to root only; without them that figure is left out.
--trace-prefix goes before the trace file's path in the program's environment (Wine programs
need "Z:"); --no-memory skips the memory figures (under Wine they would count the emulator).
--smaps DIR writes, for the last run of each program, DIR/NAME.txt: each process's PSS by mapping
(a library, the heap, anonymous memory, …), largest first: where a difference in the figure goes.
"""
import argparse, array, json, os, shlex, shutil, signal, statistics, subprocess, sys, tempfile, time

PAGE = os.sysconf("SC_PAGE_SIZE")
PRESENT = 1 << 63
FRAME = (1 << 55) - 1


def children_of(pid):
    kids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        except (OSError, ValueError):
            continue
        if ppid == pid:
            kids.append(int(entry))
    return kids


def tree(pid):
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children_of(p))
    return out


def memory_kb(pid):
    pss = rss = 0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
                elif line.startswith("Rss:"):
                    rss = int(line.split()[1])
    except OSError:
        pass
    return pss, rss


def cpu_ms(pid):
    """CPU time of every thread of one process so far, from the scheduler's own count (ns)."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        return None
    return total / 1e6


def resident_ranges(pid):
    """The address ranges of one process's mappings that have resident pages, from /proc/PID/smaps
    (a reservation of gigabytes with nothing resident is not read page by page)."""
    ranges, current = [], None
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                head = line.split(None, 1)[0]
                if "-" in head and not head.endswith(":"):
                    start, end = (int(x, 16) for x in head.split("-"))
                    current = (start, end)
                elif head == "Rss:" and current and int(line.split()[1]) > 0:
                    ranges.append(current)
    except OSError:
        pass
    return ranges


def present_frames(pid):
    """The physical frame numbers of one process's present pages (a set; empty when unreadable or
    when the kernel hides frame numbers from this user)."""
    frames = set()
    try:
        with open("/proc/%d/pagemap" % pid, "rb") as pagemap:
            for start, end in resident_ranges(pid):
                pagemap.seek(start // PAGE * 8)
                entries = array.array("Q")
                entries.frombytes(pagemap.read((end - start) // PAGE * 8))
                frames.update(e & FRAME for e in entries if e & PRESENT)
    except OSError:
        pass
    frames.discard(0)  # what a user without the right sees for every page
    return frames


def unique_kb(pids):
    """The tree's memory counting each physical page once; None when frame numbers are hidden."""
    frames = set()
    for p in pids:
        frames |= present_frames(p)
    return len(frames) * PAGE // 1024 if frames else None


def pss_by_mapping(pid):
    """PSS in kB per mapping name of one process, from /proc/PID/smaps."""
    sizes, name = {}, "?"
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                field = line.split(None, 1)[0]
                if not field.endswith(":"):  # a mapping's header: range, perms, offset, dev, inode [, path]
                    parts = line.split(None, 5)
                    name = parts[5].strip() if len(parts) > 5 else "[anonymous]"
                elif field == "Pss:":
                    sizes[name] = sizes.get(name, 0) + int(line.split()[1])
    except OSError:
        pass
    return sizes


def write_smaps(path, pids):
    with open(path, "w") as f:
        for pid in pids:
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as c:
                    command = c.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                continue
            sizes = pss_by_mapping(pid)
            f.write("# pid %d, PSS %.1f MB: %s\n" % (pid, sum(sizes.values()) / 1024, command))
            for name, kb in sorted(sizes.items(), key=lambda item: -item[1]):
                if kb:
                    f.write("%8d kB  %s\n" % (kb, name))


def one_run(command, opts, settle, smaps_path=None):
    work = tempfile.mkdtemp(prefix="tamsel-bench-start.")
    env = dict(os.environ)
    env.update(HOME=work, XDG_CACHE_HOME=work + "/cache", XDG_DATA_HOME=work + "/data", XDG_CONFIG_HOME=work + "/config",
               TAMSEL_TRACE=opts.trace_prefix + work + "/trace.jsonl", WEBKIT_DISABLE_DMABUF_RENDERER="1")
    trace = work + "/trace.jsonl"
    match, timeout = opts.match, opts.timeout
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    try:
        while time.monotonic() - start < timeout and proc.poll() is None:
            try:
                with open(trace, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if opts.event in line and match in line:
                            shown = time.monotonic() - start
                            break
            except OSError:
                pass
            if shown is not None:
                break
            time.sleep(0.002)
        if shown is None:
            raise RuntimeError("%s: no document-complete for %r within %ss" % (command[0], match, timeout))
        time.sleep(settle)
        if not opts.memory:
            return {"start_s": shown}
        ui_cpu = cpu_ms(proc.pid)
        pids = tree(proc.pid)
        if smaps_path:
            write_smaps(smaps_path, pids)
        pss = rss = 0
        for p in pids:
            a, b = memory_kb(p)
            pss, rss = pss + a, rss + b
        result = {"start_s": shown, "pss_kb": pss, "rss_kb": rss, "processes": len(pids)}
        if ui_cpu is not None:
            result["ui_cpu_ms"] = ui_cpu
        result["ui_pss_kb"], result["ui_rss_kb"] = memory_kb(proc.pid)
        once = unique_kb(pids)
        if once is not None:
            result["unique_kb"] = once
        return result
    finally:
        pids = tree(proc.pid) if proc.poll() is None else [proc.pid]
        for p in pids:
            try:
                os.kill(p, signal.SIGTERM)
            except OSError:
                pass
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            for p in pids:
                try:
                    os.kill(p, signal.SIGKILL)
                except OSError:
                    pass
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)


def summary(runs):
    result = {"runs": runs, "start_s": statistics.median(r["start_s"] for r in runs)}
    if "pss_kb" in runs[0]:
        result["pss_kb"] = statistics.median(r["pss_kb"] for r in runs)
        result["rss_kb"] = statistics.median(r["rss_kb"] for r in runs)
        result["processes"] = max(r["processes"] for r in runs)
        once = [r["unique_kb"] for r in runs if "unique_kb" in r]
        if once:
            result["unique_kb"] = statistics.median(once)
            result["unique_kb_range"] = [min(once), max(once)]
        result["pss_kb_range"] = [min(r["pss_kb"] for r in runs), max(r["pss_kb"] for r in runs)]
        cpu = [r["ui_cpu_ms"] for r in runs if "ui_cpu_ms" in r]
        if cpu:
            result["ui_cpu_ms"] = statistics.median(cpu)
            result["ui_cpu_ms_range"] = [min(cpu), max(cpu)]
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--match", required=True)
    ap.add_argument("--settle", type=float, default=2.0)
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--out", required=True)
    ap.add_argument("--client", required=True)
    ap.add_argument("--floor")
    ap.add_argument("--event", default='"document-complete"')
    ap.add_argument("--trace-prefix", default="")
    ap.add_argument("--no-memory", dest="memory", action="store_false")
    ap.add_argument("--smaps")
    a = ap.parse_args()
    if a.smaps:
        os.makedirs(a.smaps, exist_ok=True)
    commands = {"client": shlex.split(a.client)}
    if a.floor:
        commands["floor"] = shlex.split(a.floor)
    for command in commands.values():  # warm-up: the page cache, the dev server
        one_run(command, a, 0.2)
    runs = {name: [] for name in commands}
    for run in range(a.runs):
        for name, command in commands.items():
            last = a.smaps and run == a.runs - 1
            runs[name].append(one_run(command, a, a.settle, os.path.join(a.smaps, name + ".txt") if last else None))
    result = {name: summary(r) for name, r in runs.items()}
    with open(a.out, "w") as f:
        json.dump(result, f, indent=1)
    for name, r in result.items():
        memory = ", PSS %.1f MB, RSS %.1f MB, %d processes" % (
            r["pss_kb"] / 1024, r["rss_kb"] / 1024, r["processes"]) if "pss_kb" in r else ""
        if "unique_kb" in r:
            memory += ", each page once %.1f MB" % (r["unique_kb"] / 1024)
        if "ui_cpu_ms" in r:
            memory += ", its own process's CPU %.0f ms" % r["ui_cpu_ms"]
        print("%s: start %.0f ms%s" % (name, r["start_s"] * 1e3, memory))


if __name__ == "__main__":
    sys.exit(main())
