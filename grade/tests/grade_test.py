#!/usr/bin/env python3
"""kvadrix5-grade end to end on hand-made submissions, against gradebooks
worked out by hand.

  grade_test.py --grade PROGRAM --kvadrix5 PROGRAM [unittest arguments]

The run is kvadrix5's own: the 2 x 3 tableau [1 2 3; 2 5 4] pivoted on
(1, 1), giving [A1: 1 2 3; e2: 0 1 -2], then on (2, 2), giving
[A1: 1 0 7; A2: 0 1 -2], in rational and in decimal arithmetic. A slip in
step 1 (e2/A3 = -3) carried forward gives [A1: 1 0 9; A2: 0 1 -3] after
step 2. Everything is written in a temporary folder.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None

STEP1 = "2\n3\nA1 1 2 3\ne2 0 1 -2\n"
STEP2 = "2\n3\nA1 1 0 7\nA2 0 1 -2\n"
FILES = {
    "right.txt": "step 1\n" + STEP1 + "step 2\n" + STEP2,
    "one_wrong.txt": "step 1\n" + STEP1 + "step 2\n2\n3\nA1 1 0 8\nA2 0 1 -2\n",
    "swapped.txt": "step 1\n" + STEP1 + "step 2\n2\n3\nA2 0 1 -2\nA1 1 0 7\n",
    "scaled.txt": "step 1\n2\n3\nA1 1 2 3\ne2 0 2 -4\nstep 2\n" + STEP2,
    "slip.txt": "step 1\n2\n3\nA1 1 2 3\ne2 0 1 -3\n\nstep 2\n2\n3\nA1 1 0 9\nA2 0 1 -3\n",
    "folder/step-1.txt": STEP1,
    "folder/step-2.txt": STEP2,
    "broken/step-1.txt": "2\n3\nA1 1 2 x\ne2 0 1 -2\n",
    "counts.txt": "step 1\n3\n3\n1 2 3\n0 1 -2\n0 0 1\nstep 2\n" + STEP2,
    "noblocks.txt": "1 2 3\n",
}
CLASS = ["right.txt", "one_wrong.txt", "swapped.txt", "scaled.txt", "slip.txt", "folder", "broken", "counts.txt",
         "absent.txt", "noblocks.txt"]

BROKEN = "step 1: step-1.txt: line 3: 'x' is not a whole number or a fraction p/q with q not 0; step 2: missing"

PLAIN = """submission,notes,step 1 right,step 1 points,step 2 right,step 2 points,total
right.txt,,6,6,6,6,12
one_wrong.txt,,6,6,5,5,11
swapped.txt,,6,6,0,0,6
scaled.txt,,4,4,6,6,10
slip.txt,,5,5,4,4,9
folder,,6,6,6,6,12
broken,%s,0,0,0,0,0
counts.txt,"step 1: yours is 3 x 3, the run's 2 x 3",0,0,6,6,6
absent.txt,cannot be read,0,0,0,0,0
noblocks.txt,line 1: a block begins with a line 'step K',0,0,0,0,0
""" % BROKEN
PLAIN_SUMMARY = ("10 submissions, mean 6.6 of 12 points\n"
                 "most often wrong: step 2 A1/A3 (3), step 1 e2/A3 (2), step 2 A2/A3 (2), step 1 e2/A2 (1), "
                 "step 2 A1/A1 (1)\n")

LENIENT = """submission,notes,step 1 right,step 1 follow-through,step 1 points,step 2 right,step 2 follow-through,step 2 points,total
right.txt,,6,0,6,6,0,6,12
one_wrong.txt,,6,0,6,5,0,5,11
swapped.txt,,6,0,6,6,0,6,12
scaled.txt,step 1: row e2 x 2,6,0,6,6,0,6,12
slip.txt,,5,0,5,4,2,6,11
folder,,6,0,6,6,0,6,12
broken,%s,0,0,0,0,0,0,0
counts.txt,"step 1: yours is 3 x 3, the run's 2 x 3",0,0,0,6,0,6,6
absent.txt,cannot be read,0,0,0,0,0,0,0
noblocks.txt,line 1: a block begins with a line 'step K',0,0,0,0,0,0,0
""" % BROKEN
LENIENT_SUMMARY = "10 submissions, mean 7.6 of 12 points\nmost often wrong: step 1 e2/A3 (1), step 2 A1/A3 (1)\n"


class Grader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="kvadrix5-grade-")
        for name, text in FILES.items():
            path = os.path.join(cls.scratch, "class", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="ascii") as f:
                f.write(text)
        for arithmetic in ("r", "t"):
            folder = os.path.join(cls.scratch, arithmetic)
            os.makedirs(folder)
            with open(os.path.join(folder, "data.txt"), "w") as f:
                f.write("2\n3\n1 2 3\n2 5 4\n")
            answers = "n\ni\ntranscript.txt\n\ni\ndata.txt\n%s\ne\n1\n1\ny\n2\n2\nn\n" % arithmetic
            done = subprocess.run([ARGS.kvadrix5, "--record", "run.jsonl"], cwd=folder, input=answers.encode(),
                                  capture_output=True)
            assert done.returncode == 0, done.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def grade(self, options, run, steps, submissions, cwd="class"):
        return subprocess.run([ARGS.grade] + options + [os.path.join(self.scratch, run), steps] + submissions,
                              cwd=os.path.join(self.scratch, cwd), capture_output=True)

    def test_the_class_strictly_and_leniently(self):
        for options, gradebook, summary in [([], PLAIN, PLAIN_SUMMARY),
                                            (["--any-row-order", "--row-scaling", "--follow-through"], LENIENT,
                                             LENIENT_SUMMARY)]:
            with self.subTest(options=options):
                done = self.grade(options, "r/run.jsonl", "1-2", CLASS)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.decode(), gradebook)
                self.assertEqual(done.stderr.decode(), summary)

    def test_a_decimal_run_from_its_record_and_its_transcript(self):
        files = {
            "dec.txt": "step 1\n2\n3\nA1 1 2 3\ne2 0 1.00004 -2\nstep 2\n2\n3\nA1 0.5 0 3.5\nA2 0 1 -2.0001\n",
            "dec_slip.txt": FILES["slip.txt"],
        }
        for name, text in files.items():
            with open(os.path.join(self.scratch, "t", name), "w") as f:
                f.write(text)
        for run in ("t/run.jsonl", "t/transcript.txt"):
            with self.subTest(run=run):
                done = self.grade(["--row-scaling", "--separator", ";", "--points-per-cell", "0.5",
                                   "--points-per-step", "2"], run, "1-2", ["dec.txt"], cwd="t")
                self.assertEqual(done.stdout.decode(),
                                 "submission;notes;step 1 right;step 1 points;step 2 right;step 2 points;total\n"
                                 "dec.txt;step 2: row A1 x 0.5;6;5;5;2,5;7,5\n")
                self.assertEqual(done.stderr.decode(),
                                 "1 submission, mean 7.5 of 10 points\nmost often wrong: step 2 A2/A3 (1)\n")
                # 1.00004 agrees with 1 to four decimals, not to five.
                done = self.grade(["--decimals", "5"] if run.endswith(".jsonl") else ["--decimals", "4"], run,
                                  "1", ["dec.txt"], cwd="t")
                self.assertEqual(done.stdout.decode().splitlines()[1],
                                 "dec.txt,,5,5,5" if run.endswith(".jsonl") else "dec.txt,,6,6,6")
                done = self.grade(["--follow-through"], run, "2", ["dec_slip.txt"], cwd="t")
                self.assertEqual(done.stdout.decode(),
                                 "submission,notes,step 2 right,step 2 follow-through,step 2 points,total\n"
                                 "dec_slip.txt,,4,2,6,6\n")

    def test_refusals(self):
        cases = [
            (["missing.jsonl", "1-2", "right.txt"], "kvadrix5-grade: "),
            (["r/run.jsonl", "0-2", "right.txt"], "kvadrix5-grade: step 0 is the entered tableau"),
            (["r/run.jsonl", "3", "right.txt"], "kvadrix5-grade: "),
            (["--separator", "x", "r/run.jsonl", "1", "right.txt"], "--separator takes ',' or ';', not 'x'"),
            (["--points-per-cell", "0.125", "r/run.jsonl", "1", "right.txt"], "two decimals at most"),
            (["r/run.jsonl", "1"], "RUN, STEPS and at least one SUBMISSION are needed"),
            (["--decimals", "5", "t/transcript.txt", "1", "right.txt"], "a transcript holds 4 decimals, not 5"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([ARGS.grade] + [os.path.join(self.scratch, a) if a.endswith((".jsonl", "transcript.txt")) else a
                                                      for a in arguments],
                                      cwd=os.path.join(self.scratch, "class"), capture_output=True)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(done.stderr.decode().count("\n"), 1)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--grade", required=True)
    parser.add_argument("--kvadrix5", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.grade, ARGS.kvadrix5 = os.path.abspath(ARGS.grade), os.path.abspath(ARGS.kvadrix5)
    unittest.main(argv=[sys.argv[0]] + rest)
