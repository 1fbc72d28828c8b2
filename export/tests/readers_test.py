#!/usr/bin/env python3
"""Reads what kvadrix5-export writes with real readers of each format, for a
2 x 3 and a 30 x 30 run in both arithmetics, and compares what they find
with the run itself: Python's csv module, the CommonMark parser markdown-it
(with its pipe tables), the HTML5 parser html5lib, pdflatex, and headless
Chromium printing the page.

  readers_test.py --kvadrix5 PROGRAM --export PROGRAM --sessions bench/make_sessions.py READER

READER is csv, markdown, html, latex or print. Exits 77 (skipped) when the
reader is not installed, unless KVADRIX5_REQUIRE_READERS is set (as in CI).
Everything is written in a temporary directory of its own.

The runs are kvadrix5's own, with --record: the 2 x 3 tableau of the
program's worked example typed at the keyboard, the first steps of the
benchmark's 30 x 30 sessions (bench/make_sessions.py), and a 30 x 30
rational run whose pivots are 2 and 3, so that fractions appear.
"""

import argparse
import csv
import runpy
import importlib
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
from fractions import Fraction

SKIPPED = 77
ARGS = None


def pivoted(cells, r, c):
    """The tableau after a pivot on (r, c), counted from 0, in fractions."""
    p = cells[r][c]
    out = [[a - row[c] * cells[r][j] / p for j, a in enumerate(row)] for row in cells]
    out[r] = [v / p for v in cells[r]]
    return out


def fractions_session():
    """30 x 30 small integers, and three pivots of 2 or 3 in rows 1 to 3, in
    columns of their own, so that fractions appear."""
    rng = random.Random(2027)
    cells = [[rng.randint(-3, 3) for _ in range(30)] for _ in range(30)]
    exact = [[Fraction(v) for v in row] for row in cells]
    pivots = []
    for r in range(3):
        c = next(j for j in range(30) if abs(exact[r][j]) in (2, 3) and all(p[1] != j + 1 for p in pivots))
        pivots.append((r + 1, c + 1))
        exact = pivoted(exact, r, c)
    return [[str(v) for v in row] for row in cells], pivots


def keyboard_answers(arithmetic, cells, pivots):
    """A keyboard run with a transcript, t.txt: the counts, the cells (a
    fraction typed as numerator and denominator) and the pivots."""
    lines = ["n", "i", "t.txt", "readers", "n", str(len(cells)), str(len(cells[0])), arithmetic]
    lines += [cell for row in cells for cell in row]
    lines.append("e")
    for k, (row, column) in enumerate(pivots):
        lines += [str(row), str(column), "y" if k + 1 < len(pivots) else "n"]
    return "\n".join(lines) + "\n"


def sessions():
    """name -> (data file or None, answers, transcript name)."""
    # The benchmark's own session generator, loaded from its file.
    bench = types.SimpleNamespace(**runpy.run_path(ARGS.sessions))
    decimal_texts, decimal_pivots = bench.decimal_session(4)
    rational_texts, rational_pivots = bench.rational_session(4)
    fraction_texts, fraction_pivots = fractions_session()
    return {
        "2x3 decimal": (None, keyboard_answers("t", [["2", "1", "-3.5"], ["1", "0.125", "10"]], [(1, 1), (2, 2)]),
                        "t.txt"),
        "2x3 rational": (None, keyboard_answers("r", [["2 1", "1 1", "-7 2"], ["1 1", "1 8", "10 1"]],
                                                [(1, 1), (2, 2)]), "t.txt"),
        "30x30 decimal": (bench.data_file(decimal_texts), bench.answer_file("t", decimal_pivots), "transcript.txt"),
        "30x30 rational": (bench.data_file(rational_texts), bench.answer_file("r", rational_pivots),
                           "transcript.txt"),
        "30x30 fractions": (bench.data_file(fraction_texts), bench.answer_file("r", fraction_pivots),
                            "transcript.txt"),
    }


class Run:
    """A session run by kvadrix5 with --record in a directory of its own:
    its record, its transcript, and what each of its tableaux is."""

    def __init__(self, directory, name, session):
        data, answers, transcript = session
        self.name = name
        self.directory = os.path.join(directory, name.replace(" ", "-"))
        os.makedirs(self.directory)
        if data is not None:
            with open(os.path.join(self.directory, "data.txt"), "w", newline="") as f:
                f.write(data)
        done = subprocess.run([ARGS.kvadrix5, "--record", "record.jsonl"], cwd=self.directory,
                              input=answers.encode(), capture_output=True)
        assert done.returncode == 0 and done.stderr == b"", (name, done.returncode, done.stderr)
        self.path = os.path.join(self.directory, "record.jsonl")
        self.transcript = os.path.join(self.directory, transcript)
        with open(self.path, encoding="utf-8") as f:
            self.lines = [json.loads(line) for line in f]

    def export(self, *options, source=None):
        done = subprocess.run([ARGS.export, *options, source or self.path], capture_output=True, check=True)
        assert done.stderr == b"", done.stderr
        return done.stdout.decode("utf-8")

    def caption(self, step):
        if step == 0:
            return "Entered tableau"
        pivot = self.lines[step]["pivot"]
        return "After step %d: pivot (%d, %d)" % (step, pivot["row"], pivot["column"])

    def next_pivot(self, step):
        if step + 1 < len(self.lines):
            pivot = self.lines[step + 1]["pivot"]
            return pivot["row"], pivot["column"]
        return None


class ReaderTest(unittest.TestCase):
    modules = ()
    programs = ()

    @classmethod
    def setUpClass(cls):
        for module in cls.modules:
            try:
                importlib.import_module(module)
            except ImportError:
                raise unittest.SkipTest("the Python module %s is not installed" % module)
        for program in cls.programs:
            if shutil.which(program) is None:
                raise unittest.SkipTest("%s is not installed" % program)
        cls.scratch = tempfile.mkdtemp(prefix="kvadrix5-readers-")
        cls.runs = [Run(cls.scratch, name, session) for name, session in sessions().items()]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def assertTableau(self, run, step, column_labels, rows, decimal_sign="."):
        """rows: (row label, [(cell text, marked)]) as the reader found them."""
        expected = run.lines[step]
        self.assertEqual(column_labels, expected["columnLabels"])
        self.assertEqual([label for label, _ in rows], expected["rowLabels"])
        marked = [(i + 1, j + 1) for i, (_, cells) in enumerate(rows)
                  for j, (_, mark) in enumerate(cells) if mark]
        pivot = run.next_pivot(step)
        self.assertEqual(marked, [pivot] if pivot else [])
        for (_, cells), values in zip(rows, expected["cells"]):
            self.assertEqual(len(cells), len(values))
            for (text, _), value in zip(cells, values):
                text = text.replace("\u2212", "-")
                if isinstance(value, list):
                    self.assertEqual(Fraction(text), Fraction(value[0], value[1]), text)
                else:
                    self.assertRegex(text, r"^-?\d+[.,]\d{4}$")
                    shown = float(text.replace(decimal_sign, "."))
                    self.assertLessEqual(abs(shown - value), 0.5e-4 * (1 + 1e-9), (text, value))


class Csv(ReaderTest):
    def test_blocks_hold_the_captions_labels_and_values(self):
        for run in self.runs:
            for separator, decimal_sign in ((",", "."), (";", ",")):
                with self.subTest(run=run.name, separator=separator):
                    text = run.export("--format", "csv", "--separator", separator)
                    records = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator, strict=True))
                    blocks, block = [], []
                    for record in records + [[]]:
                        if record:
                            block.append(record)
                        else:
                            blocks.append(block)
                            block = []
                    self.assertEqual(len(blocks), len(run.lines))
                    for step, block in enumerate(blocks):
                        self.assertEqual(block[0][0], run.caption(step))
                        expected = run.lines[step]
                        self.assertEqual(block[0][1:], expected["columnLabels"])
                        # The next step's pivot is the block's last record.
                        pivot = run.next_pivot(step)
                        if pivot:
                            self.assertEqual(block[-1], ["pivot", str(pivot[0]), str(pivot[1])])
                            block = block[:-1]
                        rows = [(r[0], [(t, False) for t in r[1:]]) for r in block[1:]]
                        if pivot:
                            rows[pivot[0] - 1][1][pivot[1] - 1] = (rows[pivot[0] - 1][1][pivot[1] - 1][0], True)
                        self.assertTableau(run, step, block[0][1:], rows, decimal_sign)


class Markdown(ReaderTest):
    modules = ("markdown_it",)

    def test_a_heading_and_a_table_per_tableau(self):
        from markdown_it import MarkdownIt
        parser = MarkdownIt("commonmark").enable("table")
        for run in self.runs:
            with self.subTest(run=run.name):
                tokens = parser.parse(run.export("--format", "markdown"))
                headings = [tokens[k + 1].content for k, t in enumerate(tokens) if t.type == "heading_open"]
                self.assertEqual(headings, [run.caption(step) for step in range(len(run.lines))])
                tables, table, row = [], None, None
                for token in tokens:
                    if token.type == "table_open":
                        table = []
                    elif token.type == "table_close":
                        tables.append(table)
                    elif token.type == "tr_open":
                        row = []
                        table.append(row)
                    elif token.type == "inline" and table is not None and row is not None:
                        children = token.children or []
                        text = "".join(child.content for child in children if child.type == "text")
                        row.append((text, any(child.type == "strong_open" for child in children)))
                    elif token.type == "tr_close":
                        row = None
                self.assertEqual(len(tables), len(run.lines))
                for step, table in enumerate(tables):
                    header = table[0]
                    self.assertEqual(header[0], ("", False))
                    rows = [(r[0][0], r[1:]) for r in table[1:]]
                    self.assertTableau(run, step, [text for text, _ in header[1:]], rows)


class Html(ReaderTest):
    modules = ("html5lib",)

    def test_one_valid_page_of_tables_with_header_cells(self):
        import html5lib
        for run in self.runs:
            with self.subTest(run=run.name):
                parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
                page = parser.parse(run.export("--format", "html"))
                sections = page.findall(".//section")
                self.assertEqual(len(sections), len(run.lines))
                for step, section in enumerate(sections):
                    self.assertEqual(section.find("h2").text, run.caption(step))
                    header = [th.text for th in section.findall("./table/thead/tr/th")]
                    self.assertTrue(all(th.get("scope") == "col" for th in section.findall("./table/thead/tr/th")))
                    rows = []
                    for tr in section.findall("./table/tbody/tr"):
                        label = tr.find("th")
                        self.assertEqual(label.get("scope"), "row")
                        cells = [(td.text, td.get("class") == "pivot") for td in tr.findall("td")]
                        rows.append((label.text, cells))
                    self.assertTableau(run, step, header, rows)


class Latex(ReaderTest):
    programs = ("pdflatex", "pdftotext")

    def compile(self, directory, name, text):
        with open(os.path.join(directory, name + ".tex"), "w") as f:
            f.write(text)
        done = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name + ".tex"],
                              cwd=directory, capture_output=True, stdin=subprocess.DEVNULL)
        with open(os.path.join(directory, name + ".log"), encoding="latin-1") as f:
            log = f.read()
        self.assertEqual(done.returncode, 0, log[-3000:])
        return log, subprocess.run(["pdftotext", "-layout", name + ".pdf", "-"], cwd=directory,
                                   capture_output=True, check=True).stdout.decode("utf-8")

    def test_a_whole_document_compiles_and_every_tableau_fits_the_page(self):
        for run in self.runs:
            with self.subTest(run=run.name):
                directory = tempfile.mkdtemp(dir=self.scratch)
                log, text = self.compile(directory, "steps", run.export("--format", "latex", "--standalone"))
                self.assertNotIn("Overfull \\hbox", log)
                for step in range(len(run.lines)):
                    self.assertIn(run.caption(step), text)

    def test_the_transcript_of_a_run_gives_the_document_of_its_record(self):
        for run in self.runs:
            with self.subTest(run=run.name):
                document = run.export("--format", "latex", "--standalone", source=run.transcript)
                self.assertEqual(document, run.export("--format", "latex", "--standalone"))
        directory = tempfile.mkdtemp(dir=self.scratch)
        _, text = self.compile(directory, "steps", document)
        self.assertIn(run.caption(len(run.lines) - 1), text)

    def test_the_tableaux_compile_inside_a_document_of_ones_own(self):
        run = self.runs[1]  # 2 x 3, rational: fractions, boxes, minus signs
        directory = tempfile.mkdtemp(dir=self.scratch)
        with open(os.path.join(directory, "tableaux.tex"), "w") as f:
            f.write(run.export("--format", "latex"))
        _, text = self.compile(directory, "sheet", "\\documentclass{article}\n"
                               "\\begin{document}\nExercise 1.\n\\input{tableaux}\n\\end{document}\n")
        self.assertIn("After step 2: pivot (2, 2)", text)
        # The minus of -7/2 is a minus sign (U+2212), and the fraction's
        # numerator and denominator stand apart from it.
        self.assertIn("\u2212", text)


class Print(ReaderTest):
    programs = ("chromium", "pdftotext", "pdfinfo")

    def test_the_printed_page_is_a4_landscape_and_a_30_by_30_table_fits_across(self):
        for run in self.runs[2:]:
            with self.subTest(run=run.name):
                directory = tempfile.mkdtemp(dir=self.scratch)
                page = os.path.join(directory, "steps.html")
                pdf = os.path.join(directory, "steps.pdf")
                with open(page, "w", encoding="utf-8") as f:
                    f.write(run.export("--format", "html"))
                subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                "--no-pdf-header-footer", "--user-data-dir=" + os.path.join(directory, "profile"),
                                "--print-to-pdf=" + pdf, "file://" + page],
                               capture_output=True, check=True, timeout=120, stdin=subprocess.DEVNULL)
                info = subprocess.run(["pdfinfo", pdf], capture_output=True, check=True).stdout.decode()
                width, height = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups())
                self.assertAlmostEqual(width, 841.89, delta=1)
                self.assertAlmostEqual(height, 595.28, delta=1)
                boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                                       check=True).stdout.decode("utf-8")
                words = re.findall(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>',
                                   boxes)
                self.assertTrue(words)
                for x_min, x_max, word in words:
                    self.assertGreaterEqual(float(x_min), 0, word)
                    self.assertLessEqual(float(x_max), width, word)
                texts = [word for _, _, word in words]
                # Each label once in every header row, and once more in
                # every tableau where it labels a row.
                for j in range(1, 31):
                    label = "A%d" % j
                    self.assertEqual(texts.count(label),
                                     sum(1 + (label in line["rowLabels"]) for line in run.lines), label)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--kvadrix5", required=True)
    parser.add_argument("--export", required=True)
    parser.add_argument("--sessions", required=True)
    parser.add_argument("reader", choices=["csv", "markdown", "html", "latex", "print"])
    ARGS = parser.parse_args()
    case = {"csv": Csv, "markdown": Markdown, "html": Html, "latex": Latex, "print": Print}[ARGS.reader]
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    if not result.wasSuccessful():
        return 1
    if result.skipped and not result.testsRun - len(result.skipped):
        if os.environ.get("KVADRIX5_REQUIRE_READERS"):
            print("a reader is missing, and the readers are required", file=sys.stderr)
            return 1
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
