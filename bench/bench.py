#!/usr/bin/env python3
"""Measures autoprov's cost per phone against the floor: the least work
that leaves the same tree.

For every group and size it runs the release build with --root on a staging
tree that holds the tree of a previous run (as a re-run on the PBX finds it)
and reports wall time per phone, the tool's own user+system time and that of
the whole run (its shell commands included), the tool's peak resident memory
and its private memory (what no other process shares: its heap, stack and
written pages), the child processes per phone (from an strace pass), and the
ratios tool/floor of CPU time (user + system, which the machine's load
disturbs far less than wall time) and of wall time, each the median of runs
that take turns with the floors, with the least beside it.
Two floors (bench/floor.c): the clear-first floor empties the TFTP root with
unlinkat, writes each file the tool wrote exactly once with its final bytes,
and runs the same shell commands with their scripts; nothing more. The
durable floor (groups without the shell) takes the previous tree to the new
one without a moment where a file is missing or partial, also through a
power cut: each unchanged file only read and compared, each changed file
written once under a temporary name, one syncfs, all renamed, one syncfs,
then what the new tree does not hold removed in one walk, one syncfs if
anything went. The tool publishes that way (in batches), so its ratio
against the durable floor is the one with a goal; the clear-first floor stays
as a reference row of what publishing costs.
"""
import argparse
import os
import statistics
import re
import resource
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from gen_phones import NO_SHELL, SHELL, phone_list  # noqa: E402

WORK = os.path.join(TOP, "build", "bench")
TOOL = os.path.join(TOP, "build", "size", "src", "autoprov")
FLOOR = os.path.join(WORK, "floor")
PEAK = os.path.join(WORK, "peak")
STAGES = WORK  # where the staging trees live (--stage-dir)
CLOCK = os.sysconf("SC_CLK_TCK")


def build():
    subprocess.run(["cmake", "--preset", "size"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "size", "-j", str(os.cpu_count())], cwd=TOP, check=True,
                   stdout=subprocess.DEVNULL)
    os.makedirs(WORK, exist_ok=True)
    subprocess.run(["cc", "-O2", "-o", FLOOR, os.path.join(HERE, "floor.c")], check=True)
    subprocess.run(["cc", "-O2", "-static", "-o", PEAK, os.path.join(HERE, "peak.c")], check=True)


def stage(group, n):
    root = os.path.join(STAGES, f"stage-{group}-{n}")
    shutil.rmtree(root, ignore_errors=True)
    asterisk = os.path.join(root, "etc", "asterisk")
    shutil.copytree(os.path.join(TOP, "examples", "pbx", "etc", "asterisk", "autoPro_cfg"),
                    os.path.join(asterisk, "autoPro_cfg"))
    os.makedirs(os.path.join(root, "srv", "tftpboot"))
    os.makedirs(os.path.join(root, "tmp"))
    with open(os.path.join(asterisk, "sip.conf"), "w") as f:
        f.write("[general]\nudpbindaddr=0.0.0.0:5060\n")
    with open(os.path.join(asterisk, "udhcpd_gui.conf"), "w") as f:
        f.write("interface eth0\n")
    with open(os.path.join(asterisk, "phones.conf"), "w") as f:
        f.write(phone_list(group, n))
    with open(os.path.join(root, "tmp", "ntp.conf.val"), "w") as f:
        f.write("TIMEZONE=-8\n")
    return root


def tool_command(root):
    return [TOOL, "--root", root, "--address", "192.168.1.10"]


def tftp(root):
    return os.path.join(root, "srv", "tftpboot")


def keep_final_tree(root):
    """The tree a run left, kept to start every measured run from it."""
    final = os.path.join(root, "final")
    shutil.rmtree(final, ignore_errors=True)
    shutil.copytree(tftp(root), final, symlinks=True)


START = "previous"  # "empty", or "changed": what the TFTP root holds when a run starts
# The previous run's tree is in place as written out: a run that changed
# nothing (an unchanged rerun, the durable floor over it) needs no restore.
FINAL_IN_PLACE = False


def restore_previous_tree(root):
    """Every run starts as a re-run on the PBX would: the previous run's tree in
    place (or, with --start empty, nothing), written out to disk so that its
    write-back does not fall into the measured run."""
    global FINAL_IN_PLACE
    if START == "previous" and FINAL_IN_PLACE:
        return
    shutil.rmtree(tftp(root))
    if START == "empty":
        os.makedirs(tftp(root))
    else:
        shutil.copytree(os.path.join(root, "final"), tftp(root), symlinks=True)
    if START == "changed":  # every file of the previous tree has other bytes
        for path in tree_files(tftp(root)):
            with open(path, "ab") as f:
                f.write(b"x")
    os.sync()
    FINAL_IN_PLACE = START == "previous"


def tree_files(top):
    return sorted(os.path.join(d, f) for d, _, files in os.walk(top) for f in files)


def identities(top):
    """Inode and modification time of every file: what a rewrite changes."""
    out = {}
    for path in tree_files(top):
        st = os.lstat(path)
        out[path] = (st.st_ino, st.st_mtime_ns)
    return out


def timed_run(root):
    """Wall seconds, the CPU seconds of the whole run (shell commands
    included) and how many files of the previous tree it rewrote."""
    restore_previous_tree(root)
    previous = identities(tftp(root))
    with open(os.path.join(root, "stdout"), "w") as out:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(tool_command(root), stdout=out, stderr=subprocess.STDOUT, check=False)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    now = identities(tftp(root))
    rewritten = sum(1 for path, identity in previous.items() if now.get(path, identity) != identity)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), rewritten


def private_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        text = f.read()
    return sum(int(m) for m in re.findall(r"^Private_(?:Clean|Dirty):\s+(\d+)", text, re.M))


def mapped_files():
    """The tool and the shared libraries it maps."""
    listing = subprocess.run(["ldd", TOOL], capture_output=True, text=True, check=False).stdout
    return [TOOL] + re.findall(r"(/\S+) \(0x", listing)


def warm_page_cache():
    """Reads the tool and its libraries whole, so that the page cache holds
    every page of them. A fault maps the cached pages around it (fault-around),
    so the shared part of the resident memory depends on what the cache held;
    with everything cached it varies less."""
    for path in mapped_files():
        with open(path, "rb") as f:
            while f.read(1 << 20):
                pass


def sampled_run(root, restore=True):
    """The tool's own CPU seconds (its children excluded), the wall seconds of
    that run, its peak RSS (exact, from wait4) and its most private memory in
    KiB (sampled from /proc while it runs); a separate run, since the sampling
    costs time."""
    if restore:
        restore_previous_tree(root)
    own_cpu, peak_kib, private = 0.0, 0, 0
    warm_page_cache()
    start = time.perf_counter()
    with open(os.path.join(root, "stdout"), "w") as out:
        peak_out = os.path.join(root, "peak")
        with open(peak_out, "w") as peak_file:
            proc = subprocess.Popen([PEAK, *tool_command(root)], stdout=out, stderr=peak_file)
        tool_pid = None
        while proc.poll() is None:
            if tool_pid is None:
                try:
                    with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
                        tool_pid = int(f.read().split()[0])
                except (OSError, IndexError, ValueError):
                    time.sleep(0.0005)
                    continue
            try:
                with open(f"/proc/{tool_pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                own_cpu = (int(fields[11]) + int(fields[12])) / CLOCK
                private = max(private, private_kib(tool_pid))
            except (OSError, AttributeError, IndexError, ValueError):
                pass
            time.sleep(0.002)
    with open(peak_out) as f:
        peak_kib = int(re.search(r"^peak (\d+)$", f.read(), re.M).group(1))
    return own_cpu, time.perf_counter() - start, peak_kib, private


MEMORY_RUNS = 5


def memory_runs(root, restore=True):
    """The medians of sampled runs: the shared pages a run maps vary with
    what the page cache holds, by some tens of KiB from one run over the
    same tree to the next."""
    samples = [sampled_run(root, restore) for _ in range(MEMORY_RUNS)]
    return tuple(statistics.median(s[i] for s in samples) for i in range(4))


def unhex(text):
    return bytes(int(h, 16) for h in re.findall(r"\\x([0-9a-f]{2})", text))


def strace_run(root, events_path):
    """Records the tool's file writes, removals and shell commands, counts all
    execve calls, and turns them into the floor's events: the TFTP root
    emptied, each file written once with its final bytes, the commands with
    their scripts."""
    trace = os.path.join(root, "trace")
    restore_previous_tree(root)
    subprocess.run(["strace", "-f", "-qq", "-xx", "-s", "100000000", "-o", trace,
                    "-e", "trace=openat,write,close,execve,unlink,unlinkat,rename,mkdir"] + tool_command(root),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    tool_pid = None
    open_files = {}
    pending = {}
    written = set()
    tftp_prefix = tftp(root).encode() + b"/"
    events = [("D", tftp_prefix, b"")]
    children = shell_commands = 0
    with open(trace) as f:
        for line in f:
            pid, call = line.split(None, 1)  # strace pads short pids with a second blank
            if tool_pid is None:
                tool_pid = pid
            if "execve(" in call or "execve resumed" in call:
                if "<unfinished" in call:  # another process spoke before it returned
                    pending[pid] = call
                    continue
                if "execve resumed" in call:
                    call = pending.pop(pid, "") + call
                if call.rstrip().endswith("= 0"):
                    children += pid != tool_pid
                    args = re.search(r"\[(.*?)\]", call)
                    if args:
                        argv = [unhex(a) for a in re.findall(r'"((?:\\x[0-9a-f]{2})*)"', args.group(1))]
                        if len(argv) == 3 and argv[1] == b"-c":
                            shell_commands += 1
                            events.append(("C", argv[2], b""))
                continue
            if pid != tool_pid:
                continue
            m = re.match(r'openat\(AT_FDCWD, "([^"]*)", O_WRONLY\|O_CREAT[A-Z_|]*, 0[0-7]+\) = (\d+)', call)
            if m:
                open_files[m.group(2)] = [unhex(m.group(1)), bytearray()]
                continue
            m = re.match(r'write\((\d+), "([^"]*)", \d+\) = \d+', call)
            if m and m.group(1) in open_files:
                open_files[m.group(1)][1] += unhex(m.group(2))
                continue
            m = re.match(r"close\((\d+)\)", call)
            if m and m.group(1) in open_files:
                path, data = open_files.pop(m.group(1))
                if path.startswith(tftp_prefix):
                    if path in written:
                        continue  # the floor writes each file once
                    written.add(path)
                    if os.path.exists(path):
                        with open(path, "rb") as final:  # the bytes the run left
                            data = final.read()
                events.append(("F", path, bytes(data)))
                continue
            m = re.match(r'mkdir\("([^"]*)", 0[0-7]+\) = 0', call)
            if m:  # the run's drafts directory
                events.append(("K", unhex(m.group(1)), b""))
                continue
            m = re.match(r'rename\("([^"]*)", "([^"]*)"\) = 0', call)
            if m:
                events.append(("R", unhex(m.group(1)) + b"\n" + unhex(m.group(2)), b""))
                continue
            m = re.match(r'unlink(?:at\(AT_FDCWD, |\()"([^"]*)"(?:, 0)?\) = 0', call)
            if m and not unhex(m.group(1)).startswith(tftp_prefix):
                events.append(("U", unhex(m.group(1)), b""))
    os.remove(trace)
    with open(events_path, "wb") as f:
        for kind, path, data in events:
            if kind == "F":
                f.write(b"F %d %d\n" % (len(path), len(data)) + path + data)
            else:
                f.write(kind.encode() + b" %d\n" % len(path) + path)
    return children, shell_commands


def publish_events(root, events_path):
    """The durable floor's events: every file of the tree the run left, with
    its bytes, then the sweep of what that tree does not hold."""
    final = os.path.join(root, "final")
    with open(events_path, "wb") as f:
        prefix = tftp(root).encode() + b"/"
        f.write(b"D %d\n" % len(prefix) + prefix)
        for path in tree_files(final):
            with open(path, "rb") as data_file:
                data = data_file.read()
            target = prefix + os.path.relpath(path, final).encode()
            f.write(b"P %d %d\n" % (len(target), len(data)) + target + data)


def floor_run(events_path, root, *mode):
    """The floor's wall seconds (as it times itself) and its CPU seconds."""
    restore_previous_tree(root)
    with open(os.path.join(root, "floor.stdout"), "w") as out:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        result = subprocess.run([FLOOR, *mode, events_path], stdout=subprocess.PIPE, stderr=out, check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return float(result.stdout.decode().strip().splitlines()[-1]), cpu


def ratios(tool, floor):
    """Median and least of tool/floor."""
    if not floor:
        return float("nan"), float("nan")
    return statistics.median(tool) / max(statistics.median(floor), 1e-9), min(tool) / max(min(floor), 1e-9)


def measure(group, n, repeats):
    """File-system timings are noisy: wall times are the best of `repeats` runs."""
    global FINAL_IN_PLACE
    FINAL_IN_PLACE = False
    root = stage(group, n)
    subprocess.run(tool_command(root), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    keep_final_tree(root)
    events = os.path.join(root, "events")
    children, commands = strace_run(root, events)
    published = os.path.join(root, "published")
    publish_events(root, published)
    # Tool and floors take turns, so that a slower phase of the machine costs all.
    # Where the durable floor has the goal, the clear-first floor (a reference)
    # runs once: it rewrites everything, so the tree must be restored after it.
    durable = group in NO_SHELL or group == "mix-no-shell"
    runs, floors, publish_floors = [], [], []
    for repeat in range(repeats):
        runs.append(timed_run(root))
        FINAL_IN_PLACE = FINAL_IN_PLACE and runs[-1][2] == 0
        if durable:
            publish_floors.append(floor_run(published, root, "--durable"))
        if not durable or repeat == 0:
            floors.append(floor_run(events, root))
            FINAL_IN_PLACE = False  # the clear-first floor rewrote everything
    wall, total_cpu, _ = min(runs)
    rewritten = max(r[2] for r in runs)
    floor = min(f[0] for f in floors)
    cpu_ratio = ratios([r[1] for r in runs], [f[1] for f in publish_floors])
    wall_ratio = ratios([r[0] for r in runs], [f[0] for f in publish_floors])
    own_cpu, sampled_wall, peak, private = memory_runs(root)
    shutil.rmtree(root)
    return dict(group=group, n=n, wall=wall, own=own_cpu, own_share=own_cpu / max(sampled_wall, 1e-9),
                total=total_cpu, peak=peak, private=private, rewritten=rewritten,
                children=children / n, commands=commands / n, floor=floor, cpu_ratio=cpu_ratio,
                wall_ratio=wall_ratio)


def print_memory_row(group, n):
    """Runs after a first on a fresh stage: they start from the tree the
    first left, as a re-run on the PBX does (without copying it aside)."""
    root = stage(group, n)
    subprocess.run(tool_command(root), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    os.sync()
    own_cpu, sampled_wall, peak, private = memory_runs(root, restore=False)
    shutil.rmtree(root)
    print(f"{group:<12} {n:>7} {sampled_wall / n * 1e6:>10.1f} {own_cpu:>8.2f} {'':>8} {'':>7} {peak:>7} {private:>7} "
          f"(memory alone)", flush=True)


def print_row(r):
    print(f"{r['group']:<12} {r['n']:>7} {r['wall'] / r['n'] * 1e6:>10.1f} {r['own']:>8.2f} {r['total']:>8.2f} "
          f"{100 * r['own_share']:>6.1f}% {r['peak']:>7} {r['private']:>7} {r['children']:>8.2f} "
          f"{r['commands']:>6.2f} {r['cpu_ratio'][0]:>5.2f} ({r['cpu_ratio'][1]:.2f}) "
          f"{r['wall_ratio'][0]:>5.2f} ({r['wall_ratio'][1]:.2f}) "
          f"{r['wall'] / max(r['floor'], 1e-9):>6.2f} {r['rewritten']:>9}",
          flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1000,10000",
                        help="sizes for groups without the shell")
    parser.add_argument("--memory-sizes", default="",
                        help="sizes for groups without the shell measured for memory alone (no floors), "
                             "when runs start from the previous tree")
    parser.add_argument("--changed-repeats", type=int, default=3, help="runs per measurement when every file changes")
    parser.add_argument("--changed-sizes", default="10000",
                        help="sizes for groups without the shell when every file changes (each run syncs)")
    parser.add_argument("--shell-sizes", default="200",
                        help="sizes for groups that need the shell (their commands cost ms per phone)")
    parser.add_argument("--groups", default=",".join(NO_SHELL + SHELL + ["mix"]))
    parser.add_argument("--repeats", type=int, default=5, help="runs per measurement for groups without the shell")
    parser.add_argument("--start", default="previous",
                        help="what the TFTP root holds when a run starts, one table each (comma-separated): "
                             "previous (the previous run's tree), changed (the same with other bytes in every "
                             "file), empty (nothing)")
    parser.add_argument("--stage-dir", default=WORK,
                        help="where the staging trees live: a file system of its own, without online discard "
                             "(whose trims make every sync wait a varying time), gives steadier wall times")
    args = parser.parse_args()
    global START, STAGES
    STAGES = args.stage_dir
    build()
    print(f"{time.strftime('%Y-%m-%d')}; machine: {os.uname().machine}, {os.cpu_count()} cores; tool: {TOOL}; "
          f"staging trees: {STAGES}")
    for START in args.start.split(","):
        if START not in ("previous", "changed", "empty"):
            parser.error(f"--start: no such start {START}")
        print(f"\nruns start from: {START} tree")
        print(f"{'group':<12} {'phones':>7} {'us/phone':>10} {'own cpu':>8} {'all cpu':>8} {'own%':>7} "
              f"{'rss KiB':>7} {'private':>7} {'procs/ph':>8} {'sh/ph':>6} {'cpu/durable':>12} "
              f"{'wall/durable':>12} {'/clear1st':>9} {'rewritten':>9}")
        for group in args.groups.split(","):
            sizes = args.sizes if START != "changed" else args.changed_sizes
            sizes = sizes if group in NO_SHELL else args.shell_sizes
            repeats = args.repeats if START != "changed" else args.changed_repeats
            for n in (int(s) for s in sizes.split(",")):
                print_row(measure(group, n, repeats if group in NO_SHELL else 1))
            if START == "previous" and group in NO_SHELL:
                for n in (int(s) for s in args.memory_sizes.split(",") if s):
                    print_memory_row(group, n)


if __name__ == "__main__":
    main()
