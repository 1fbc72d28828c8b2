#!/usr/bin/env python3
"""The batch benchmark: kvadrix5 against the machine's floor, the same
bytes written by the same write calls with nothing computed.

  python3 bench/compare.py [--runs N] [--keep DIR] [--no-build]
                           [--tmpfs DIR] [--disk DIR] [--cases memory disk]

Builds kvadrix5, kvadrix5_replay, kvadrix5_baseline and kvadrix5_bench in
release mode in build-bench/ and, where long double is the x87 format (x86),
kvadrix5 and kvadrix5_bench with -DKVADRIX5_SOFT_EXTENDED=ON in
build-bench-soft/. It generates the sessions (bench/make_sessions.py: a
30 x 30 tableau, transcript on, Values display, once in Decimal and once in
Rational arithmetic; 10 to 10,000 pivot steps, each length with a
transcript of its own), checks that every run completes and that the
software build writes the same bytes, and records the write calls of the
1,000-step runs with strace: the screen's writes in their sizes and the
transcript's 128-byte writes, which kvadrix5_replay repeats from the run's
own bytes.

Then, for each case, it runs in turn, N rounds (the order rotating from
round to round), each process timed from its start to its end: kvadrix5
on the Decimal session, the software build on it, the replay of its
writes, the baseline on it, kvadrix5 on the Rational session and the
replay of that run's writes, and kvadrix5 on the big-values session (a
30 x 30 rational tableau of integers -9..9 whose fractions grow beyond 64
bits, 100 steps: bench/make_sessions.py) and the replay of its writes.
The cases:

  memory  the session (and so the transcript) on tmpfs, the screen to
          /dev/null: the case that shows the program most, as the floor
          is then little more than the system calls;
  disk    the session on a disk file system, the screen to a file there.

It prints first, for each case, the median over the rounds of kvadrix5's
time divided by the floor's in the same round, for the x87 unit (target in
the memory case: at most 1.25) and for the software extended type (at most
1.45); then the other figures: the median times, the ratio to the baseline
(which formats with snprintf and writes one row at a time: how far the
program is from a plain C program doing the same work, not a floor), the
Rational session against the Decimal one and, as it writes more bytes,
its ratio to its own floor against the Decimal one's, the big-values
session's time and its ratio to its own floor, the
software type against the x87 unit with one pivot step of each
(kvadrix5_bench BM_PivotDecimal, a session's steps in turn), the rows of
one of its tableaux (BM_TableauRowsDecimal), and the peak
resident memory and time per step from 10 to 10,000 steps (the big-values
session: 30 and 100 steps).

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
TARGETS = {"program": 1.25, "software": 1.45}  # the memory case's floor ratios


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


WRITE_CALL = re.compile(r"^write\((\d+), .*\)\s+= (-?\d+)$")


def record_plan(directory, steps):
    """Runs kvadrix5 under strace on the session and writes the plan of its
    write calls for kvadrix5_replay, writes.plan: one 32-bit word per call,
    the byte count, with the top bit set for a write to the transcript;
    beside it the run's bytes, recorded-screen.txt and
    recorded-transcript.txt. Returns the number of calls to the screen and
    to the transcript."""
    trace = os.path.join(directory, "writes.trace")
    with open(os.path.join(directory, answers(steps)), "rb") as stdin, \
            open(os.path.join(directory, "recorded-screen.txt"), "wb") as stdout:
        subprocess.run([STRACE, "-qq", "-s", "0", "-e", "trace=write,writev,pwrite64", "-e", "signal=none",
                        "-o", trace, PROGRAM], cwd=directory, stdin=stdin, stdout=stdout, check=True)
    shutil.copyfile(os.path.join(directory, transcript(steps)), os.path.join(directory, "recorded-transcript.txt"))
    words = []
    counts = [0, 0]
    with open(trace) as lines:
        for line in lines:
            match = WRITE_CALL.match(line.strip())
            if not match or int(match.group(2)) < 0:
                sys.exit("strace: a write call that the replay cannot repeat: %r" % line)
            to_transcript = int(match.group(1)) != 1
            words.append(int(match.group(2)) | (1 << 31 if to_transcript else 0))
            counts[to_transcript] += 1
    os.remove(trace)
    with open(os.path.join(directory, "writes.plan"), "wb") as f:
        f.write(struct.pack("<%dI" % len(words), *words))
    return counts


REPLAY_COMMAND = [REPLAY, "writes.plan", "recorded-screen.txt", "recorded-transcript.txt", "transcript-replay.txt"]


def micro_benchmark_microseconds(bench, name):
    """The median time of one iteration of a micro-benchmark: BM_PivotDecimal,
    one pivot step of the Decimal session (a full 30 x 30 tableau, the
    session's steps in turn), or BM_TableauRowsDecimal, one of its tableaux'
    rows on the screen and in the transcript, the writes going nowhere."""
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
    counts = None
    for directory, steps in ((case.decimal, STEPS), (case.rational, STEPS), (case.big, BIG_STEPS)):
        written = record_plan(directory, steps)
        counts = counts or written
        run = timed(REPLAY_COMMAND, directory, answers(steps), "screen-replay.txt")
        if (run.status != 0 or read(os.path.join(directory, "screen-replay.txt")) !=
                read(os.path.join(directory, "recorded-screen.txt")) or
                read(os.path.join(directory, "transcript-replay.txt")) !=
                read(os.path.join(directory, "recorded-transcript.txt"))):
            sys.exit("the replay did not write the run's bytes: status %d %r" % (run.status, run.stderr))
    return sizes, counts


def timed_rounds(case, rounds):
    """The interleaved rounds of the case: every runner once a round, the
    order rotating."""
    runners = [
        ("program", [PROGRAM], case.decimal, "screen.txt", STEPS),
        ("replay", REPLAY_COMMAND, case.decimal, "screen-replay.txt", STEPS),
        ("baseline", [BASELINE, "data.txt", answers(STEPS), "transcript-baseline.txt"], case.decimal,
         "screen-baseline.txt", STEPS),
        ("rational", [PROGRAM], case.rational, "screen.txt", STEPS),
        ("rational replay", REPLAY_COMMAND, case.rational, "screen-replay.txt", STEPS),
        ("big", [PROGRAM], case.big, "screen.txt", BIG_STEPS),
        ("big replay", REPLAY_COMMAND, case.big, "screen-replay.txt", BIG_STEPS),
    ]
    if HAS_X87:
        runners.insert(1, ("software", [SOFT_PROGRAM], case.decimal, "screen-soft.txt", STEPS))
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
    args = parser.parse_args()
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
        results = []
        for case in cases:
            sizes, counts = prepare(case)
            results.append((case, sizes, counts, timed_rounds(case, args.runs)))

        print("Kvadrix5 against the floor (the same bytes by the same write calls, nothing computed): "
              "30 x 30 Decimal session, %d pivot steps, transcript on, Values display; median of %d rounds" %
              (STEPS, args.runs))
        for case, _, counts, times in results:
            print("  %s case (%s; %d screen and %d transcript writes):" %
                  (case.name, case.describe(), counts[0], counts[1]))
            line = "    x87 unit %.2f" % ratio(times, "program", "replay")
            if case.name == "memory":
                line += " (%s)" % verdict(ratio(times, "program", "replay"), TARGETS["program"])
            if HAS_X87:
                line += ", software extended type %.2f" % ratio(times, "software", "replay")
                if case.name == "memory":
                    line += " (%s)" % verdict(ratio(times, "software", "replay"), TARGETS["software"])
            print(line)

        for case, sizes, _, times in results:
            print("\nThe %s case in detail:" % case.name)
            screen_bytes, transcript_bytes = sizes[("Decimal", STEPS)]
            r_screen, r_transcript = sizes[("Rational", STEPS)]
            print("  Bytes: Decimal %d to the screen, %d to the transcript; Rational %d and %d" %
                  (screen_bytes, transcript_bytes, r_screen, r_transcript))
            medians = {name: statistics.median(values) for name, values in times.items()}
            print("  Median wall time: kvadrix5 %.3f s%s, floor %.3f s, baseline %.3f s, "
                  "kvadrix5 Rational %.3f s, its floor %.3f s" %
                  (medians["program"], ", software build %.3f s" % medians["software"] if HAS_X87 else "",
                   medians["replay"], medians["baseline"], medians["rational"], medians["rational replay"]))
            print("  kvadrix5 / baseline (snprintf, one write per row; a plain C program, not a floor): %.2f" %
                  ratio(times, "program", "baseline"))
            # The Rational run writes more bytes than the Decimal one, so its
            # floor is higher: the two are compared by what each adds to its own.
            rational_over_floor = ratio(times, "rational", "rational replay")
            print("  Rational / Decimal: %.2f (their floors: %.2f); Rational / its own floor: %.2f, "
                  "against Decimal's %.2f: %.2f" %
                  (ratio(times, "rational", "program"), ratio(times, "rational replay", "replay"),
                   rational_over_floor, ratio(times, "program", "replay"),
                   rational_over_floor / ratio(times, "program", "replay")))
            if HAS_X87:
                print("  Software build / x87 build: %.2f" % ratio(times, "software", "program"))
            b_screen, b_transcript = sizes[("Big", BIG_STEPS)]
            print("  Big values (30 x 30 rational, |a| <= 9, %d steps, integers beyond 64 bits; %d and %d bytes): "
                  "kvadrix5 %.3f s, its floor %.3f s; big values / their own floor: %.2f" %
                  (BIG_STEPS, b_screen, b_transcript, medians["big"], medians["big replay"],
                   ratio(times, "big", "big replay")))

        bench = os.path.join(BUILD, "kvadrix5_bench")
        if HAS_X87:
            print("\nOne pivot step of the Decimal session (BM_PivotDecimal, the session's steps in turn): "
                  "software type %.1f us, x87 unit %.1f us" %
                  (micro_benchmark_microseconds(os.path.join(SOFT_BUILD, "kvadrix5_bench"), "BM_PivotDecimal"),
                   micro_benchmark_microseconds(bench, "BM_PivotDecimal")))
        print("One tableau's rows on the screen and in the transcript, without the system's part "
              "(BM_TableauRowsDecimal): %.1f us" % micro_benchmark_microseconds(bench, "BM_TableauRowsDecimal"))

        case = cases[0]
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
