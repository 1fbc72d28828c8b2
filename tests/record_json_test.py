#!/usr/bin/env python3
"""The run record read by Python's json module, as a grader would read it.

  record_json_test.py PROGRAM SESSIONS_DIR

Runs PROGRAM with --record on every session under SESSIONS_DIR (its input,
its arguments, its data files, each in a scratch directory of its own) and
on a few runs of its own with doubles at the edges of their range, and
checks every line of every record:
  - it is one JSON object ended by LF, and json.dumps with no blanks writes
    it back byte for byte: the keys in their order, every double as the
    shortest text that reads back to it (Python's repr), every integer as
    an integer;
  - the counts, labels and cells agree; decimal cells are floats, rational
    cells [numerator, denominator] reduced with a positive denominator;
  - the steps count from 0, each pivot names its row and column with the
    labels they had before the step, the pivot row then bears the column's
    label, and the pivot column is a unit column.
"""

import json
import math
import os
import subprocess
import sys
import tempfile

KEYS = ["format", "version", "arithmetic", "step", "rows", "columns", "rowLabels", "columnLabels", "cells"]
STEP_KEYS = KEYS[:4] + ["pivot"] + KEYS[4:]
PIVOT_KEYS = ["row", "column", "rowLabel", "columnLabel"]

# Runs of this test's own: (name, data file, answers). Decimal cells near
# the ends of the double range and with long shortest texts; a Rational run
# whose fractions are typed unreduced and with negative denominators.
OWN_RUNS = [
    ("decimal_edges",
     "3\n3\n1e-310 0.1 -2.5e-300\n3 1e300 0.3333333333333333\n-7 1e-5 123456789012345680000\n",
     "n\nn\ni\nd.txt\nt\ne\n2\n1\ny\n3\n3\ny\n1\n2\nn\n"),
    ("rational_typed",
     None,
     "n\nn\nn\n2\n2\nr\n2 4\n-3 -6\n5 -10\n7 3\ne\n1\n1\ny\n2\n2\nn\n"),
    # A denominator of -2^31 as typed: its reduced form needs 2^31.
    ("rational_beyond_32_bits",
     None,
     "n\nn\nn\n1\n2\nr\n3 -2147483648\n1 1\ne\n1\n2\nn\n"),
    # A step whose integers lie beyond 64 bits: written in full, and read
    # back exactly, as Python's json reads any integer.
    ("rational_beyond_64_bits",
     None,
     "n\nn\nn\n2\n3\nr\n1 2147483647\n1 1\n2147483647 1\n2147483647 1\n1 2147483646\n0 1\ne\n1\n1\nn\n"),
    # 30 x 30 with a dominant diagonal, three steps.
    ("decimal_30x30",
     "30\n30\n" + "".join(" ".join("50" if i == j else "%.6g" % (((i * 7 + j * 3) % 11 - 5) / 3)
                                     for j in range(30)) + "\n" for i in range(30)),
     "n\nn\ni\nd.txt\nt\n0\n1\n1\ny\n30\n30\ny\n15\n7\nn\n"),
]


class Failed(Exception):
    pass


def check(holds, what):
    if not holds:
        raise Failed(what)


def unit_cell(arithmetic, cell, one):
    if arithmetic == "decimal":
        return cell == (1.0 if one else 0.0)
    return cell == ([1, 1] if one else [0, 1])


def check_cell(arithmetic, cell):
    if arithmetic == "decimal":
        check(isinstance(cell, float) and math.isfinite(cell), "decimal cell %r is no finite float" % (cell,))
        return
    check(isinstance(cell, list) and len(cell) == 2 and all(isinstance(v, int) for v in cell),
          "rational cell %r is no pair of integers" % (cell,))
    numerator, denominator = cell
    check(denominator > 0 and math.gcd(numerator, denominator) == 1, "fraction %r not reduced" % (cell,))


def check_line(line, step, previous):
    value = json.loads(line)
    check(json.dumps(value, separators=(",", ":")) == line, "not written back byte for byte")
    check(list(value) == (KEYS if step == 0 else STEP_KEYS), "keys %r" % list(value))
    check(value["format"] == "kvadrix5-record" and value["version"] == 1, "format or version")
    check(value["step"] == step, "step %r, expected %d" % (value["step"], step))
    arithmetic = value["arithmetic"]
    check(arithmetic in ("decimal", "rational"), "arithmetic %r" % arithmetic)
    rows, columns = value["rows"], value["columns"]
    check(0 <= rows <= 30 and 0 <= columns <= 30, "counts %d x %d" % (rows, columns))
    check(len(value["rowLabels"]) == rows and len(value["columnLabels"]) == columns, "label counts")
    check(len(value["cells"]) == rows and all(len(row) == columns for row in value["cells"]), "cell counts")
    for label in value["rowLabels"] + value["columnLabels"]:
        check(label[0] in "eA" and label[1:].isdigit() and 1 <= int(label[1:]) <= 30, "label %r" % label)
    for row in value["cells"]:
        for cell in row:
            check_cell(arithmetic, cell)
    if step == 0:
        check(value["rowLabels"] == ["e%d" % i for i in range(1, rows + 1)], "entered row labels")
        check(value["columnLabels"] == ["A%d" % j for j in range(1, columns + 1)], "entered column labels")
        return value
    check(arithmetic == previous["arithmetic"] and rows == previous["rows"] and columns == previous["columns"],
          "a step changed the arithmetic or the counts")
    check(value["columnLabels"] == previous["columnLabels"], "a step changed the column labels")
    pivot = value["pivot"]
    check(list(pivot) == PIVOT_KEYS, "pivot keys %r" % list(pivot))
    r, c = pivot["row"], pivot["column"]
    check(1 <= r <= rows and 1 <= c <= columns, "pivot (%d, %d) outside" % (r, c))
    check(pivot["rowLabel"] == previous["rowLabels"][r - 1], "pivot row label is not the one before")
    check(pivot["columnLabel"] == previous["columnLabels"][c - 1], "pivot column label")
    expected_labels = list(previous["rowLabels"])
    expected_labels[r - 1] = pivot["columnLabel"]
    check(value["rowLabels"] == expected_labels, "row labels after the step")
    for i in range(rows):
        check(unit_cell(arithmetic, value["cells"][i][c - 1], i == r - 1), "pivot column is no unit column")
    return value


def check_record(record):
    check(record == b"" or record.endswith(b"}\n"), "record does not end with a whole line")
    previous = None
    for step, line in enumerate(record.decode("utf-8").splitlines()):
        try:
            previous = check_line(line, step, previous)
        except Failed as failure:
            raise Failed("line %d: %s: %s" % (step + 1, failure, line[:200]))
        except ValueError as error:
            raise Failed("line %d: %s" % (step + 1, error))
    return record.count(b"\n")


def session_runs(sessions):
    """Every session as (name, files, arguments, input): its data files by
    name, its arguments, its standard input."""
    runs = []
    for name in sorted(os.listdir(sessions)):
        session = os.path.join(sessions, name)
        files = {}
        if os.path.isdir(os.path.join(session, "files")):
            for entry in os.listdir(os.path.join(session, "files")):
                with open(os.path.join(session, "files", entry), "rb") as handle:
                    files[entry] = handle.read()
        arguments = []
        if os.path.exists(os.path.join(session, "args")):
            with open(os.path.join(session, "args")) as handle:
                arguments = handle.read().splitlines()
        with open(os.path.join(session, "input"), "rb") as handle:
            runs.append((name, files, arguments, handle.read()))
    return runs


def own_runs():
    return [(name, {"d.txt": data.encode()} if data else {}, [], answers.encode())
            for name, data, answers in OWN_RUNS]


def recorded(program, files, arguments, answers):
    """The record of one run in a scratch directory of its own."""
    with tempfile.TemporaryDirectory() as directory:
        for name, data in files.items():
            with open(os.path.join(directory, name), "wb") as handle:
                handle.write(data)
        subprocess.run([program] + arguments + ["--record", "r.jsonl"], cwd=directory, input=answers,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        with open(os.path.join(directory, "r.jsonl"), "rb") as handle:
            return handle.read()


def main():
    program, sessions = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = 0
    for name, files, arguments, answers in session_runs(sessions) + own_runs():
        try:
            lines = check_record(recorded(program, files, arguments, answers))
            print("ok   %-32s %d lines" % (name, lines))
        except Failed as failure:
            failures += 1
            print("FAIL %-32s %s" % (name, failure))
    if failures:
        sys.exit("%d record(s) failed" % failures)


if __name__ == "__main__":
    main()
