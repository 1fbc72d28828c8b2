#!/usr/bin/env python3
"""Random integer matrices inverted through rational runs, checked against
Python's fractions.

  rational_inverse_test.py PROGRAM

For each size n from 9 to 30, a matrix A with entries -9..9 whose leading
principal minors are all non-zero stands at the left of the tableau
T = [A | B]: B is the identity while [A | I] fits the 30 columns (n up to
15), else 30 - n random columns with entries -9..9. PROGRAM runs on it in
rational arithmetic, from an answer file, with --record, pivoting down the
diagonal: (1, 1), (2, 2), ..., (n, n). The run must reach its closing
words, and the tableau after k steps must be P T, P = [[A11^-1, 0],
[-A21 A11^-1, I]] for the leading k x k block A11 of A (checked after the
half and the last step): so the last tableau of [A | I] is [I | A^-1].
The inverses are computed here by Gauss-Jordan elimination with fractions,
pivots chosen by size, not in the program's order. The integers of such
runs grow far beyond 64 bits; the script says how wide the widest got.
"""

import json
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

CLOSING = " K\x94sz\x94n\x94m a munk\xa0t! ".encode("latin-1")  # code page 852


def inverse(matrix):
    """A^-1 by Gauss-Jordan with the largest remaining entry as pivot."""
    n = len(matrix)
    work = [[Fraction(v) for v in row] + [Fraction(int(i == j)) for j in range(n)] for i, row in enumerate(matrix)]
    for column in range(n):
        pivot = max(range(column, n), key=lambda i: abs(work[i][column]))
        if work[pivot][column] == 0:
            return None
        work[column], work[pivot] = work[pivot], work[column]
        factor = work[column][column]
        work[column] = [v / factor for v in work[column]]
        for i in range(n):
            if i != column and work[i][column] != 0:
                scale = work[i][column]
                work[i] = [a - scale * b for a, b in zip(work[i], work[column])]
    return [row[n:] for row in work]


def leading_minors_non_zero(matrix):
    """Whether pivoting down the diagonal meets no zero: each leading
    principal minor is non-zero (by fraction-free elimination)."""
    n = len(matrix)
    work = [[Fraction(v) for v in row] for row in matrix]
    for k in range(n):
        if work[k][k] == 0:
            return False
        for i in range(k + 1, n):
            scale = work[i][k] / work[k][k]
            work[i] = [a - scale * b for a, b in zip(work[i], work[k])]
    return True


def after_steps(tableau, k):
    """P T for the leading k x k block of T's left part (see above)."""
    top = inverse([row[:k] for row in tableau[:k]])
    rows = [[sum(top[i][t] * tableau[t][j] for t in range(k)) for j in range(len(tableau[0]))] for i in range(k)]
    for i in range(k, len(tableau)):
        rows.append([tableau[i][j] - sum(tableau[i][t] * rows[t][j] for t in range(k))
                     for j in range(len(tableau[0]))])
    return rows


def run_one(program, tableau, n, scratch):
    with open(os.path.join(scratch, "d.txt"), "w", newline="\r\n") as data:
        data.write("%d\n%d\n" % (n, len(tableau[0])))
        for row in tableau:
            data.write(" ".join(str(v) for v in row) + "\n")
    answers = "n\nn\ni\nd.txt\nr\ne\n" + "".join("%d\n%d\n%s\n" % (k, k, "y" if k < n else "n")
                                                for k in range(1, n + 1))
    record = os.path.join(scratch, "run.jsonl")
    done = subprocess.run([program, "--record", record], input=answers.encode(), cwd=scratch,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if done.returncode != 0 or CLOSING not in done.stdout:
        return "exit status %d, %s" % (done.returncode, done.stderr.decode("latin-1")), 0
    with open(record, encoding="utf-8") as lines:
        tableaux = [json.loads(line) for line in lines]
    if len(tableaux) != n + 1:
        return "%d tableaux recorded, expected %d" % (len(tableaux), n + 1), 0
    widest = 0
    for k in (n // 2, n):
        recorded = tableaux[k]
        labels = ["A%d" % t for t in range(1, k + 1)] + ["e%d" % t for t in range(k + 1, n + 1)]
        if recorded["rowLabels"] != labels:
            return "after %d steps: row labels %r" % (k, recorded["rowLabels"]), 0
        want = after_steps(tableau, k)
        for i, row in enumerate(want):
            for j, expected in enumerate(row):
                numerator, denominator = recorded["cells"][i][j]
                if numerator != expected.numerator or denominator != expected.denominator:
                    return "after %d steps: cell (%d, %d) is %d/%d, expected %s" % (
                        k, i + 1, j + 1, numerator, denominator, expected), 0
    for recorded in tableaux:
        for row in recorded["cells"]:
            for numerator, denominator in row:
                widest = max(widest, abs(numerator).bit_length(), denominator.bit_length())
    return None, widest


def main():
    program = os.path.abspath(sys.argv[1])
    generator = random.Random(30)
    failures = []
    widest = 0
    for n in range(9, 31):
        while True:
            matrix = [[generator.randint(-9, 9) for _ in range(n)] for _ in range(n)]
            if leading_minors_non_zero(matrix):
                break
        if 2 * n <= 30:
            tableau = [row + [int(i == j) for j in range(n)] for i, row in enumerate(matrix)]
        else:
            tableau = [row + [generator.randint(-9, 9) for _ in range(30 - n)] for row in matrix]
        with tempfile.TemporaryDirectory() as scratch:
            failure, bits = run_one(program, tableau, n, scratch)
        widest = max(widest, bits)
        if failure:
            failures.append("%d x %d: %s" % (n, n, failure))
    for failure in failures:
        print("FAILED", failure)
    print("sizes 9 to 30: the widest integer of a run had %d bits" % widest)
    if widest <= 64:
        print("FAILED: no integer beyond 64 bits; the runs do not test what they should")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
