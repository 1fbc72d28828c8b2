#!/usr/bin/env python3
"""The batch benchmark: kvadrix5 against the machine's floor, the same
bytes written by the same write calls with nothing computed.

  python3 bench/compare.py [--runs N] [--keep DIR] [--no-build]
                           [--tmpfs DIR] [--disk DIR] [--cases memory disk]
                           [--companions]

Builds kvadrix5, kvadrix5_replay, kvadrix5_baseline and kvadrix5_bench in
release mode in build-bench/ and, where long double is the x87 format (x86),
kvadrix5 and kvadrix5_bench with -DKVADRIX5_SOFT_EXTENDED=ON in
build-bench-soft/. It generates the sessions (bench/make_sessions.py: a
30 x 30 tableau, transcript on, Values display, once in Decimal and once in
Rational arithmetic; 10 to 10,000 pivot steps, each length with a
transcript of its own), checks that every run completes and that the
software build writes the same bytes, and records the write calls of the
1,000-step runs with strace: the screen's writes in their sizes and the
transcript's 128-byte writes, which kvadrix5_replay repeats, from the run's
own bytes as mapped pages and from a hot buffer (--hot, the physical floor
that the budgets are measured against). It also generates 1,000-step
Decimal sessions of 5 x 5 and 10 x 10 tableaux, each with its floors.

Then, for each case, it runs in turn, N rounds (the order rotating from
round to round), each process timed from its start to its end: kvadrix5
on the Decimal session, with and without --record, the software build on
it, both replays of its writes, the baseline on it, kvadrix5 on the
Rational session with and without --record and both replays of that run's
writes, kvadrix5 and both replays on the smaller tableaux, and kvadrix5 on
the big-values session (a 30 x 30 rational tableau of integers -9..9 whose
fractions grow beyond 64 bits, 100 steps: bench/make_sessions.py) and the
replay of its writes. The cases:

  memory  the session (and so the transcript) on tmpfs, the screen to
          /dev/null: the case that shows the program most, as the floor
          is then little more than the system calls;
  disk    the session on a disk file system, the screen to a file there.

It prints first, for each case, the median over the rounds of kvadrix5's
time divided by the hot floor's in the same round (the mapped floor's in
brackets), with the memory case's budgets: 30 x 30 with the x87 unit at
most 1.20, with the software extended type at most 1.30, Rational at most
the Decimal ratio + 0.05, 5 x 5 at most 1.35, and 10 x 10; and the runs
with --record against the same runs without it (Decimal at most 1.15,
Rational at most 1.10). Then the other figures: the median times, the ratio to the baseline
(which formats with snprintf and writes one row at a time: how far the
program is from a plain C program doing the same work, not a floor), the
Rational session against the Decimal one and, as it writes more bytes,
its ratio to its own floor against the Decimal one's, the
software type against the x87 unit with one pivot step of each
(kvadrix5_bench BM_PivotDecimal, a session's steps in turn), the rows of
one of its tableaux (BM_TableauRowsDecimal), and the peak
resident memory and time per step from 10 to 10,000 steps (the big-values
session: 30 and 100 steps), and a class's
checks: 200 runs of kvadrix5-check in a loop from a shell, each on the
transcript of a 10-step 5 x 5 run, beside the checker's start alone.

The companions on a 10,000-step 30 x 30 Decimal run that kvadrix5 records
(--companions: that section alone): every format of kvadrix5-export
against a plain Python script (bench/export_script.py: json and "%.4f"),
at most 0.2 of its time and 16 MB of peak memory; kvadrix5-check of step
0 under 10 ms; kvadrix5-check of the last step at most 1.2 times the time
to read the file once.

Peak memory is reported by GNU time (/usr/bin/time), left out when it is
missing; the floor needs strace. The generated files live in temporary
directories, removed at the end unless --keep names one (its memory/ and
disk/ hold the two cases' sessions).
"""

import argparse
import json
import os
import platform
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
PROGRAM = os.path.join(BUILD, "kvadrix5")
BASELINE = os.path.join(BUILD, "bench", "baseline", "kvadrix5_baseline")
REPLAY = os.path.join(BUILD, "bench", "baseline", "kvadrix5_replay")
CHECK = os.path.join(BUILD, "kvadrix5-check")
EXPORT = os.path.join(BUILD, "kvadrix5-export")
EXPORT_SCRIPT = os.path.join(ROOT, "bench", "export_script.py")
SOFT_BUILD = os.path.join(ROOT, "build-bench-soft")
SOFT_PROGRAM = os.path.join(SOFT_BUILD, "kvadrix5")
# Where long double is the x87 format, the default build computes with the
# x87 unit and the software type is a build option to compare.
HAS_X87 = platform.machine().lower() in ("x86_64", "amd64", "i386", "i686")
STRACE = shutil.which("strace")
TIME = "/usr/bin/time"
STEPS = 1000
SCALING_STEPS = (10, 100, 1000, 10000)
BIG_STEPS = 100  # the big-values session's timed length
BIG_SCALING_STEPS = (30, 100)
# The smaller Decimal tableaux, 1,000 steps each, against their own floors.
SMALL_SIZES = (5, 10)
CHECKS = 200
# The memory case's budgets: kvadrix5 over the hot floor, by tableau size
# and build; the Rational run over its own floor at most the Decimal run's
# ratio plus RATIONAL_MARGIN; the run with --record over the same run
# without it.
TARGETS = {"program": 1.20, "software": 1.30, "5x5": 1.35}
RATIONAL_MARGIN = 0.05
RECORD_TARGETS = {"Decimal": 1.15, "Rational": 1.10}
# The companions on the 10,000-step Decimal run: an export at most this
# share of the plain script's time and this peak memory; a check of step 0
# under this many milliseconds; a check of the last step at most this many
# times the time to read the file once.
EXPORT_SHARE = 0.2
EXPORT_PEAK_KB = 16 * 1024
CHECK_START_MS = 10.0
CHECK_LAST_SHARE = 1.2
COMPANION_STEPS = 10000
EXPORT_FORMATS = ("csv", "markdown", "latex", "html", "text")


def dialog_texts():
    """The program's texts as the bytes it writes: each constant of
    text/dialog_texts.h, its UTF-8 text in code page 852 (Python's codec
    holds the same table as text/cp852.h)."""
    path = os.path.join(ROOT, "text", "dialog_texts.h")
    with open(path, encoding="utf-8") as f:
        source = f.read()
    texts = {}
    for name, text in re.findall(r'(k\w+) =\s*cp852Text<u8"(.*?)">;', source):
        if "\\" in text:
            sys.exit("%s: %s holds an escape, which this reader does not take" % (path, name))
        texts[name] = text.encode("cp852")
    return texts


TEXTS = dialog_texts()
ZERO_PIVOT = TEXTS["kZeroPivot"]
CLOSING = TEXTS["kClosing"] + b"\r\n"
STEP_TITLE = TEXTS["kStepTitleStart"]
PIVOT_RECORD = b"\r\n" + TEXTS["kPivotRecordStart"]


def build():
    """The bench preset's build (and on x86 the bench-soft preset's), with
    at most four jobs on a shared machine."""
    jobs = str(min(4, os.cpu_count() or 1))
    presets = ["bench", "bench-soft"] if HAS_X87 else ["bench"]
    for preset in presets:
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", preset, "-j", jobs], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)


def file_system(path):
    """The type of the file system that holds path, from /proc/self/mounts
    (the longest mount point above it); None where that is not readable."""
    try:
        with open("/proc/self/mounts") as f:
            mounts = [line.split()[1:3] for line in f]
    except OSError:
        return None
    path = os.path.realpath(path)
    best = None
    for point, kind in mounts:
        point = point.replace("\\040", " ")
        if (path == point or path.startswith(point.rstrip("/") + "/")) and (best is None or len(point) > len(best[0])):
            best = (point, kind)
    return best[1] if best else None


class Run:
    def __init__(self, seconds, status, stderr):
        self.seconds = seconds
        self.status = status
        self.stderr = stderr


def timed(command, directory, answers, screen):
    """Runs command in directory with answers on standard input and standard
    output into screen (a path, /dev/null included); the wall time from the
    start to the end of the process."""
    with open(os.path.join(directory, answers), "rb") as stdin, \
            open(os.path.join(directory, screen), "wb") as stdout, \
            tempfile.TemporaryFile() as stderr:
        start = time.perf_counter()
        status = subprocess.run(command, cwd=directory, stdin=stdin, stdout=stdout, stderr=stderr).returncode
        seconds = time.perf_counter() - start
        stderr.seek(0)
        return Run(seconds, status, stderr.read())


def peak_kb(command, directory, answers):
    """The peak resident memory of command (kilobytes), run as in timed().

    GNU time reports it from the rusage of its own small child. The rusage
    that wait4 gives this script for its own child would not do: Linux keeps
    the peak across exec, and a child forked from Python starts with the
    pages of Python itself."""
    if not os.path.exists(TIME):
        return None
    with tempfile.NamedTemporaryFile(mode="r") as report:
        run = timed([TIME, "-f", "%M", "-o", report.name] + command, directory, answers, os.devnull)
        if run.status != 0:
            sys.exit("%s: exit status %d: %r" % (command[0], run.status, run.stderr))
        return int(report.read().split()[-1])


def read(path):
    with open(path, "rb") as f:
        return f.read()


def answers(steps):
    return "answers-%d.txt" % steps


def transcript(steps):
    return "transcript-%d.txt" % steps


def check_complete(name, run, steps, directory, screen):
    """A run that met a refused pivot or any failure has left the session:
    it must end with status 0, no report, the closing words, no zero pivot
    message, and a step display and a pivot record for every step. Returns
    the bytes written (screen, transcript)."""
    problems = []
    if run.status != 0:
        problems.append("exit status %d" % run.status)
    if run.stderr:
        problems.append("standard error: %r" % run.stderr[:200])
    out = read(os.path.join(directory, screen))
    if not out.endswith(CLOSING):
        problems.append("no closing words")
    if ZERO_PIVOT in out:
        problems.append("a pivot was refused as zero")
    if out.count(STEP_TITLE) != steps:
        problems.append("%d step displays" % out.count(STEP_TITLE))
    record = read(os.path.join(directory, transcript(steps)))
    if record.count(PIVOT_RECORD) != steps:
        problems.append("%d pivot records in the transcript" % record.count(PIVOT_RECORD))
    if problems:
        sys.exit("%s: the session did not complete: %s" % (name, "; ".join(problems)))
    return out, record


WRITE_CALL = re.compile(r"^write\((\d+)<(.*)>, .*\)\s+= (-?\d+)$")


def record_plan(directory, steps, record=False):
    """Runs kvadrix5 under strace on the session (with --record when record
    is true) and writes the plan of its write calls for kvadrix5_replay,
    writes.plan (record-writes.plan): one 32-bit word per call, the byte
    count, with the top bit set for a write to a file and the next bit too
    for one to the record; beside it the run's bytes, recorded-screen.txt,
    recorded-transcript.txt (and recorded-record.jsonl). Returns the number
    of calls to the screen and to the transcript."""
    trace = os.path.join(directory, "writes.trace")
    command = RECORD_COMMAND if record else [PROGRAM]
    with open(os.path.join(directory, answers(steps)), "rb") as stdin, \
            open(os.path.join(directory, "recorded-screen.txt"), "wb") as stdout:
        subprocess.run([STRACE, "-qq", "-y", "-s", "0", "-e", "trace=write,writev,pwrite64", "-e", "signal=none",
                        "-o", trace] + command, cwd=directory, stdin=stdin, stdout=stdout, check=True)
    shutil.copyfile(os.path.join(directory, transcript(steps)), os.path.join(directory, "recorded-transcript.txt"))
    if record:
        shutil.copyfile(os.path.join(directory, RECORD_FILE), os.path.join(directory, "recorded-record.jsonl"))
    words = []
    counts = [0, 0]
    with open(trace) as lines:
        for line in lines:
            match = WRITE_CALL.match(line.strip())
            if not match or int(match.group(3)) < 0:
                sys.exit("strace: a write call that the replay cannot repeat: %r" % line)
            to_file = int(match.group(1)) != 1
            to_record = match.group(2).endswith("/" + RECORD_FILE)
            words.append(int(match.group(3)) | (1 << 31 if to_file else 0) | (1 << 30 if to_record else 0))
            counts[to_file] += not to_record
    os.remove(trace)
    with open(os.path.join(directory, "record-writes.plan" if record else "writes.plan"), "wb") as f:
        f.write(struct.pack("<%dI" % len(words), *words))
    return counts


REPLAY_COMMAND = [REPLAY, "writes.plan", "recorded-screen.txt", "recorded-transcript.txt", "transcript-replay.txt"]
# The same writes from a hot buffer: the physical floor.
HOT_REPLAY_COMMAND = REPLAY_COMMAND[:1] + ["--hot"] + REPLAY_COMMAND[1:]
RECORD_FILE = "run.jsonl"
RECORD_COMMAND = [PROGRAM, "--record", RECORD_FILE]
# The floor of a run with --record: its writes, the record's included, from
# a hot buffer.
RECORD_REPLAY_COMMAND = [REPLAY, "--hot", "record-writes.plan", "recorded-screen.txt", "recorded-transcript.txt",
                         "transcript-replay.txt", "recorded-record.jsonl", "record-replay.jsonl"]


def micro_benchmark_microseconds(bench, name):
    """The median time of one iteration of a micro-benchmark: BM_PivotDecimal,
    one pivot step of the Decimal session (a full 30 x 30 tableau, the
    session's steps in turn), BM_TableauRowsDecimal, one of its tableaux'
    rows on the screen and in the transcript, the writes going nowhere, or
    BM_RecordStepLineDecimal, one of its tableaux' record line."""
    result = subprocess.run([bench, "--benchmark_filter=^%s$" % name, "--benchmark_repetitions=5",
                             "--benchmark_format=json"], check=True, capture_output=True, text=True)
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
            return entry["real_time"] * scale
    sys.exit("%s: no median in the benchmark's report" % bench)


class Case:
    """The sessions of one case in a directory of their own, and where the
    screen goes."""

    def __init__(self, name, directory, screen_to_null):
        self.name = name
        self.decimal = os.path.join(directory, "decimal")
        self.rational = os.path.join(directory, "rational")
        self.small = {size: os.path.join(directory, "size-%d" % size, "decimal") for size in SMALL_SIZES}
        self.big = os.path.join(directory, "big")
        self.screen_to_null = screen_to_null
        self.kind = file_system(directory)

    def screen(self, name):
        return os.devnull if self.screen_to_null else name

    def describe(self):
        where = "on %s" % self.kind if self.kind else "in %s" % os.path.dirname(self.decimal)
        screen = "the screen to /dev/null" if self.screen_to_null else "the screen to a file there"
        return "session and transcript %s, %s" % (where, screen)


def prepare(case):
    """Every session of the case run once and checked; the software build's
    bytes compared; the floors recorded. Returns the sizes written and the
    write counts of the Decimal run."""
    sizes = {}
    for label, directory in (("Decimal", case.decimal), ("Rational", case.rational)):
        for steps in SCALING_STEPS:
            run = timed([PROGRAM], directory, answers(steps), "screen.txt")
            screen, record = check_complete("kvadrix5 %s %d" % (label, steps), run, steps, directory, "screen.txt")
            sizes[(label, steps)] = (len(screen), len(record))
    for steps in BIG_SCALING_STEPS:
        run = timed([PROGRAM], case.big, answers(steps), "screen.txt")
        screen, record = check_complete("kvadrix5 big values %d" % steps, run, steps, case.big, "screen.txt")
        sizes[("Big", steps)] = (len(screen), len(record))
    if HAS_X87:
        run = timed([PROGRAM], case.decimal, answers(STEPS), "screen.txt")
        screen, record = check_complete("kvadrix5 Decimal %d" % STEPS, run, STEPS, case.decimal, "screen.txt")
        run = timed([SOFT_PROGRAM], case.decimal, answers(STEPS), "screen-soft.txt")
        soft = check_complete("kvadrix5 software Decimal %d" % STEPS, run, STEPS, case.decimal, "screen-soft.txt")
        if soft != (screen, record):
            sys.exit("the software build wrote other bytes than the hardware build")
    for size, directory in case.small.items():
        run = timed([PROGRAM], directory, answers(STEPS), "screen.txt")
        check_complete("kvadrix5 Decimal %d x %d" % (size, size), run, STEPS, directory, "screen.txt")
    counts = None
    lengths = [(case.decimal, STEPS), (case.rational, STEPS), (case.big, BIG_STEPS)]
    for directory, steps in lengths + [(small, STEPS) for small in case.small.values()]:
        written = record_plan(directory, steps)
        counts = counts or written
        # The hot replay writes as many bytes by the same calls, not the
        # same bytes.
        for command, same in ((REPLAY_COMMAND, lambda a, b: a == b), (HOT_REPLAY_COMMAND, lambda a, b: len(a) == len(b))):
            run = timed(command, directory, answers(steps), "screen-replay.txt")
            if (run.status != 0 or not same(read(os.path.join(directory, "screen-replay.txt")),
                                            read(os.path.join(directory, "recorded-screen.txt"))) or
                    not same(read(os.path.join(directory, "transcript-replay.txt")),
                             read(os.path.join(directory, "recorded-transcript.txt")))):
                sys.exit("the replay did not write the run's bytes: status %d %r" % (run.status, run.stderr))
    for directory in (case.decimal, case.rational):
        record_plan(directory, STEPS, record=True)
        run = timed(RECORD_REPLAY_COMMAND, directory, answers(STEPS), "screen-replay.txt")
        if run.status != 0 or (os.path.getsize(os.path.join(directory, "record-replay.jsonl")) !=
                               os.path.getsize(os.path.join(directory, "recorded-record.jsonl"))):
            sys.exit("the replay did not write the record's bytes: status %d %r" % (run.status, run.stderr))
        run = timed(RECORD_COMMAND, directory, answers(STEPS), "screen-record.txt")
        check_complete("kvadrix5 --record", run, STEPS, directory, "screen-record.txt")
        if read(os.path.join(directory, "screen-record.txt")) != read(os.path.join(directory, "recorded-screen.txt")):
            sys.exit("the run with --record wrote another screen")
        lines = read(os.path.join(directory, "run.jsonl")).split(b"\n")
        if len(lines) != STEPS + 2 or lines[-1] != b"":
            sys.exit("the record holds %d lines, not one per tableau" % (len(lines) - 1))
    return sizes, counts


def timed_rounds(case, rounds):
    """The interleaved rounds of the case: every runner once a round, the
    order rotating."""
    runners = [
        ("program", [PROGRAM], case.decimal, "screen.txt"),
        ("replay", REPLAY_COMMAND, case.decimal, "screen-replay.txt"),
        ("hot replay", HOT_REPLAY_COMMAND, case.decimal, "screen-replay.txt"),
        ("record", RECORD_COMMAND, case.decimal, "screen-record.txt"),
        ("record replay", RECORD_REPLAY_COMMAND, case.decimal, "screen-replay.txt"),
        ("baseline", [BASELINE, "data.txt", answers(STEPS), "transcript-baseline.txt"], case.decimal,
         "screen-baseline.txt"),
        ("rational", [PROGRAM], case.rational, "screen.txt"),
        ("rational replay", REPLAY_COMMAND, case.rational, "screen-replay.txt"),
        ("rational hot replay", HOT_REPLAY_COMMAND, case.rational, "screen-replay.txt"),
        ("rational record", RECORD_COMMAND, case.rational, "screen-record.txt"),
        ("rational record replay", RECORD_REPLAY_COMMAND, case.rational, "screen-replay.txt"),
        ("big", [PROGRAM], case.big, "screen.txt", BIG_STEPS),
        ("big replay", REPLAY_COMMAND, case.big, "screen-replay.txt", BIG_STEPS),
    ]
    for size, directory in case.small.items():
        runners += [
            ("%dx%d" % (size, size), [PROGRAM], directory, "screen.txt"),
            ("%dx%d replay" % (size, size), REPLAY_COMMAND, directory, "screen-replay.txt"),
            ("%dx%d hot replay" % (size, size), HOT_REPLAY_COMMAND, directory, "screen-replay.txt"),
        ]
    if HAS_X87:
        runners.insert(1, ("software", [SOFT_PROGRAM], case.decimal, "screen-soft.txt"))
    runners = [runner if len(runner) == 5 else runner + (STEPS,) for runner in runners]
    times = {runner[0]: [] for runner in runners}
    for k in range(rounds):
        for offset in range(len(runners)):
            name, command, directory, screen, steps = runners[(k + offset) % len(runners)]
            run = timed(command, directory, answers(steps), case.screen(screen))
            if run.status != 0:
                sys.exit("%s: exit status %d during the timed runs" % (name, run.status))
            times[name].append(run.seconds)
    return times


def ratio(times, name, other):
    """The median of the round by round ratios."""
    return statistics.median(a / b for a, b in zip(times[name], times[other]))


def verdict(value, target):
    return "target <= %.2f: %s" % (target, "met" if value <= target else "NOT met")


def scaling(case):
    """Peak memory (the largest of three runs) and the median time of three
    runs, of the x87 build on the Decimal and the Rational sessions, for
    every length."""
    figures = {}
    for label, directory in (("Decimal", case.decimal), ("Rational", case.rational)):
        for steps in SCALING_STEPS:
            peaks = [peak_kb([PROGRAM], directory, answers(steps)) for _ in range(3)]
            seconds = [timed([PROGRAM], directory, answers(steps), case.screen("screen.txt")).seconds
                       for _ in range(3)]
            figures[(label, steps)] = (None if None in peaks else max(peaks), statistics.median(seconds))
    for steps in BIG_SCALING_STEPS:
        peaks = [peak_kb([PROGRAM], case.big, answers(steps)) for _ in range(3)]
        seconds = [timed([PROGRAM], case.big, answers(steps), case.screen("screen.txt")).seconds for _ in range(3)]
        figures[("Big", steps)] = (None if None in peaks else max(peaks), statistics.median(seconds))
    return figures


def companions(case, runs):
    """The companions on the 10,000-step Decimal run, its record written by
    kvadrix5 itself: every export format from the record (and CSV and
    Markdown from the transcript) against the plain Python script
    (bench/export_script.py, json and "%.4f"; CSV against its CSV, every
    other format against its Markdown), each with its peak memory; the
    check of step 0 (the entered tableau, the session's data file); the
    check of the last step (its tableau written from the record) against
    reading the file once (cat from the page cache). Median times over the
    rounds. Returns the lines to print."""
    directory = case.decimal
    record = "record-%d.jsonl" % COMPANION_STEPS
    run = timed([PROGRAM, "--record", record], directory, answers(COMPANION_STEPS), os.devnull)
    if run.status != 0:
        sys.exit("kvadrix5 --record %d steps: exit status %d" % (COMPANION_STEPS, run.status))
    with open(os.path.join(directory, record), encoding="utf-8") as f:
        for line in f:
            last = line
    cells = json.loads(last)["cells"]
    with open(os.path.join(directory, "last.txt"), "w") as f:
        f.write("%d\n%d\n" % (len(cells), len(cells[0])))
        f.writelines(" ".join(repr(value) for value in row) + "\n" for row in cells)

    def median_seconds(command, output=os.devnull):
        seconds = []
        for _ in range(runs):
            run = timed(command, directory, os.devnull, output)
            if run.status not in (0, 1):
                sys.exit("%s: exit status %d: %r" % (" ".join(command), run.status, run.stderr))
            seconds.append(run.seconds)
        return statistics.median(seconds)

    script = {form: median_seconds([sys.executable, EXPORT_SCRIPT, form, record]) for form in ("csv", "markdown")}
    lines = ["The companions on a %d-step 30 x 30 Decimal run (record %.1f MB, transcript %.1f MB; %s case), "
             "median of %d:" % (COMPANION_STEPS, os.path.getsize(os.path.join(directory, record)) / 1e6,
                                os.path.getsize(os.path.join(directory, transcript(COMPANION_STEPS))) / 1e6,
                                case.name, runs),
             "  the Python script (json, \"%%.4f\"): CSV %.3f s, Markdown %.3f s" %
             (script["csv"], script["markdown"])]
    inputs = [(record, form) for form in EXPORT_FORMATS] + [(transcript(COMPANION_STEPS), form)
                                                            for form in ("csv", "markdown")]
    for source, form in inputs:
        command = [EXPORT, "--format", form, source]
        seconds = median_seconds(command)
        against = script["csv" if form == "csv" else "markdown"]
        kb = peak_kb(command, directory, os.devnull)
        line = "  export %-8s from the %-10s %.3f s, %.3f x the script  %s" % (
            form, "record" if source == record else "transcript", seconds, seconds / against,
            verdict(seconds / against, EXPORT_SHARE))
        if kb is not None:
            line += "; peak %d KB  %s" % (kb, "target <= %d KB: %s" % (EXPORT_PEAK_KB, "met" if kb <= EXPORT_PEAK_KB
                                                                       else "NOT met"))
        lines.append(line)
    start = 1e3 * median_seconds([CHECK, record, "0", "data.txt"])
    lines.append("  kvadrix5-check RUN 0: %.2f ms  %s" % (start, "target < %.0f ms: %s" %
                                                          (CHECK_START_MS, "met" if start < CHECK_START_MS
                                                           else "NOT met")))
    read_once = median_seconds(["cat", record])
    last = median_seconds([CHECK, record, str(COMPANION_STEPS), "last.txt"])
    lines.append("  kvadrix5-check RUN %d: %.3f s, reading the file once (cat) %.3f s: %.2f x  %s" %
                 (COMPANION_STEPS, last, read_once, last / read_once, verdict(last / read_once, CHECK_LAST_SHARE)))
    return lines


def checks(case):
    """A class's checks: CHECKS runs of kvadrix5-check in a loop from a
    shell, each comparing the entered tableau (the session's data file, as
    a student would write it) with the transcript of a 10-step 5 x 5 run;
    and the same loop of the checker's --version, its start alone. Returns
    the median milliseconds per check and per start over five loops, and
    whether the checker loads the shared C++ runtime."""
    directory = case.small[5]
    run = timed([PROGRAM], directory, answers(10), os.devnull)
    if run.status != 0:
        sys.exit("kvadrix5 5 x 5 10 steps: exit status %d" % run.status)
    loop = 'for i in $(seq %d); do "$0" "$@" >/dev/null || exit 1; done' % CHECKS
    figures = []
    for arguments in ([transcript(10), "0", "data.txt"], ["--version"]):
        seconds = []
        for _ in range(5):
            run = timed(["sh", "-c", loop, CHECK] + arguments, directory, answers(10), os.devnull)
            if run.status != 0:
                sys.exit("kvadrix5-check %s: a check failed (%r)" % (" ".join(arguments), run.stderr))
            seconds.append(run.seconds)
        figures.append(1e3 * statistics.median(seconds) / CHECKS)
    libraries = subprocess.run(["ldd", CHECK], capture_output=True, text=True).stdout
    return figures[0], figures[1], "libstdc++" in libraries


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=11, help="rounds of timed runs (default 11)")
    parser.add_argument("--keep", metavar="DIR", help="generate the sessions into DIR and keep them")
    parser.add_argument("--no-build", action="store_true", help="use build-bench/ as it is")
    parser.add_argument("--tmpfs", metavar="DIR", default="/dev/shm",
                        help="where the memory case's sessions go (default /dev/shm)")
    parser.add_argument("--disk", metavar="DIR", default=tempfile.gettempdir(),
                        help="where the disk case's sessions go (default %(default)s)")
    parser.add_argument("--cases", nargs="+", choices=("memory", "disk"), default=["memory", "disk"])
    parser.add_argument("--companions", action="store_true",
                        help="the companions' figures alone, on the first case (needs no strace)")
    args = parser.parse_args()
    if args.companions:
        if not args.no_build:
            build()
        directory = tempfile.mkdtemp(prefix="kvadrix5-bench-", dir=args.tmpfs)
        try:
            case = Case("memory", directory, screen_to_null=True)
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_sessions.py"), directory,
                            "--steps", str(COMPANION_STEPS)], check=True, stdout=subprocess.DEVNULL)
            for line in companions(case, min(args.runs, 5)):
                print(line)
        finally:
            shutil.rmtree(directory, ignore_errors=True)
        return
    if not STRACE:
        sys.exit("strace is needed to record the floor's write calls")

    if not args.no_build:
        build()
    made = []
    cases = []
    for name in args.cases:
        if args.keep:
            directory = os.path.join(args.keep, name)
            os.makedirs(directory, exist_ok=True)
        else:
            directory = tempfile.mkdtemp(prefix="kvadrix5-bench-", dir=args.tmpfs if name == "memory" else args.disk)
            made.append(directory)
        case = Case(name, directory, screen_to_null=name == "memory")
        if name == "memory" and case.kind != "tmpfs":
            print("note: %s is not on tmpfs (%s)" % (directory, case.kind))
        cases.append(case)
    try:
        for case in cases:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_sessions.py"),
                            os.path.dirname(case.decimal), "--steps"] + [str(s) for s in SCALING_STEPS] +
                           ["--big-steps"] + [str(s) for s in BIG_SCALING_STEPS], check=True)
            for size, directory in case.small.items():
                subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_sessions.py"),
                                os.path.dirname(directory), "--size", str(size), "--steps", "10", str(STEPS)],
                               check=True)
        results = []
        for case in cases:
            sizes, counts = prepare(case)
            results.append((case, sizes, counts, timed_rounds(case, args.runs)))

        print("Kvadrix5 against the floor (the same bytes by the same write calls, nothing computed, sent "
              "from a hot buffer; in brackets from mapped pages not in cache): Decimal sessions, %d pivot steps, "
              "transcript on, Values display; median of %d rounds" % (STEPS, args.runs))
        for case, _, counts, times in results:
            memory = case.name == "memory"
            print("  %s case (%s; 30 x 30: %d screen and %d transcript writes):" %
                  (case.name, case.describe(), counts[0], counts[1]))

            def against_floor(label, name, floor, target):
                hot = ratio(times, name, "%s hot replay" % floor if floor else "hot replay")
                mapped = ratio(times, name, "%s replay" % floor if floor else "replay")
                line = "    %-34s %.2f (%.2f)" % (label, hot, mapped)
                if memory and target is not None:
                    line += "  %s" % verdict(hot, target)
                print(line)
                return hot

            decimal = against_floor("30 x 30, x87 unit", "program", None, TARGETS["program"])
            if HAS_X87:
                against_floor("30 x 30, software extended type", "software", None, TARGETS["software"])
            against_floor("30 x 30 Rational", "rational", "rational", decimal + RATIONAL_MARGIN)
            for size in SMALL_SIZES:
                name = "%dx%d" % (size, size)
                against_floor("%d x %d, x87 unit" % (size, size), name, name, TARGETS.get(name))
            print("  --record against the same run without it (30 x 30, %d steps):" % STEPS)
            for label, name, plain in (("Decimal", "record", "program"), ("Rational", "rational record", "rational")):
                value = ratio(times, name, plain)
                line = "    %-34s %.2f" % (label, value)
                if memory:
                    line += "  %s" % verdict(value, RECORD_TARGETS[label])
                # What writing the record's bytes alone adds: its floor
                # (every write of the run with --record, from a hot buffer)
                # against the floor without it.
                floor = "record replay" if plain == "program" else "rational record replay"
                hot = "hot replay" if plain == "program" else "rational hot replay"
                print(line + "; its writes alone: floor with the record / without it %.2f; the run with --record "
                      "/ its own floor %.2f" % (ratio(times, floor, hot), ratio(times, name, floor)))

        for case, sizes, _, times in results:
            print("\nThe %s case in detail:" % case.name)
            screen_bytes, transcript_bytes = sizes[("Decimal", STEPS)]
            r_screen, r_transcript = sizes[("Rational", STEPS)]
            print("  Bytes: Decimal %d to the screen, %d to the transcript; Rational %d and %d" %
                  (screen_bytes, transcript_bytes, r_screen, r_transcript))
            medians = {name: statistics.median(values) for name, values in times.items()}
            print("  Median wall time: kvadrix5 %.3f s%s, with --record %.3f s, floor %.3f s (mapped %.3f s), "
                  "baseline %.3f s, kvadrix5 Rational %.3f s, with --record %.3f s, its floor %.3f s (mapped %.3f s)" %
                  (medians["program"], ", software build %.3f s" % medians["software"] if HAS_X87 else "",
                   medians["record"], medians["hot replay"], medians["replay"], medians["baseline"],
                   medians["rational"], medians["rational record"], medians["rational hot replay"],
                   medians["rational replay"]))
            print("  The mapped floor / the hot floor: %.3f" % ratio(times, "replay", "hot replay"))
            print("  kvadrix5 / baseline (snprintf, one write per row; a plain C program, not a floor): %.2f" %
                  ratio(times, "program", "baseline"))
            # The Rational run writes more bytes than the Decimal one, so its
            # floor is higher: the two are compared by what each adds to its own.
            rational_over_floor = ratio(times, "rational", "rational hot replay")
            print("  Rational / Decimal: %.2f (their floors: %.2f); Rational / its own floor: %.2f, "
                  "against Decimal's %.2f: %.2f" %
                  (ratio(times, "rational", "program"), ratio(times, "rational hot replay", "hot replay"),
                   rational_over_floor, ratio(times, "program", "hot replay"),
                   rational_over_floor / ratio(times, "program", "hot replay")))
            b_screen, b_transcript = sizes[("Big", BIG_STEPS)]
            print("  Big values (30 x 30 rational, |a| <= 9, %d steps, integers beyond 64 bits; %d and %d bytes): "
                  "kvadrix5 %.3f s, its floor %.3f s; big values / their own floor: %.2f" %
                  (BIG_STEPS, b_screen, b_transcript, medians["big"], medians["big replay"],
                   ratio(times, "big", "big replay")))
            if HAS_X87:
                print("  Software build / x87 build: %.2f" % ratio(times, "software", "program"))

        bench = os.path.join(BUILD, "kvadrix5_bench")
        if HAS_X87:
            print("\nOne pivot step of the Decimal session (BM_PivotDecimal, the session's steps in turn): "
                  "software type %.1f us, x87 unit %.1f us" %
                  (micro_benchmark_microseconds(os.path.join(SOFT_BUILD, "kvadrix5_bench"), "BM_PivotDecimal"),
                   micro_benchmark_microseconds(bench, "BM_PivotDecimal")))
        print("One tableau's rows on the screen and in the transcript, without the system's part "
              "(BM_TableauRowsDecimal): %.1f us" % micro_benchmark_microseconds(bench, "BM_TableauRowsDecimal"))
        print("One step's record line, the session's tableaux in turn (BM_RecordStepLineDecimal): %.1f us" %
              micro_benchmark_microseconds(bench, "BM_RecordStepLineDecimal"))
        # Both benchmarks write 4,096 texts an iteration.
        print("One double's text in the record (BM_RecordDoubleText, a pivot step's quotients): %.1f ns; the "
              "standard library's shortest std::to_chars alone, without the layout (BM_ToCharsShortestDouble): "
              "%.1f ns" % tuple(1e3 * micro_benchmark_microseconds(bench, name) / 4096
                               for name in ("BM_RecordDoubleText", "BM_ToCharsShortestDouble")))

        case = cases[0]
        print("")
        for line in companions(case, min(args.runs, 5)):
            print(line)

        per_check, per_start, shared = checks(case)
        print("\nA class's checks (%d runs of kvadrix5-check in a loop from a shell, a 10-step 5 x 5 transcript, "
              "%s case): %.2f ms a check; the checker's start alone (--version) %.2f ms; the C++ runtime %s" %
              (CHECKS, case.name, per_check, per_start, "loaded as a shared library" if shared else "linked in"))

        figures = scaling(case)
        print("\nPeak resident memory and time by length (x87 build, %s case):" % case.name)
        for label, lengths in (("Decimal", SCALING_STEPS), ("Rational", SCALING_STEPS), ("Big", BIG_SCALING_STEPS)):
            cells = []
            for steps in lengths:
                kb, seconds = figures[(label, steps)]
                memory = "%d KB" % kb if kb is not None else "? KB"
                cells.append("%d steps %s %.1f us/step" % (steps, memory, 1e6 * seconds / steps))
            print("  %-8s %s" % (label, "; ".join(cells)))
            kbs = [figures[(label, steps)][0] for steps in lengths]
            if None not in kbs:
                print("           memory from %d to %d steps: within %d KB" %
                      (lengths[0], lengths[-1], max(kbs) - min(kbs)))
            per_step = [figures[(label, steps)][1] / steps for steps in lengths[-2:]]
            print("           time per step at %d steps / at %d steps: %.2f" %
                  (lengths[-1], lengths[-2], per_step[1] / per_step[0]))
        if not os.path.exists(TIME):
            print("  (peak memory not measured: %s not found)" % TIME)
    finally:
        for directory in made:
            shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
