#!/usr/bin/env python3
"""The batch benchmark: kvadrix5 against the snprintf baseline, its
software extended arithmetic against the x87 unit, and the physical floor.

  python3 bench/compare.py [--runs N] [--keep DIR] [--no-build]

Builds kvadrix5, kvadrix5_baseline, kvadrix5_replay and kvadrix5_bench in
release mode in build-bench/ and, where long double is the x87 format (x86),
kvadrix5 and kvadrix5_bench with -DKVADRIX5_SOFT_EXTENDED=ON in
build-bench-soft/. It generates the sessions (bench/make_sessions.py: a
30 x 30 tableau, 1,000 pivot steps, transcript on, Values display, once in
Decimal and once in Rational arithmetic), checks that every run completes
(and that the software build writes the same bytes), records the write
calls of the Decimal run with strace, then runs kvadrix5 on the Decimal
session, the baseline on the same session, kvadrix5 on the Rational
session, the software build on the Decimal session and the replay of the
Decimal run's writes, in turn, N times (the order rotating from round to
round), with the screen and the transcript written to files. It prints:

  - the median over the rounds of kvadrix5's wall time divided by the
    baseline's on the Decimal session (target: at most 1.5);
  - the Rational session's median time and its ratio to the Decimal one
    (target: at most 1.5);
  - the peak resident memory of kvadrix5 and of the baseline, for 100 and
    for 1,000 steps (target: the same within 1 MB);
  - the median ratio of the software build to the hardware one on the
    Decimal session (target: at most 1.25), and both builds' time for one
    pivot step on a full 30 x 30 tableau (kvadrix5_bench BM_PivotDecimal);
  - the median ratio of kvadrix5 (each build) to the physical floor: the
    same bytes written to the same files by the same write calls (the
    run's screen in its own write sizes, the transcript in its 128-byte
    writes), replayed by kvadrix5_replay with nothing computed.

Wall times are taken around each process from its start to its end; peak
memory is reported by GNU time (/usr/bin/time), left out when it is missing.
The generated files live in a temporary directory, removed at the end unless
--keep names one.
"""

import argparse
import json
import os
import platform
import re
import struct
import shutil
import statistics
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
FEW_STEPS = 100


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


class Run:
    def __init__(self, seconds, status, stderr):
        self.seconds = seconds
        self.status = status
        self.stderr = stderr


def timed(command, directory, answers, screen):
    """Runs command in directory with answers on standard input and standard
    output into the file screen; the wall time from the start to the end of
    the process."""
    with open(os.path.join(directory, answers), "rb") as stdin, \
            open(os.path.join(directory, screen), "wb") as stdout, \
            tempfile.TemporaryFile() as stderr:
        start = time.perf_counter()
        status = subprocess.run(command, cwd=directory, stdin=stdin, stdout=stdout, stderr=stderr).returncode
        seconds = time.perf_counter() - start
        stderr.seek(0)
        return Run(seconds, status, stderr.read())


def peak_kb(command, directory, answers, screen):
    """The peak resident memory of command (kilobytes), run as in timed().

    GNU time reports it from the rusage of its own small child. The rusage
    that wait4 gives this script for its own child would not do: Linux keeps
    the peak across exec, and a child forked from Python starts with the
    pages of Python itself."""
    if not os.path.exists(TIME):
        return None
    with tempfile.NamedTemporaryFile(mode="r") as report:
        run = timed([TIME, "-f", "%M", "-o", report.name] + command, directory, answers, screen)
        if run.status != 0:
            sys.exit("%s: exit status %d: %r" % (command[0], run.status, run.stderr))
        return int(report.read().split()[-1])


def program_command():
    return [PROGRAM]


WRITE_CALL = re.compile(r"^write\((\d+), .*\)\s+= (-?\d+)$")


def record_plan(directory, steps, plan):
    """Runs kvadrix5 under strace on the session and writes the plan of its
    write calls for kvadrix5_replay: one 32-bit word per call, the byte
    count, with the top bit set for a write to the transcript. Returns the
    number of calls to the screen and to the transcript."""
    trace = os.path.join(directory, "writes.trace")
    with open(os.path.join(directory, "answers-%d.txt" % steps), "rb") as stdin, \
            open(os.path.join(directory, "screen.txt"), "wb") as stdout:
        subprocess.run([STRACE, "-qq", "-s", "0", "-e", "trace=write,writev,pwrite64", "-e", "signal=none",
                        "-o", trace, PROGRAM], cwd=directory, stdin=stdin, stdout=stdout, check=True)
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
    with open(os.path.join(directory, plan), "wb") as f:
        f.write(struct.pack("<%dI" % len(words), *words))
    return counts


def replay_command(plan):
    return [REPLAY, plan, "recorded-screen.txt", "recorded-transcript.txt", "transcript-replay.txt"]


def pivot_step_microseconds(bench):
    """The median time of one pivot step on a full 30 x 30 tableau in
    Decimal arithmetic, from the micro-benchmark."""
    result = subprocess.run([bench, "--benchmark_filter=^BM_PivotDecimal$", "--benchmark_repetitions=5",
                             "--benchmark_format=json"], check=True, capture_output=True, text=True)
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
            return entry["real_time"] * scale
    sys.exit("%s: no median in the benchmark's report" % bench)


def baseline_command(steps):
    return [BASELINE, "data.txt", "answers-%d.txt" % steps, "transcript-baseline.txt"]


def program_run(directory, steps):
    return timed(program_command(), directory, "answers-%d.txt" % steps, "screen.txt")


def baseline_run(directory, steps):
    return timed(baseline_command(steps), directory, "answers-%d.txt" % steps, "screen-baseline.txt")


def software_run(directory, steps):
    return timed([SOFT_PROGRAM], directory, "answers-%d.txt" % steps, "screen-soft.txt")


def replay_run(directory, steps, plan):
    return timed(replay_command(plan), directory, "answers-%d.txt" % steps, "screen-replay.txt")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_complete(name, run, steps, directory, screen, transcript):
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
    record = read(os.path.join(directory, transcript))
    if record.count(PIVOT_RECORD) != steps:
        problems.append("%d pivot records in the transcript" % record.count(PIVOT_RECORD))
    if problems:
        sys.exit("%s: the session did not complete: %s" % (name, "; ".join(problems)))
    return out, record


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=11, help="rounds of timed runs (default 11)")
    parser.add_argument("--keep", metavar="DIR", help="generate the sessions into DIR and keep them")
    parser.add_argument("--no-build", action="store_true", help="use build-bench/ as it is")
    args = parser.parse_args()

    if not args.no_build:
        build()
    work = args.keep or tempfile.mkdtemp(prefix="kvadrix5-bench-")
    try:
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_sessions.py"), work,
                        "--steps", str(STEPS), str(FEW_STEPS)], check=True)
        decimal = os.path.join(work, "decimal")
        rational = os.path.join(work, "rational")

        # Every session once, checked, before anything is timed.
        sizes = {}
        for label, directory in (("Decimal", decimal), ("Rational", rational)):
            for steps in (FEW_STEPS, STEPS):
                run = program_run(directory, steps)
                screen, transcript = check_complete("kvadrix5 %s %d" % (label, steps), run, steps,
                                                    directory, "screen.txt", "transcript.txt")
                sizes[(label, steps)] = (len(screen), len(transcript))
        # The last Decimal run above was the one of 1,000 steps.
        program_screen = read(os.path.join(decimal, "screen.txt"))
        program_transcript = read(os.path.join(decimal, "transcript.txt"))
        run = baseline_run(decimal, STEPS)
        if run.status != 0:
            sys.exit("baseline: exit status %d: %r" % (run.status, run.stderr))
        baseline_screen = read(os.path.join(decimal, "screen-baseline.txt"))
        baseline_transcript = read(os.path.join(decimal, "transcript-baseline.txt"))
        if (len(program_screen), len(program_transcript)) != (len(baseline_screen), len(baseline_transcript)):
            sys.exit("the baseline wrote %d + %d bytes, kvadrix5 %d + %d: not the same work" %
                     (len(baseline_screen), len(baseline_transcript),
                      len(program_screen), len(program_transcript)))
        identical = program_screen == baseline_screen and program_transcript == baseline_transcript
        del baseline_screen, baseline_transcript

        # The software build must write exactly the hardware build's bytes.
        if HAS_X87:
            run = software_run(decimal, STEPS)
            check_complete("kvadrix5 software Decimal %d" % STEPS, run, STEPS, decimal,
                           "screen-soft.txt", "transcript.txt")
            if (read(os.path.join(decimal, "screen-soft.txt")) != program_screen or
                    read(os.path.join(decimal, "transcript.txt")) != program_transcript):
                sys.exit("the software build wrote other bytes than the hardware build")

        # The physical floor: the Decimal run's writes, recorded and replayed.
        plan = None
        if STRACE:
            plan = "writes.plan"
            write_counts = record_plan(decimal, STEPS, plan)
            shutil.copyfile(os.path.join(decimal, "screen.txt"), os.path.join(decimal, "recorded-screen.txt"))
            shutil.copyfile(os.path.join(decimal, "transcript.txt"),
                            os.path.join(decimal, "recorded-transcript.txt"))
            run = replay_run(decimal, STEPS, plan)
            if (run.status != 0 or read(os.path.join(decimal, "screen-replay.txt")) != program_screen or
                    read(os.path.join(decimal, "transcript-replay.txt")) != program_transcript):
                sys.exit("the replay did not write the run's bytes: status %d %r" % (run.status, run.stderr))
        del program_screen, program_transcript

        # Peak memory: the largest of three runs each.
        peaks = {}
        for steps in (FEW_STEPS, STEPS):
            answers = "answers-%d.txt" % steps
            for _ in range(3):
                for key, command, directory, screen in (
                        ("Decimal", program_command(), decimal, "screen.txt"),
                        ("Rational", program_command(), rational, "screen.txt"),
                        ("baseline", baseline_command(steps), decimal, "screen-baseline.txt")):
                    kb = peak_kb(command, directory, answers, screen)
                    if kb is not None:
                        peaks[(key, steps)] = max(peaks.get((key, steps), 0), kb)

        times = {"program": [], "baseline": [], "rational": [], "software": [], "replay": []}
        runners = [("program", lambda: program_run(decimal, STEPS)),
                   ("baseline", lambda: baseline_run(decimal, STEPS)),
                   ("rational", lambda: program_run(rational, STEPS))]
        if HAS_X87:
            runners.append(("software", lambda: software_run(decimal, STEPS)))
        if plan:
            runners.append(("replay", lambda: replay_run(decimal, STEPS, plan)))
        for k in range(args.runs):
            for offset in range(len(runners)):
                name, runner = runners[(k + offset) % len(runners)]
                run = runner()
                if run.status != 0:
                    sys.exit("%s: exit status %d during the timed runs" % (name, run.status))
                times[name].append(run.seconds)

        ratio = statistics.median(p / b for p, b in zip(times["program"], times["baseline"]))
        rational_ratio = statistics.median(r / p for r, p in zip(times["rational"], times["program"]))
        screen_bytes, transcript_bytes = sizes[("Decimal", STEPS)]
        r_screen, r_transcript = sizes[("Rational", STEPS)]

        print("Batch sessions: 30 x 30, %d pivot steps, transcript on, Values display; %d rounds" %
              (STEPS, args.runs))
        print("  Decimal:  %d bytes to the screen, %d to the transcript (baseline: the same count, %s)" %
              (screen_bytes, transcript_bytes,
               "identical bytes" if identical else "texts differ where halves round differently"))
        print("  Rational: %d bytes to the screen, %d to the transcript" % (r_screen, r_transcript))
        print("Median wall time: kvadrix5 %.3f s, baseline %.3f s, kvadrix5 Rational %.3f s" %
              (statistics.median(times["program"]), statistics.median(times["baseline"]),
               statistics.median(times["rational"])))
        print("Median ratio kvadrix5 / baseline (Decimal):  %.2f   (target <= 1.5: %s)" %
              (ratio, "met" if ratio <= 1.5 else "NOT met"))
        print("Median ratio Rational / Decimal (kvadrix5):  %.2f   (target <= 1.5: %s)" %
              (rational_ratio, "met" if rational_ratio <= 1.5 else "NOT met"))
        if not peaks:
            print("Peak resident memory: not measured (%s not found)" % TIME)
        else:
            print("Peak resident memory, %d steps / %d steps:" % (FEW_STEPS, STEPS))
            for key, name in (("Decimal", "kvadrix5 Decimal"), ("Rational", "kvadrix5 Rational"),
                              ("baseline", "baseline (Decimal)")):
                few, many = peaks[(key, FEW_STEPS)], peaks[(key, STEPS)]
                verdict = ""
                if key != "baseline":
                    verdict = "   (target within 1 MB: %s)" % ("met" if abs(many - few) <= 1024 else "NOT met")
                print("  %-19s %5d KB / %5d KB%s" % (name, few, many, verdict))

        def ratio_of(name, other):
            return statistics.median(a / b for a, b in zip(times[name], times[other]))

        if HAS_X87:
            software = ratio_of("software", "program")
            print("Software extended arithmetic (-DKVADRIX5_SOFT_EXTENDED=ON) against the x87 unit:")
            print("  Decimal session: median %.3f s against %.3f s, ratio %.2f   (target <= 1.25: %s)" %
                  (statistics.median(times["software"]), statistics.median(times["program"]), software,
                   "met" if software <= 1.25 else "NOT met"))
            print("  30 x 30 pivot step (BM_PivotDecimal): %.1f us against %.1f us" %
                  (pivot_step_microseconds(os.path.join(SOFT_BUILD, "kvadrix5_bench")),
                   pivot_step_microseconds(os.path.join(BUILD, "kvadrix5_bench"))))
        else:
            print("Software against x87 arithmetic: not measured (long double is not the x87 format here)")
        if plan:
            print("Physical floor: the Decimal run's %d screen writes and %d transcript writes replayed,"
                  " nothing computed" % tuple(write_counts))
            print("  median %.3f s; kvadrix5 / floor: %.2f%s" %
                  (statistics.median(times["replay"]), ratio_of("program", "replay"),
                   ", software build / floor: %.2f" % ratio_of("software", "replay") if HAS_X87 else ""))
        else:
            print("Physical floor: not measured (strace not found)")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
