#!/usr/bin/env python3
"""Measures autoprov's cost per phone against a floor that does only the same
file writes and shell commands, for single-maker and mixed phone lists.

For every group and size it runs the release build with --root on a staging
tree and reports wall time per phone, the tool's own user+system time and
that of the whole run (its shell commands included), the tool's peak
resident memory, the child processes per phone (from an strace pass), and
the ratio tool/floor. The floor replays the write and command events that
the strace pass recorded (bench/floor.c).
"""
import argparse
import os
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
CLOCK = os.sysconf("SC_CLK_TCK")


def build():
    subprocess.run(["cmake", "--preset", "size"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "size", "-j", str(os.cpu_count())], cwd=TOP, check=True,
                   stdout=subprocess.DEVNULL)
    os.makedirs(WORK, exist_ok=True)
    subprocess.run(["cc", "-O2", "-o", FLOOR, os.path.join(HERE, "floor.c")], check=True)


def stage(group, n, interface):
    root = os.path.join(WORK, f"stage-{group}-{n}")
    shutil.rmtree(root, ignore_errors=True)
    asterisk = os.path.join(root, "etc", "asterisk")
    shutil.copytree(os.path.join(TOP, "examples", "pbx", "etc", "asterisk", "autoPro_cfg"),
                    os.path.join(asterisk, "autoPro_cfg"))
    os.makedirs(os.path.join(root, "srv", "tftpboot"))
    os.makedirs(os.path.join(root, "tmp"))
    with open(os.path.join(asterisk, "sip.conf"), "w") as f:
        f.write("[general]\nudpbindaddr=0.0.0.0:5060\n")
    with open(os.path.join(asterisk, "udhcpd_gui.conf"), "w") as f:
        f.write(f"interface {interface}\n")
    with open(os.path.join(asterisk, "phones.conf"), "w") as f:
        f.write(phone_list(group, n))
    with open(os.path.join(root, "tmp", "ntp.conf.val"), "w") as f:
        f.write("TIMEZONE=-8\n")
    return root


def empty_tftp_root(root):
    """Every run starts as a real one would after the previous run's files are gone."""
    tftp = os.path.join(root, "srv", "tftpboot")
    shutil.rmtree(tftp)
    os.makedirs(tftp)


def timed_run(root):
    """Wall seconds and the CPU seconds of the whole run, shell commands included."""
    empty_tftp_root(root)
    with open(os.path.join(root, "stdout"), "w") as out:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run([TOOL, "--root", root], stdout=out, stderr=subprocess.STDOUT, check=False)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def sampled_run(root):
    """The tool's own CPU seconds (its children excluded), the wall seconds of
    that run and its peak RSS in KiB, read from /proc while it runs; a separate
    run, since the sampling costs time."""
    empty_tftp_root(root)
    own_cpu, peak_kib = 0.0, 0
    start = time.perf_counter()
    with open(os.path.join(root, "stdout"), "w") as out:
        proc = subprocess.Popen([TOOL, "--root", root], stdout=out, stderr=subprocess.STDOUT)
        while proc.poll() is None:
            try:
                with open(f"/proc/{proc.pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                own_cpu = (int(fields[11]) + int(fields[12])) / CLOCK
                with open(f"/proc/{proc.pid}/status") as f:
                    peak_kib = max(peak_kib, int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1)))
            except (OSError, AttributeError, IndexError, ValueError):
                pass
            time.sleep(0.01)
    return own_cpu, time.perf_counter() - start, peak_kib


def unhex(text):
    return bytes(int(h, 16) for h in re.findall(r"\\x([0-9a-f]{2})", text))


def strace_run(root, events_path):
    """Records the tool's file writes and shell commands; counts all execve calls."""
    trace = os.path.join(root, "trace")
    empty_tftp_root(root)
    subprocess.run(["strace", "-f", "-qq", "-xx", "-s", "100000000", "-o", trace,
                    "-e", "trace=openat,write,close,execve", TOOL, "--root", root],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    tool_pid = None
    open_files = {}
    events = []  # (kind, path, data) in order
    children = shell_commands = 0
    with open(trace) as f:
        for line in f:
            pid, call = line.split(None, 1)  # strace pads short pids with a second blank
            if tool_pid is None:
                tool_pid = pid
            if "execve(" in call or "execve resumed" in call:
                if call.rstrip().endswith("= 0"):
                    children += pid != tool_pid
                    args = re.search(r"\[(.*?)\]", call)
                    if args:
                        argv = [unhex(a) for a in re.findall(r'"((?:\\x[0-9a-f]{2})*)"', args.group(1))]
                        if len(argv) == 3 and argv[1] == b"-c":
                            shell_commands += 1
                            events.append(("C", b"", argv[2]))
                continue
            if pid != tool_pid:
                continue
            m = re.match(r'openat\(AT_FDCWD, "([^"]*)", O_WRONLY\|O_CREAT\|O_TRUNC(?:\|O_CLOEXEC)?, 0666\) = (\d+)', call)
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
                events.append(("F", path, bytes(data)))
    os.remove(trace)
    with open(events_path, "wb") as f:
        for kind, path, data in events:
            if kind == "F":
                f.write(b"F %d %d\n" % (len(path), len(data)) + path + data)
            else:
                f.write(b"C %d\n" % len(data) + data)
    return children, shell_commands


def floor_run(events_path, root):
    empty_tftp_root(root)
    with open(os.path.join(root, "floor.stdout"), "w") as out:
        result = subprocess.run([FLOOR, events_path], stdout=subprocess.PIPE, stderr=out, check=True)
    return float(result.stdout.decode().strip().splitlines()[-1])


def measure(group, n, interface, repeats):
    """File-system timings are noisy: wall times are the best of `repeats` runs."""
    root = stage(group, n, interface)
    wall, total_cpu = min(timed_run(root) for _ in range(repeats))
    own_cpu, sampled_wall, peak = sampled_run(root)
    events = os.path.join(root, "events")
    children, commands = strace_run(root, events)
    floor = min(floor_run(events, root) for _ in range(repeats))
    shutil.rmtree(root)
    return dict(group=group, n=n, wall=wall, own=own_cpu, own_share=own_cpu / max(sampled_wall, 1e-9),
                total=total_cpu, peak=peak,
                children=children / n, commands=commands / n, floor=floor)


def print_row(r):
    print(f"{r['group']:<12} {r['n']:>7} {r['wall'] / r['n'] * 1e6:>10.1f} {r['own']:>8.2f} {r['total']:>8.2f} "
          f"{100 * r['own_share']:>6.1f}% {r['peak']:>7} {r['children']:>8.2f} {r['commands']:>6.2f} "
          f"{r['floor'] / r['n'] * 1e6:>10.1f} {r['wall'] / max(r['floor'], 1e-9):>6.2f}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1000,10000",
                        help="sizes for groups without the shell")
    parser.add_argument("--shell-sizes", default="1000",
                        help="sizes for groups that need the shell (their commands cost ms per phone)")
    parser.add_argument("--groups", default=",".join(NO_SHELL + SHELL + ["mix"]))
    parser.add_argument("--interface", default="eth0", help="a local interface with an IPv4 address")
    parser.add_argument("--repeats", type=int, default=3, help="runs per measurement for groups without the shell")
    args = parser.parse_args()
    build()
    print(f"machine: {os.uname().machine}, {os.cpu_count()} cores; tool: {TOOL}")
    print(f"{'group':<12} {'phones':>7} {'us/phone':>10} {'own cpu':>8} {'all cpu':>8} {'own%':>7} "
          f"{'rss KiB':>7} {'procs/ph':>8} {'sh/ph':>6} {'floor us':>10} {'ratio':>6}")
    for group in args.groups.split(","):
        sizes = args.sizes if group in NO_SHELL else args.shell_sizes
        for n in (int(s) for s in sizes.split(",")):
            print_row(measure(group, n, args.interface, args.repeats if group in NO_SHELL else 1))


if __name__ == "__main__":
    main()
