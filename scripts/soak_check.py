#!/usr/bin/env python3
"""The verdict of a soak run (scripts/soak.sh): reads the files of the run in DIR and
prints one summary; exit 1 when a line was lost or written twice, a stretch without lines
was not named as a gap or had no fault behind it, a loop did not come back after a fault,
or (unless only the invariants are checked) a loop stood still too long or memory grew.

    soak_check.py DIR INTERVAL INVARIANTS_ONLY

A data frame's number is GROUP * 32768 + TEMP (the virtual sensor's --count-frames).
Record files hold whole seconds of local time, hence the one-second margins."""
import re
import sys
import time
from pathlib import Path

SPLIT = 32768
# A loop stood still when its first line came later than this after a fault ended.
STALL_LIMIT = 30.0
# Resident memory at the end within this of the mark at 10 % of the run.
GROWTH_LIMIT_KIB = 2048
# Lines are at most a second off the faults' times (whole seconds in the file).
MARGIN = 2.0


def record_lines(path):
    """(epoch seconds, frame number) of each data line of a record file."""
    lines = []
    for text in Path(path).read_text(errors="replace").splitlines():
        cells = text.split("\t")
        if len(cells) != 13 or not re.fullmatch(r"\d\d-\d\d-\d{4}", cells[0]):
            continue
        when = time.mktime(time.strptime(cells[0] + " " + cells[1], "%m-%d-%Y %H:%M:%S"))
        lines.append((when, int(cells[10]) * SPLIT + int(cells[12])))
    return lines


def go_lines(path):
    lines = []
    for text in Path(path).read_text().splitlines():
        when, group, temp = text.split()
        lines.append((float(when), int(group) * SPLIT + int(temp)))
    return lines


def faults_of(path):
    """(start, end, kind) of each fault the sensor printed."""
    faults = []
    for text in Path(path).read_text().splitlines():
        cells = text.split()
        if len(cells) == 4 and cells[0] == "fault":
            start = float(cells[1])
            faults.append((start, start + float(cells[3]), cells[2]))
    return faults


def named_gaps(path, near):
    """Gaps "HH:MM:SS - HH:MM:SS (N s)" as epoch spans on the day of `near`."""
    gaps = []
    for m in re.finditer(r"(\d\d):(\d\d):(\d\d) - (\d\d):(\d\d):(\d\d) \((\d+) s\)",
                         Path(path).read_text()):
        h, mi, s = int(m[1]), int(m[2]), int(m[3])
        day = time.localtime(near)
        start = time.mktime((day.tm_year, day.tm_mon, day.tm_mday, h, mi, s, 0, 0, -1))
        # The day whose start lies nearest the run (a run may pass midnight).
        start = min((start + d * 86400 for d in (-1, 0, 1)), key=lambda t: abs(t - near))
        gaps.append((start, start + int(m[7])))
    return gaps


class Verdict:
    def __init__(self):
        self.failures = []

    def fail(self, text):
        self.failures.append(text)


def fault_in(faults, lo, hi):
    return any(lo - MARGIN <= f[0] <= hi + MARGIN or f[0] <= lo <= f[1] + MARGIN
               for f in faults)


def check_order(name, lines, v):
    numbers = [n for _, n in lines]
    doubled = len(numbers) - len(set(numbers))
    backwards = sum(1 for a, b in zip(numbers, numbers[1:]) if b <= a)
    if doubled:
        v.fail(f"{name}: {doubled} lines written twice")
    if backwards - doubled > 0:
        v.fail(f"{name}: {backwards - doubled} lines out of order")
    return doubled


def check_loss(name, lines, faults, v):
    """Frames the sensor made between two lines and no line holds: a fault must be why."""
    missing = lost = 0
    for (ta, na), (tb, nb) in zip([(lines[0][0], 0)] + lines, lines):
        if nb > na + 1:
            missing += nb - na - 1
            if not fault_in(faults, ta, tb):
                lost += nb - na - 1
    if lost:
        v.fail(f"{name}: {lost} frames made and not written, without a fault")
    return missing, lost


def check_gaps(name, lines, faults, gaps, interval, v):
    """Every stretch without lines: a fault behind it and a gap named over it."""
    stretches = unnamed = unexplained = 0
    for (ta, _), (tb, _) in zip(lines, lines[1:]):
        if tb - ta <= interval + MARGIN:
            continue
        stretches += 1
        if not any(g[0] <= tb + MARGIN and g[1] >= ta - MARGIN for g in gaps):
            unnamed += 1
        if not fault_in(faults, ta, tb):
            unexplained += 1
    if unnamed:
        v.fail(f"{name}: {unnamed} stretches without lines not named as a gap")
    if unexplained:
        v.fail(f"{name}: {unexplained} stretches without lines and without a fault")
    return stretches


def longest_stall(name, lines, faults, v):
    """From the end of the last fault that began before a line to that line: how long the
    loop stood still once the sensor behaved again. A fault with no line after it is stuck."""
    times = [t for t, _ in lines]
    longest = 0.0
    for ta, tb in zip(times, times[1:]):
        ends = [end for start, end, _ in faults if ta - 1 < start <= tb + 1]
        if ends:
            longest = max(longest, tb - max(ends))
    for start, end, kind in faults:
        if not any(t + 1 > end for t in times):
            v.fail(f"{name}: no line after the {kind} fault that ended at "
                   f"{time.strftime('%H:%M:%S', time.localtime(end))}")
    return longest


def resources(path):
    rss, cpu, frames = {}, {}, {}
    for text in Path(path).read_text().splitlines():
        cells = text.split()
        if cells[0].startswith("rss"):
            rss[(cells[0], cells[1])] = int(cells[2])
        elif cells[0] == "cpu":
            cpu[cells[1]] = (float(cells[2]), float(cells[3]))
        elif cells[0] == "frames":
            frames[cells[1]] = int(cells[2]) if len(cells) > 2 else 0
    return rss, cpu, frames


def main():
    run, interval, invariants_only = Path(sys.argv[1]), float(sys.argv[2]), sys.argv[3] == "1"
    v = Verdict()
    rss, cpu, frames = resources(run / "resources.txt")
    clients = [("tool recording", "record", record_lines(run / "record.dat"), run / "record.out"),
               ("tool GO", "go", go_lines(run / "go.txt"), None),
               ("companion record", "cli", record_lines(run / "cli.dat"), run / "cli.out")]
    print("soak summary")
    total_faults = 0
    for name, key, lines, gap_file in clients:
        faults = faults_of(run / f"sim-{key}.out")
        total_faults += len(faults)
        if not lines:
            v.fail(f"{name}: no line at all")
            print(f"  {name}: no line")
            continue
        doubled = check_order(name, lines, v)
        stall = longest_stall(name, lines, faults, v)
        kinds = {}
        for f in faults:
            kinds[f[2]] = kinds.get(f[2], 0) + 1
        what = "lines written" if gap_file else "frames shown"
        print(f"  {name}: frames made {frames.get(key, 0)}, {what} {len(lines)}, "
              f"faults injected {len(faults)} "
              f"({', '.join(f'{k} {n}' for k, n in sorted(kinds.items()))})")
        if gap_file:
            missing, lost = check_loss(name, lines, faults, v)
            gaps = named_gaps(gap_file, lines[0][0])
            stretches = check_gaps(name, lines, faults, gaps, interval, v)
            print(f"    gaps named {len(gaps)}, stretches without lines {stretches}, "
                  f"frames not written after a fault {missing}, lost {lost}, "
                  f"written twice {doubled}")
        else:
            print(f"    shown twice {doubled} (gaps and loss are checked on the recordings)")
        print(f"    longest stall after a fault ended {stall:.1f} s")
        if not invariants_only and stall > STALL_LIMIT:
            v.fail(f"{name}: stood still {stall:.1f} s after a fault")
        start, end = rss.get(("rss10", key), 0), rss.get(("rssend", key), 0)
        used, wall = cpu.get(key, (0.0, 1.0))
        print(f"    resident memory {start} KiB at 10 %, {end} KiB at the end "
              f"({end - start:+d} KiB); CPU {used:.1f} s in {wall:.0f} s "
              f"({100 * used / max(wall, 1):.2f} % of a core)")
        if not invariants_only and end - start > GROWTH_LIMIT_KIB:
            v.fail(f"{name}: memory grew by {end - start} KiB")
    print(f"  faults injected in all {total_faults}")
    if v.failures:
        print("FAILED:")
        for text in v.failures:
            print("  " + text)
        return 1
    print("PASSED: nothing lost or written twice, every stretch without lines named as a gap"
          " and caused by a fault, every loop back after each fault"
          + ("" if invariants_only else ", no stall and no growth beyond the limits"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
