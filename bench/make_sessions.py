#!/usr/bin/env python3
"""Writes the batch sessions of the benchmark: a 30 x 30 tableau in a data
file and an answer file that runs the whole dialog through its pivot steps,
with the transcript on and the Values display.

  make_sessions.py OUTPUT_DIR [--steps N ...] [--size N]

For each arithmetic (decimal/, rational/) OUTPUT_DIR receives data.txt and,
for every step count N (default 1000 and 100), answers-N.txt. The sessions
are the same on every run (fixed seeds); the answers for fewer steps are the
first steps of the longer run. A run is started in that directory:

  cd OUTPUT_DIR/decimal && kvadrix5 < answers-1000.txt > screen.txt

and writes transcript-1000.txt there: each length its own transcript, so
that runs of different lengths never empty each other's file.

Every pivot is a cell that is not zero when the program reaches it: the
generator carries out the steps itself and picks only cells far from zero.

  Decimal: the values have two decimals and at most three digits. The steps
  are simulated in double arithmetic; the program works in extended
  precision, so its cells differ from the simulated ones in the last bits
  only. A pivot is taken in a column that is not in the basis, and only where
  its magnitude is at least 0.25 and at least half the largest of its column
  among the pivot rows (partial pivoting keeps the values of a few digits),
  so it is far from zero in both.

  Rational: the values are small integers, rounded to themselves as
  numerators. Every pivot is a cell equal to 1 or -1, so every value stays an
  integer (denominator 1), computed here exactly. Among the candidate cells
  the generator takes the one whose step leaves the smallest largest
  magnitude, which keeps the values far within 32 bits (a few hundred).

Pivots are taken in the first half of the rows only (15 of 30). A square
tableau whose every row has been pivoted holds nothing but unit columns, and
every later step would show only zeros and ones; with half the rows the
basis has half the columns and the others keep values of a few digits in
every row.

--size N makes the tableau N x N (default 30) and writes the Decimal session
alone where N is not 30: the benchmark measures the smaller tableaux' fixed
costs in Decimal arithmetic, and the Rational generator's cells of 1 or -1
run out in a small tableau.
"""

import argparse
import os
import random

SIZE = 30
PIVOT_ROWS = SIZE // 2
STEPS = (1000, 100)


def decimal_text(hundredths):
    """The exact two-decimal text of hundredths / 100, such as -9.07."""
    sign = "-" if hundredths < 0 else ""
    magnitude = abs(hundredths)
    return "%s%d.%02d" % (sign, magnitude // 100, magnitude % 100)


def decimal_session(steps):
    rng = random.Random(20261)
    texts = [[decimal_text(rng.randint(-999, 999)) for _ in range(SIZE)] for _ in range(SIZE)]
    a = [[float(t) for t in row] for row in texts]
    basis = [None] * SIZE  # the column that row r holds in the basis
    pivots = []
    for _ in range(steps):
        in_basis = set(b for b in basis if b is not None)
        while True:
            c = rng.choice([j for j in range(SIZE) if j not in in_basis])
            column = [abs(a[i][c]) for i in range(PIVOT_ROWS)]
            largest = max(column)
            if largest >= 0.25:
                break
        floor = max(0.5 * largest, 0.25)
        r = rng.choice([i for i in range(PIVOT_ROWS) if column[i] >= floor])
        pivots.append((r + 1, c + 1))
        basis[r] = c
        # The step in the program's order: product, quotient by the pivot,
        # difference; then the pivot row divided by the pivot.
        p = a[r][c]
        pivot_row = a[r]
        for i in range(SIZE):
            if i == r:
                continue
            row = a[i]
            f = row[c]
            for j in range(SIZE):
                if j != c:
                    row[j] = row[j] - f * pivot_row[j] / p
            row[c] = 0.0
        a[r] = [v / p for v in pivot_row]
        a[r][c] = 1.0
    largest = max(abs(v) for row in a for v in row)
    assert largest < 1e4, largest
    return texts, pivots


def pivoted(a, r, c):
    """The integer tableau after a pivot on a cell of 1 or -1. With p = +-1,
    a_ij - a_ic * a_rj / p = a_ij - a_ic * p * a_rj; a row whose factor is 0
    is the same list as before."""
    p = a[r][c]
    pivot_row = a[r]
    rows = []
    for i, row in enumerate(a):
        factor = row[c] * p
        if i == r:
            rows.append([v * p for v in pivot_row])
        elif factor == 0:
            rows.append(row)
        else:
            rows.append([x - factor * y for x, y in zip(row, pivot_row)])
    return rows


def rational_session(steps):
    rng = random.Random(20262)
    values = [-3, -2, -1, -1, 0, 1, 1, 2, 3]
    a = [[rng.choice(values) for _ in range(SIZE)] for _ in range(SIZE)]
    texts = [[str(v) for v in row] for row in a]
    pivots = []
    largest_seen = 0
    for _ in range(steps):
        # Cells of 1 or -1 in a column that is not a unit column already:
        # a pivot there changes the tableau.
        candidates = [(i, j) for i in range(PIVOT_ROWS) for j in range(SIZE)
                      if abs(a[i][j]) == 1 and any(a[k][j] != 0 for k in range(SIZE) if k != i)]
        if not candidates:
            candidates = [(i, j) for i in range(PIVOT_ROWS) for j in range(SIZE) if abs(a[i][j]) == 1]
        assert candidates, "no cell of 1 or -1 left"
        rng.shuffle(candidates)
        best = None
        for r, c in candidates[:12]:
            b = pivoted(a, r, c)
            # The largest value of the rows that the eliminations changed.
            worst = max((abs(v) for i in range(SIZE) if i != r and b[i] is not a[i] for v in b[i]),
                        default=0)
            if best is None or worst < best[0]:
                best = (worst, r, c, b)
        _, r, c, a = best
        pivots.append((r + 1, c + 1))
        largest_seen = max(largest_seen, max(abs(v) for row in a for v in row))
    # Every value, and every product the step forms of them, far within 32 bits.
    assert largest_seen < 2 ** 15, largest_seen
    return texts, pivots


def data_file(texts):
    lines = ["%d" % len(texts), "%d" % len(texts[0])]
    lines += [" ".join(row) for row in texts]
    return "\n".join(lines) + "\n"


def answer_file(arithmetic, pivots, transcript="transcript.txt"):
    # printer no; transcript yes, its name, the comment; data from a file,
    # its name; the arithmetic; Values display.
    lines = ["n", "i", transcript, "benchmark session", "i", "data.txt", arithmetic, "e"]
    for k, (row, column) in enumerate(pivots):
        lines += [str(row), str(column), "y" if k + 1 < len(pivots) else "n"]
    return "\n".join(lines) + "\n"


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def main():
    global SIZE, PIVOT_ROWS
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", help="directory that receives decimal/ and rational/")
    parser.add_argument("--steps", type=int, nargs="+", default=list(STEPS))
    parser.add_argument("--size", type=int, default=SIZE, help="rows and columns (default 30)")
    args = parser.parse_args()
    SIZE = args.size
    PIVOT_ROWS = max(1, SIZE // 2)
    longest = max(args.steps)
    sessions = [("decimal", "t", decimal_session), ("rational", "r", rational_session)]
    for name, arithmetic, session in sessions if SIZE == 30 else sessions[:1]:
        directory = os.path.join(args.output, name)
        os.makedirs(directory, exist_ok=True)
        texts, pivots = session(longest)
        write(os.path.join(directory, "data.txt"), data_file(texts))
        for steps in args.steps:
            write(os.path.join(directory, "answers-%d.txt" % steps),
                  answer_file(arithmetic, pivots[:steps], "transcript-%d.txt" % steps))


if __name__ == "__main__":
    main()
