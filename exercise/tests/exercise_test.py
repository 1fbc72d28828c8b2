#!/usr/bin/env python3
"""kvadrix5-exercise end to end, its files checked by independent means.

  exercise_test.py --exercise PROGRAM --kvadrix5 PROGRAM [--same-as PROGRAM] [unittest arguments]

For a table of option sets: every planned tableau recomputed here in
Python's exact fractions and held against the bounds the options ask for;
the pivots against the plan (an lp's against Dantzig's rule, worked out
here); the run record against those fractions; kvadrix5 < answers.txt run
again in a fresh folder, its transcript byte for byte the solution's; the
quiz parsed as XML and every Cloze field held against the record's cell;
the sheets and the solutions compiled with pdflatex and read back with
pdftotext (skipped where they are missing, unless KVADRIX5_REQUIRE_READERS
is set). With --same-as, another system's build of the generator makes
every set too, and its files must be the same bytes. Everything is written
in temporary folders.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from fractions import Fraction

ARGS = None

# name: (arguments, what the checks need to know of them)
CASES = {
    "exchange_default": (["--count", "3", "--seed", "7"], {}),
    "a_class_of_thirty": (["--rows", "3", "--columns", "4", "--count", "30", "--seed", "2027"], {}),
    "inverse_decimal": (["--kind", "inverse", "--rows", "3", "--count", "2", "--arithmetic", "decimal"],
                        {"kind": "inverse"}),
    "system_any_plan": (["--kind", "system", "--rows", "3", "--columns", "4", "--plan", "any", "--count", "4"],
                        {"kind": "system", "plan": "any"}),
    "lp_simplex": (["--kind", "lp", "--rows", "3", "--columns", "4", "--count", "3", "--seed", "11"], {"kind": "lp"}),
    "listed_fractions_free": (["--plan", "1,2 2,1", "--max-denominator", "6", "--max-numerator", "20",
                               "--arithmetic", "decimal", "--pivots", "free", "--count", "2"],
                              {"plan": [(1, 2), (2, 1)], "den": 6, "num": 20, "free": True}),
    "rational_fractions": (["--max-denominator", "4", "--max-numerator", "30", "--count", "3", "--seed", "3"],
                           {"den": 4, "num": 30, "fractions": True}),
    "positive_entries": (["--rows", "4", "--columns", "5", "--entries", "0..5", "--count", "3", "--seed", "99"],
                         {"low": 0, "high": 5}),
    "thirty_by_thirty": (["--rows", "30", "--columns", "30", "--steps", "2", "--max-numerator", "100000"],
                         {"num": 100000, "steps": 2}),
}


def run(args, cwd=None, stdin=None):
    return subprocess.run(args, cwd=cwd, stdin=stdin, capture_output=True)


def pivoted(cells, r, c):
    """The tableau after the pivot (r, c), counted from 1, exactly."""
    r, c = r - 1, c - 1
    p = cells[r][c]
    out = [[a - row[c] * cells[r][j] / p for j, a in enumerate(row)] for row in cells]
    out[r] = [v / p for v in cells[r]]
    return out


def dantzig(cells):
    """Dantzig's rule on an lp tableau: the most negative objective entry's
    column, the least ratio's row, the first on ties; None at the end."""
    objective, m, n = cells[-1], len(cells), len(cells[0])
    negative = [j for j in range(n - 1) if objective[j] < 0]
    if not negative:
        return None
    c = min(negative, key=lambda j: (objective[j], j))
    rows = [i for i in range(m - 1) if cells[i][c] > 0]
    if not rows:
        return None
    r = min(rows, key=lambda i: (cells[i][n - 1] / cells[i][c], i))
    return r + 1, c + 1


def read_data(path):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    m, n = int(lines[0].split()[0]), int(lines[1].split()[0])
    rows = [[Fraction(int(v)) for v in line.split()] for line in lines[2:2 + m]]
    assert all(len(row) == n for row in rows)
    return rows


def read_answers(path):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    assert lines[-1] == "", "every answer ends with CR LF"
    assert lines[:3] == ["n", "i", "solution.txt"] and lines[4:6] == ["i", "data.txt"] and lines[7] == "e"
    steps = lines[8:-1]
    pivots = [(int(steps[k]), int(steps[k + 1])) for k in range(0, len(steps), 3)]
    assert [steps[k] for k in range(2, len(steps), 3)] == ["y"] * (len(pivots) - 1) + ["n"]
    return lines[6], pivots


def record_cells(line):
    if line["arithmetic"] == "rational":
        return [[Fraction(*cell) for cell in row] for row in line["cells"]]
    return line["cells"]


CLOZE = re.compile(r"\{1:(NUMERICAL|SHORTANSWER):=((?:\\.|[^:}\\])*)(?::([^}]*))?\}")


class Generated(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="kvadrix5-exercise-")
        self.addCleanup(shutil.rmtree, self.scratch)

    def generate(self, args, name="set", program=None):
        out = os.path.join(self.scratch, name)
        done = run([program or ARGS.exercise] + args + [out])
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stdout + done.stderr, b"")
        return out

    def check_exercise(self, folder, args, known):
        kind = known.get("kind", "exchange")
        entered = read_data(os.path.join(folder, "data.txt"))
        arithmetic, pivots = read_answers(os.path.join(folder, "answers.txt"))
        m, n = len(entered), len(entered[0])
        low, high = known.get("low", -9), known.get("high", 9)
        # The entered values, with what the kind fixes.
        for i, row in enumerate(entered):
            for j, v in enumerate(row):
                if kind == "inverse" and j >= m:
                    self.assertEqual(v, 1 if j - m == i else 0)
                elif kind == "lp" and j == n - 1:
                    self.assertTrue(v == 0 if i == m - 1 else 0 <= v <= max(high, 0))
                else:
                    self.assertTrue(low <= v <= high, (i, j, v))
        # The pivots of the plan, and every tableau within the bounds.
        steps = known.get("steps", None)
        tableaux = [entered]
        for k, pivot in enumerate(pivots):
            if kind == "lp":
                self.assertEqual(pivot, dantzig(tableaux[-1]))
            elif known.get("plan", "diagonal") == "diagonal":
                self.assertEqual(pivot, (k + 1, k + 1))
            elif isinstance(known["plan"], list):
                self.assertEqual(pivot, known["plan"][k])
            self.assertNotEqual(tableaux[-1][pivot[0] - 1][pivot[1] - 1], 0)
            tableaux.append(pivoted(tableaux[-1], *pivot))
            for row in tableaux[-1]:
                for v in row:
                    self.assertLessEqual(abs(v.numerator), known.get("num", 99))
                    self.assertLessEqual(v.denominator, known.get("den", 1))
        if known.get("plan") == "any":
            self.assertEqual(len({p[0] for p in pivots}), len(pivots))
            self.assertEqual(len({p[1] for p in pivots}), len(pivots))
        if kind == "system":
            self.assertTrue(all(c < n for _, c in pivots))
        if kind == "inverse":
            self.assertTrue(all(c <= m for _, c in pivots))
            if len(pivots) == m:  # the right half is the inverse, its rows in the order of the labels
                order = [int(label[1:]) - 1 for label in self.record_lines(folder)[-1]["rowLabels"]]
                inverse = [tableaux[-1][order.index(i)][m:] for i in range(m)]
                self.assertEqual([[sum(entered[i][k] * inverse[k][j] for k in range(m)) for j in range(m)]
                                  for i in range(m)], [[int(i == j) for j in range(m)] for i in range(m)])
        self.assertEqual(len(pivots), steps or len(pivots))
        self.assertEqual(arithmetic, "t" if "decimal" in args else "r")
        # The program's record is the plan's.
        lines = self.record_lines(folder)
        self.assertEqual(len(lines), len(tableaux))
        for line, exact in zip(lines, tableaux):
            cells = record_cells(line)
            for row, exact_row in zip(cells, exact):
                for v, x in zip(row, exact_row):
                    if line["arithmetic"] == "rational":
                        self.assertEqual(v, x)
                    else:
                        self.assertAlmostEqual(v, float(x), delta=1e-9)
        for line, pivot in zip(lines[1:], pivots):
            self.assertEqual((line["pivot"]["row"], line["pivot"]["column"]), pivot)
        # The answer file run again reproduces the transcript.
        again = os.path.join(self.scratch, "again")
        shutil.rmtree(again, ignore_errors=True)
        os.makedirs(again)
        for name in ("data.txt", "answers.txt"):
            shutil.copy(os.path.join(folder, name), again)
        with open(os.path.join(again, "answers.txt"), "rb") as answers:
            done = run([ARGS.kvadrix5], cwd=again, stdin=answers)
        self.assertEqual(done.returncode, 0)
        with open(os.path.join(again, "solution.txt"), "rb") as a, open(os.path.join(folder, "solution.txt"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        return lines

    def record_lines(self, folder):
        with open(os.path.join(folder, "solution.jsonl"), encoding="utf-8") as record:
            return [json.loads(line) for line in record]

    def check_quiz(self, out, runs):
        root = ElementTree.parse(os.path.join(out, "moodle.xml")).getroot()
        self.assertEqual(root.tag, "quiz")
        questions = root.findall("question")
        self.assertEqual(questions[0].get("type"), "category")
        self.assertTrue(questions[0].find("category/text").text.startswith("$course$/"))
        clozes = questions[1:]
        self.assertEqual(len(clozes), len(runs))
        for question, lines in zip(clozes, runs):
            self.assertEqual(question.get("type"), "cloze")
            self.assertTrue(question.find("name/text").text)
            self.assertEqual(question.find("questiontext").get("format"), "html")
            fields = CLOZE.findall(question.find("questiontext/text").text)
            expected = [v for line in lines[1:] for row in record_cells(line) for v in row]
            self.assertEqual(len(fields), len(expected))
            for (kind, answer, tolerance), value in zip(fields, expected):
                if lines[0]["arithmetic"] == "rational":
                    self.assertEqual(kind, "SHORTANSWER")
                    # Moodle takes the answer as written: no escape before the slash.
                    self.assertEqual(answer, str(value))  # reduced, p/q
                else:
                    self.assertEqual((kind, tolerance), ("NUMERICAL", "0.00005"))
                    self.assertLessEqual(abs(Fraction(answer) - Fraction(value)), Fraction(1, 20000))

    def compile_and_read(self, out, name):
        if not shutil.which("pdflatex") or not shutil.which("pdftotext"):
            if os.environ.get("KVADRIX5_REQUIRE_READERS"):
                self.fail("pdflatex or pdftotext is missing")
            return None
        done = run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name + ".tex"], cwd=out)
        self.assertEqual(done.returncode, 0, done.stdout.decode(errors="replace")[-2000:])
        return run(["pdftotext", name + ".pdf", "-"], cwd=out).stdout.decode()

    def test_every_option_set(self):
        for name, (args, known) in CASES.items():
            with self.subTest(name):
                out = self.generate(args, name)
                folders = sorted(f for f in os.listdir(out) if f.startswith("exercise-"))
                count = int(args[args.index("--count") + 1]) if "--count" in args else 1
                width = len(str(count))
                self.assertEqual(folders, ["exercise-%0*d" % (width, k) for k in range(1, count + 1)])
                runs = [self.check_exercise(os.path.join(out, f), args, known) for f in folders]
                if known.get("fractions"):
                    self.assertTrue(any(cell[1] != 1 for lines in runs for line in lines for row in line["cells"]
                                        for cell in row), "fractions appear in the set")
                if ARGS.same_as:
                    self.assertSameFiles(out, self.generate(args, name + "-same-as", ARGS.same_as))
                entered = [json.dumps(lines[0]["cells"]) for lines in runs]
                self.assertEqual(len(set(entered)), len(entered), "the exercises differ")
                self.check_quiz(out, runs)
                for document in ("sheets", "solutions"):
                    text = self.compile_and_read(out, document)
                    if text is None:
                        continue
                    for k, folder in enumerate(folders):
                        self.assertIn("Exercise %0*d" % (width, k + 1), text)
                        with open(os.path.join(out, folder, "answers.txt"), encoding="ascii", newline="") as answers:
                            seed = answers.read().split("\r\n")[3].split()[-1]
                        self.assertIn("kvadrix5-exercise --exercise-seed " + seed, text)
                    for lines in runs:
                        for step, line in enumerate(lines[1:], 1):
                            pivot = "pivot (%d, %d)" % (line["pivot"]["row"], line["pivot"]["column"])
                            caption = "After step %d: %s" % (step, pivot)
                            if document == "sheets" and known.get("free"):
                                caption = "After step %d: a pivot of your choice" % step
                            self.assertIn(caption, text)

    def assertSameFiles(self, first, second):
        listing = lambda top: sorted(os.path.relpath(os.path.join(d, f), top) for d, _, fs in os.walk(top) for f in fs)
        self.assertEqual(listing(first), listing(second))
        for name in listing(first):
            with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

    def test_same_options_same_bytes_and_an_exercise_made_again(self):
        args = ["--rows", "3", "--columns", "4", "--count", "5", "--seed", "2027", "--plan", "any"]
        first = self.generate(args, "first")
        self.assertSameFiles(first, self.generate(args, "second"))
        with open(os.path.join(first, "exercise-4", "sheet.tex"), encoding="utf-8") as sheet:
            seed = re.search(r"--exercise-seed (\d+)", sheet.read()).group(1)
        again = self.generate(args[:-6] + ["--plan", "any", "--exercise-seed", seed], "again")
        for name in ("data.txt", "answers.txt", "solution.txt"):
            with open(os.path.join(first, "exercise-4", name), "rb") as a, \
                 open(os.path.join(again, "exercise-1", name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        other = self.generate(args[:-3] + ["2028", "--plan", "any"], "other")
        with open(os.path.join(first, "exercise-1", "data.txt"), "rb") as a, \
             open(os.path.join(other, "exercise-1", "data.txt"), "rb") as b:
            self.assertNotEqual(a.read(), b.read())

    def test_requests_that_cannot_be_met_write_nothing(self):
        cases = [
            (["--rows", "31"], "--rows takes 1 to 30"),
            (["--kind", "lp", "--rows", "1"], "an lp needs at least 2 rows"),
            (["--plan", "4,1"], "the plan's pivot (4, 1) is outside"),
            (["--kind", "system", "--plan", "1,3"], "the plan's pivot (1, 3) is outside the 3 x 2 cells"),
            (["--plan", "1,1 2,1"], "the pivot (2, 1) of step 2 is zero in every tableau that reached it"),
            (["--entries", "5..9", "--max-numerator", "1", "--tries", "50"], "no exercise within the bounds in 50 tries"),
            (["--integers", "--max-denominator", "2"], "cannot both be given"),
            (["--steps", "4"], "takes at most 3 steps"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                out = os.path.join(self.scratch, "refused")
                done = run([ARGS.exercise] + args + [out])
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(done.stderr.decode().count("\n"), 1)
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--exercise", required=True)
    parser.add_argument("--kvadrix5", required=True)
    parser.add_argument("--same-as")
    ARGS, rest = parser.parse_known_args()
    ARGS.exercise, ARGS.kvadrix5 = os.path.abspath(ARGS.exercise), os.path.abspath(ARGS.kvadrix5)
    ARGS.same_as = ARGS.same_as and os.path.abspath(ARGS.same_as)
    unittest.main(argv=[sys.argv[0]] + rest)
