#!/usr/bin/env python3
"""kvadrix5-assist against a reference written here with Python's fractions.

    assist_test.py KVADRIX5 KVADRIX5_ASSIST

Every run is made by kvadrix5 itself (an answer file, --record) in a
scratch directory; the reference carries out the same pivots on the entered
tableau in exact fractions and works out, from the documented rules, the
admissible pivots, the rule's pick, the ratio test and its flags, and the
read-off (rank, inverse, determinant, solution). The assistant's --json is
read with the json module and compared with it; a decimal run's values
within a relative 1e-9 of the exact ones.
"""
import json
import random
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction
from pathlib import Path

KVADRIX5 = ASSIST = None
SCRATCH = None
TOP_KEYS = ["format", "version", "step", "arithmetic", "admissible", "suggested", "rank", "inverse",
            "determinant", "system", "lp"]
LP_KEYS = ["entering", "ratios", "leaving", "status", "degenerate", "tie", "cycling", "solution", "objective"]


# --- runs made by the program --------------------------------------------

def make_run(cells, pivots, rational=True):
    """The record of a run of kvadrix5: the tableau entered at the keyboard
    prompts, then each pivot (at least one). Returns the record's path."""
    rows, columns = len(cells), len(cells[0])
    answers = ["n", "n", "n", str(rows), str(columns), "r" if rational else "t"]
    for row in cells:
        for value in row:
            value = Fraction(value)
            if rational:
                answers.append(f"{value.numerator} {value.denominator}")
            else:
                # A decimal run is entered exactly: binary fractions only.
                assert value.denominator & (value.denominator - 1) == 0, value
                answers.append(repr(float(value)))
    answers.append("e")
    for k, (row, column) in enumerate(pivots):
        answers += [str(row), str(column), "n" if k == len(pivots) - 1 else "y"]
    make_run.count += 1
    record = SCRATCH / f"run{make_run.count}.jsonl"
    done = subprocess.run([KVADRIX5, "--record", str(record)], input="\n".join(answers) + "\n",
                          capture_output=True, text=True, encoding="cp852", cwd=SCRATCH)
    assert done.returncode == 0, done.stderr
    return record


make_run.count = 0


def assist(record, step=None, *options, status=0):
    arguments = [ASSIST, *options, "--json", str(record)] + ([] if step is None else [str(step)])
    done = subprocess.run(arguments, capture_output=True, text=True, encoding="utf-8")
    assert done.returncode == status, (arguments, done.returncode, done.stdout, done.stderr)
    report = json.loads(done.stdout)
    assert list(report) == TOP_KEYS, list(report)
    if report["lp"] is not None:
        assert list(report["lp"]) == LP_KEYS, list(report["lp"])
    return report


def refused(arguments):
    done = subprocess.run([ASSIST, *arguments], capture_output=True, text=True, encoding="utf-8")
    return done.returncode, done.stdout, done.stderr


# --- the reference ---------------------------------------------------------

class Tableau:
    """A tableau in exact fractions with the dialog's labels: rows e1.., the
    columns A1..; a pivot divides its row and clears its column, and the row
    takes the column's label."""

    def __init__(self, cells):
        self.cells = [[Fraction(x) for x in row] for row in cells]
        self.rows = [f"e{i + 1}" for i in range(len(cells))]
        self.columns = [f"A{j + 1}" for j in range(len(cells[0]))]

    def copy(self):
        other = Tableau(self.cells)
        other.rows = list(self.rows)
        return other

    def pivot(self, row, column):  # from 1
        r, c = row - 1, column - 1
        p = self.cells[r][c]
        assert p != 0
        self.cells[r] = [x / p for x in self.cells[r]]
        for i, other in enumerate(self.cells):
            if i != r and other[c] != 0:
                f = other[c]
                self.cells[i] = [a - f * b for a, b in zip(other, self.cells[r])]
        self.rows[r] = self.columns[c]
        return p


def value_of(cell, arithmetic):
    return Fraction(*cell) if arithmetic == "rational" else cell


def close(program, exact, arithmetic):
    if arithmetic == "rational":
        return Fraction(*program) == exact
    return abs(program - float(exact)) <= 1e-9 * max(1.0, abs(float(exact)))


def reference_exchange(entered, tableau, pivot_columns, rule="first"):
    """Admissible pivots in the rows labelled e, and the rule's pick."""
    admissible = [(i + 1, j + 1) for i, label in enumerate(tableau.rows) if label.startswith("e")
                  for j in range(pivot_columns) if tableau.cells[i][j] != 0]
    if not admissible:
        return admissible, None
    if rule == "first":
        return admissible, admissible[0]
    column = min(j for _, j in admissible)
    best = None
    for i, j in admissible:
        if j == column and (best is None or abs(tableau.cells[i - 1][j - 1]) > abs(tableau.cells[best[0] - 1][j - 1])):
            best = (i, j)
    return admissible, best


def exact_det(matrix):
    m = [[Fraction(x) for x in row] for row in matrix]
    n, det = len(m), Fraction(1)
    for c in range(n):
        p = next((r for r in range(c, n) if m[r][c] != 0), None)
        if p is None:
            return Fraction(0)
        if p != c:
            m[c], m[p] = m[p], m[c]
            det = -det
        det *= m[c][c]
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            m[r] = [a - f * b for a, b in zip(m[r], m[c])]
    return det


def exact_rank(matrix):
    m = [[Fraction(x) for x in row] for row in matrix]
    rank, columns = 0, len(m[0])
    for c in range(columns):
        p = next((r for r in range(rank, len(m)) if m[r][c] != 0), None)
        if p is None:
            continue
        m[rank], m[p] = m[p], m[rank]
        for r in range(len(m)):
            if r != rank and m[r][c] != 0:
                f = m[r][c] / m[rank][c]
                m[r] = [a - f * b for a, b in zip(m[r], m[rank])]
        rank += 1
    return rank


def exact_inverse(matrix):
    n = len(matrix)
    t = Tableau([list(row) + [int(i == j) for j in range(n)] for i, row in enumerate(matrix)])
    for c in range(n):
        r = next(r for r in range(n) if t.rows[r].startswith("e") and t.cells[r][c] != 0)
        t.pivot(r + 1, c + 1)
    order = {label: i for i, label in enumerate(t.rows)}
    return [t.cells[order[f"A{k + 1}"]][n:] for k in range(n)]


class LP:
    """The documented simplex rules on a tableau whose objective row holds
    z - c.x (its right-hand side z); maximizing unless told."""

    def __init__(self, tableau, entered, objective, rhs, rule, maximize=True):
        self.t, self.o, self.c, self.rule, self.maximize = tableau, objective - 1, rhs - 1, rule, maximize
        n = len(entered[0])
        # e_i stands for the entered unit column of row i, where there is one.
        self.alias = {}
        for i in range(len(entered)):
            for j in range(n):
                if j != self.c and all(Fraction(entered[k][j]) == (1 if k == i else 0) for k in range(len(entered))):
                    self.alias[f"e{i + 1}"] = f"A{j + 1}"
                    break
        self.index = {f"A{j + 1}": j + 1 for j in range(n)}
        for i in range(len(entered)):
            self.index.setdefault(self.alias.get(f"e{i + 1}", f"e{i + 1}"), n + i + 1)

    def var(self, label):
        return self.alias.get(label, label)

    def basis(self, rows):
        return frozenset(self.var(label) for i, label in enumerate(rows) if i != self.o)

    def step(self):
        cells, o, c = self.t.cells, self.o, self.c
        constraints = [i for i in range(len(cells)) if i != o]
        out = {"entering": None, "ratios": [], "leaving": None, "degenerate": False, "tie": False}
        negative = [i for i in constraints if cells[i][c] < 0]
        if negative:
            out["status"] = "infeasible"
            if self.rule == "dantzig":
                r = min(negative, key=lambda i: (cells[i][c], i))
            elif self.rule == "bland":
                r = min(negative, key=lambda i: self.index[self.var(self.t.rows[i])])
            else:
                r = negative[0]
            out["leaving"] = r + 1
            candidates = [j for j in range(len(cells[0])) if j != c and cells[r][j] < 0]
            if candidates:
                ratios = {j: abs(cells[o][j] / cells[r][j]) for j in candidates}
                least = min(ratios.values())
                tied = [j for j in candidates if ratios[j] == least]
                out["entering"], out["tie"] = tied[0] + 1, len(tied) > 1
            return out
        better = (lambda x: x < 0) if self.maximize else (lambda x: x > 0)
        improving = [j for j in range(len(cells[0])) if j != c and better(cells[o][j])]
        if not improving:
            out["status"] = "optimal"
            return out
        if self.rule == "dantzig":
            j = min(improving, key=lambda k: (-abs(cells[o][k]), k))
        else:
            j = improving[0]
        out["entering"] = j + 1
        rows = [i for i in constraints if cells[i][j] > 0]
        out["ratios"] = [(i + 1, cells[i][c] / cells[i][j]) for i in rows]
        if not rows:
            out["status"] = "unbounded"
            return out
        least = min(r for _, r in out["ratios"])
        tied = [i - 1 for i, r in out["ratios"] if r == least]
        if self.rule == "bland":
            r = min(tied, key=lambda i: self.index[self.var(self.t.rows[i])])
        else:
            r = tied[0]
        out.update(status="continue", leaving=r + 1, degenerate=least == 0, tie=len(tied) > 1)
        return out

    def solution(self):
        cells, c = self.t.cells, self.c
        values = {}
        for j, label in enumerate(self.t.columns):
            if j == c:
                continue
            values[label] = next((cells[i][c] for i, row in enumerate(self.t.rows)
                                  if i != self.o and self.var(row) == label), Fraction(0))
        for i, row in enumerate(self.t.rows):
            if i != self.o and row.startswith("e") and self.var(row) == row:
                values[row] = cells[i][c]
        return values


# --- the tests -------------------------------------------------------------

class BasisExchange(unittest.TestCase):

    def walk(self, matrix, arithmetic, pivot_columns, rule="first", extra=(), columns_of_record=None):
        """Pivots by the reference's rule until no e-row has an admissible
        cell, checking the assistant at every step; returns the last report
        and the reference tableau."""
        tableau, pivots, expected = Tableau(matrix), [], []
        while True:
            admissible, pick = reference_exchange(matrix, tableau, pivot_columns, rule)
            expected.append((admissible, pick))
            if pick is None:
                break
            pivots.append(pick)
            tableau.pivot(*pick)
        if not pivots:  # a run has a step: one that is undone makes nothing new
            return None, tableau
        record = make_run(matrix, pivots, arithmetic == "rational")
        for step, (admissible, pick) in enumerate(expected):
            report = assist(record, step, "--rule", rule, *extra)
            self.assertEqual([(a["row"], a["column"]) for a in report["admissible"]], admissible, step)
            self.assertEqual(None if report["suggested"] is None else
                             (report["suggested"]["row"], report["suggested"]["column"]), pick, step)
            self.assertEqual(report["rank"] is None, pick is not None, step)
        return report, tableau

    def test_inverse_and_determinant_of_random_integer_matrices(self):
        rng = random.Random(34)
        for arithmetic in ("rational", "decimal"):
            for case in range(10):
                n = rng.randint(2, 4)
                matrix = [[rng.randint(-5, 5) for _ in range(n)] for _ in range(n)]
                if case % 3 == 2:  # singular: a row a combination of two others
                    a, b = rng.randint(-2, 2), rng.randint(-2, 2) if n > 2 else 0
                    matrix[-1] = [a * x + b * y for x, y in zip(matrix[0], matrix[1])]
                augmented = [row + [int(i == j) for j in range(n)] for i, row in enumerate(matrix)]
                rule = "first" if case % 2 == 0 else "largest"
                with self.subTest(arithmetic=arithmetic, matrix=matrix, rule=rule):
                    report, _ = self.walk(augmented, arithmetic, n, rule)
                    if report is None:
                        continue
                    det, rank = exact_det(matrix), exact_rank(matrix)
                    self.assertEqual(report["rank"], rank)
                    if det == 0:
                        self.assertIsNone(report["inverse"])
                        self.assertEqual(value_of(report["determinant"], arithmetic), 0)
                    else:
                        self.assertTrue(close(report["determinant"], det, arithmetic), (report["determinant"], det))
                        inverse = exact_inverse(matrix)
                        for k in range(n):
                            for j in range(n):
                                self.assertTrue(close(report["inverse"][k][j], inverse[k][j], arithmetic))

    def test_determinant_of_a_square_tableau_with_row_swaps(self):
        # Pivots off the diagonal leave the labels permuted: (1, 2), (2, 1)
        # is an odd permutation, det (1 2; 3 4) = -2 = 2 * (-1) * (-1).
        matrix = [[1, 2], [3, 4]]
        record = make_run(matrix, [(1, 2), (2, 1)])
        report = assist(record)
        self.assertEqual(Fraction(*report["determinant"]), exact_det(matrix))
        self.assertIsNone(report["inverse"])  # not [A | I]

    def test_solution_sets_of_random_systems(self):
        rng = random.Random(3434)
        kinds = set()
        for arithmetic in ("rational", "decimal"):
            for case in range(12):
                n, k = rng.randint(2, 4), rng.randint(2, 4)
                a = [[rng.randint(-4, 4) for _ in range(k)] for _ in range(n)]
                if case % 3 != 0:  # a dependent row makes families and contradictions
                    a[-1] = [x + (y if n > 2 else x) for x, y in zip(a[0], a[1])]
                x = [rng.randint(-3, 3) for _ in range(k)]
                b = [sum(p * q for p, q in zip(row, x)) for row in a]
                if case % 3 == 2:
                    b[-1] += 1  # inconsistent with the rows it is made of
                matrix = [row + [bi] for row, bi in zip(a, b)]
                with self.subTest(arithmetic=arithmetic, matrix=matrix):
                    report, tableau = self.walk(matrix, arithmetic, k, extra=("--system",))
                    if report is None:
                        continue
                    system = report["system"]
                    rank_a, rank_ab = exact_rank(a), exact_rank(matrix)
                    kind = "none" if rank_ab > rank_a else ("unique" if rank_a == k else "family")
                    kinds.add(kind)
                    self.assertEqual(system["kind"], kind)
                    if kind == "none":
                        continue
                    self.assertEqual(len(system["free"]), k - rank_a)
                    values = {label: Fraction(value_of(v, arithmetic)) for label, v in system["solution"].items()}
                    self.assertEqual(list(values), [f"A{j + 1}" for j in range(k)])
                    for label in system["free"]:
                        self.assertEqual(values[label], 0)
                    # The particular solution solves the system.
                    for row, bi in zip(a, b):
                        got = sum(Fraction(c) * values[f"A{j + 1}"] for j, c in enumerate(row))
                        self.assertTrue(abs(got - bi) <= Fraction(1, 10 ** 8), (got, bi))
        self.assertEqual(kinds, {"none", "unique", "family"})

    def test_zero_tolerance_of_decimal_cells(self):
        # After the pivot (1, 1) the cell (2, 2) is 0 - 2^-20 * 1 / 2^20 =
        # -2^-40, within 1e-10 of zero: no admissible cell is left, the rank
        # is 1 and the text says which comparison the tolerance decided.
        record = make_run([[2 ** 20, 1], [Fraction(1, 2 ** 20), 0]], [(1, 1)], rational=False)
        decimal = assist(record)
        self.assertEqual((decimal["admissible"], decimal["rank"], decimal["determinant"]), ([], 1, 0.0))
        text = subprocess.run([ASSIST, str(record)], capture_output=True, text=True).stdout
        self.assertIn("Within the tolerance 1e-10 (not certain):\n  cell (2, 2) e2/A2 is taken as zero\n", text)


# Slack columns stand beside the variables and the right-hand side is last,
# the objective row z - c.x last unless a case says otherwise.
BEALE = [[Fraction(1, 2), Fraction(-11, 2), Fraction(-5, 2), 9, 1, 0, 0, 0],
         [Fraction(1, 2), Fraction(-3, 2), Fraction(-1, 2), 1, 0, 1, 0, 0],
         [1, 0, 0, 0, 0, 0, 1, 1],
         [-10, 57, 9, 24, 0, 0, 0, 0]]
TEXTBOOK = {
    # max 3x1 + 5x2: x1 <= 4, 2x2 <= 12, 3x1 + 2x2 <= 18; optimum (2, 6), 36.
    "plain": ([[1, 0, 1, 0, 0, 4], [0, 2, 0, 1, 0, 12], [3, 2, 0, 0, 1, 18], [-3, -5, 0, 0, 0, 0]], ()),
    # max x1: x1 + x2 <= 2, x1 - x2 <= 2: the ratios tie at 2.
    "tie": ([[1, 1, 1, 0, 2], [1, -1, 0, 1, 2], [-1, 0, 0, 0, 0]], ()),
    # max x1 + x2: x1 - x2 <= 1: x2 then has no positive entry.
    "unbounded": ([[1, -1, 1, 1], [-1, -1, 0, 0]], ()),
    # max -x1 - x2: x1 + 2x2 >= 4 written -x1 - 2x2 <= -4: the dual step.
    "infeasible": ([[-1, -2, 1, -4], [1, 1, 0, 0]], ()),
    # max x1 + x2 with x1 + x2 <= -1, x1, x2 >= 0: no negative cell to enter.
    "no feasible": ([[1, 1, 1, -1], [-1, -1, 0, 0]], ()),
    "beale": (BEALE, ()),
    # The plain LP laid out the other way: objective first, right-hand side
    # first, minimizing -z (its row holds -(z - c.x) = the plain row negated).
    "first/first minimize": ([[0, 3, 5, 0, 0, 0], [4, 1, 0, 1, 0, 0], [12, 0, 2, 0, 1, 0], [18, 3, 2, 0, 0, 1]],
                             ("--objective", "first", "--rhs", "first", "--minimize")),
}


class LinearProgramming(unittest.TestCase):

    def walk(self, cells, options, rule, rational=True, limit=8):
        """The reference's pivots under the rule, at most `limit` of them, and
        every tableau of the run against the assistant. Returns the reports."""
        objective = 1 if "first" in options[:2] else len(cells)
        rhs = 1 if options[2:4] == ("--rhs", "first") else len(cells[0])
        maximize = "--minimize" not in options
        tableau, pivots, expected = Tableau(cells), [], []
        for _ in range(limit + 1):
            lp = LP(tableau, cells, objective, rhs, rule, maximize)
            step = lp.step()
            expected.append((step, lp.solution(), tableau.cells[objective - 1][rhs - 1], lp.basis(tableau.rows)))
            if step["entering"] is None or step["leaving"] is None or len(pivots) == limit:
                break
            pivots.append((step["leaving"], step["entering"]))
            tableau.pivot(step["leaving"], step["entering"])
        record = make_run(cells, pivots or [(1, 1)], rational)
        reports = []
        for k, (step, solution, objective_value, basis) in enumerate(expected):
            report = assist(record, k, "--lp", "--rule", rule, *options)
            lp = report["lp"]
            where = (rule, k)
            for key in ("entering", "leaving", "status", "degenerate", "tie"):
                self.assertEqual(lp[key], step[key], (key,) + where)
            self.assertEqual([r["row"] for r in lp["ratios"]], [i for i, _ in step["ratios"]], where)
            arithmetic = report["arithmetic"]
            for got, (_, ratio) in zip(lp["ratios"], step["ratios"]):
                self.assertTrue(close(got["ratio"], ratio, arithmetic), where)
            self.assertEqual(list(lp["solution"]), list(solution), where)
            for label, value in solution.items():
                self.assertTrue(close(lp["solution"][label], value, arithmetic), (label,) + where)
            self.assertTrue(close(lp["objective"], objective_value, arithmetic), where)
            earlier = [e[3] for e in expected[:k]]
            self.assertEqual(lp["cycling"], basis in earlier, where)
            pick = None if step["entering"] is None or step["leaving"] is None else \
                {"row": step["leaving"], "column": step["entering"]}
            self.assertEqual(report["suggested"], pick, where)
            self.assertEqual(report["admissible"], [pick] if pick else [], where)
            reports.append(report)
        return reports

    def test_textbook_lps_under_every_rule(self):
        for name, (cells, options) in TEXTBOOK.items():
            for rule in ("dantzig", "bland", "first"):
                for rational in (True, False):
                    with self.subTest(name=name, rule=rule, rational=rational):
                        self.walk(cells, options, rule, rational)

    def test_known_outcomes(self):
        """What the textbooks say of each case, apart from the reference."""
        last = {name: self.walk(cells, options, "dantzig")[-1]["lp"] for name, (cells, options) in TEXTBOOK.items()}
        self.assertEqual(last["plain"]["status"], "optimal")
        self.assertEqual({k: Fraction(*v) for k, v in last["plain"]["solution"].items()},
                         {"A1": 2, "A2": 6, "A3": 2, "A4": 0, "A5": 0})
        self.assertEqual(Fraction(*last["plain"]["objective"]), 36)
        self.assertEqual(Fraction(*last["first/first minimize"]["objective"]), -36)
        self.assertEqual(last["unbounded"]["status"], "unbounded")
        self.assertEqual(last["no feasible"]["status"], "infeasible")
        self.assertIsNone(last["no feasible"]["entering"])
        first = self.walk(*TEXTBOOK["tie"], "dantzig", limit=0)[0]["lp"]
        self.assertTrue(first["tie"] and not first["degenerate"])
        infeasible = self.walk(*TEXTBOOK["infeasible"], "dantzig", limit=0)[0]
        self.assertEqual((infeasible["lp"]["status"], infeasible["suggested"]), ("infeasible", {"row": 1, "column": 2}))

    def test_beale_cycles_under_dantzig_and_not_under_bland(self):
        dantzig = self.walk(BEALE, (), "dantzig", limit=6)
        self.assertEqual([r["lp"]["cycling"] for r in dantzig], [False] * 6 + [True])
        self.assertTrue(dantzig[0]["lp"]["degenerate"] and dantzig[0]["lp"]["tie"])
        text = subprocess.run([ASSIST, "--lp", make_run(BEALE, [(r["suggested"]["row"], r["suggested"]["column"])
                                                                  for r in dantzig[:6]])],
                              capture_output=True, text=True).stdout
        self.assertIn("The basis repeats the basis after step 0; with --rule bland no basis repeats\n", text)
        bland = self.walk(BEALE, (), "bland", limit=12)
        self.assertEqual(bland[-1]["lp"]["status"], "optimal")
        self.assertFalse(any(r["lp"]["cycling"] for r in bland))
        self.assertEqual(Fraction(*bland[-1]["lp"]["objective"]), 1)  # Beale's optimum: x1 = 1, x3 = 1

    def test_random_lps(self):
        rng = random.Random(4343)
        for case in range(16):
            m, n = rng.randint(2, 4), rng.randint(2, 4)
            a = [[rng.randint(-3, 6) for _ in range(n)] for _ in range(m)]
            b = [rng.randint(0, 8) for _ in range(m)]
            c = [rng.randint(-2, 6) for _ in range(n)]
            cells = [a[i] + [int(i == k) for k in range(m)] + [b[i]] for i in range(m)]
            cells.append([-x for x in c] + [0] * m + [0])
            rule = ("dantzig", "bland", "first")[case % 3]
            with self.subTest(cells=cells, rule=rule):
                self.walk(cells, (), rule, rational=case % 2 == 0)

    def test_decimal_ratios_within_the_tolerance_tie_and_say_so(self):
        # Ratios 1 and 1 + 2^-40: equal within 1e-10, so a tie, named in the text.
        near = 1 + Fraction(1, 2 ** 40)
        record = make_run([[1, 1, 0, 1], [1, 0, 1, float(near)], [-1, 0, 0, 0]], [(1, 1)], rational=False)
        report = assist(record, 0, "--lp")
        self.assertTrue(report["lp"]["tie"])
        text = subprocess.run([ASSIST, "--lp", str(record), "0"], capture_output=True, text=True).stdout
        self.assertIn("Within the tolerance 1e-10 (not certain):\n  the ratios of row 2 and the minimum are taken as equal\n",
                      text)


class BadInput(unittest.TestCase):

    def test_refusals(self):
        one_row = make_run([[1, 2, 3]], [(1, 1)])
        one_column = make_run([[1], [2]], [(1, 1)])
        square = make_run([[1, 2], [3, 4]], [(1, 1)])
        beale = make_run(BEALE, [(1, 1)])
        cases = [
            (["--lp", one_row], "an LP needs an objective row and a constraint: the tableau has one row"),
            (["--lp", one_column], "an LP needs a right-hand side and a variable: the tableau has one column"),
            (["--system", one_column], "a system needs a column of b and one of coefficients"),
            (["--lp", "--objective", "5", beale], "objective row 5 is beyond the tableau's 4 rows"),
            (["--lp", "--rhs", "9", beale], "right-hand-side column 9 is beyond the tableau's 8 columns"),
            (["--lp", "--objective", "first", beale, "1"], "the objective row 1 is labelled A1 after step 1"),
            (["--lp", "--rhs", "first", beale, "1"], "the right-hand-side column 1 (A1) labels a row after step 1"),
            ([square, "2"], "step 2 is beyond the run's 1 step(s)"),
            (["--rule", "largest", "--lp", square], "with --lp, --rule takes dantzig, bland or first, not 'largest'"),
            (["--rule", "bland", square], "--rule takes first or largest (dantzig and bland with --lp), not 'bland'"),
            (["--minimize", square], "--objective, --rhs, --maximize and --minimize need --lp"),
            (["--lp", "--system", square], "--system and --lp are two views: name one"),
            (["--objective", "middle", "--lp", square], "--objective takes first, last or a row number, not 'middle'"),
            (["--rule"], "option '--rule' needs a value"),
            ([square, "x"], "STEP is a step number"),
            (["--frobnicate", square], "unknown option '--frobnicate'"),
            ([], "RUN is needed"),
            ([str(SCRATCH / "missing.jsonl")], "missing.jsonl"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                status, stdout, stderr = refused([str(a) for a in arguments])
                self.assertEqual(status, 2)
                self.assertEqual(stdout, "")
                self.assertTrue(stderr.startswith("kvadrix5-assist: "), stderr)
                self.assertIn(message, stderr)

    def test_help_and_version(self):
        status, stdout, _ = refused(["--help"])
        self.assertEqual(status, 0)
        self.assertTrue(stdout.startswith("Usage: kvadrix5-assist [options] RUN [STEP]\n"))
        version = subprocess.run([KVADRIX5, "--version"], capture_output=True, text=True).stdout.split()[1]
        self.assertEqual(refused(["--version"])[1], f"kvadrix5-assist {version}\n")


def main():
    global KVADRIX5, ASSIST, SCRATCH
    KVADRIX5, ASSIST = str(Path(sys.argv[1]).resolve()), str(Path(sys.argv[2]).resolve())
    with tempfile.TemporaryDirectory(prefix="kvadrix5-assist-") as scratch:
        SCRATCH = Path(scratch)
        unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=1)


if __name__ == "__main__":
    main()
