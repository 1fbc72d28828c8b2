/*
 * Finds, by repeated seeded tries, an entered tableau whose planned pivot steps all stay within
 * the requested bounds. A request is first checked for contradictions; each try then draws a plan
 * and a tableau, and on every other try overwrites the pivot cells with a block built to give
 * small pivots. The steps are carried out in exact fractions, each on the tableau the last one
 * left, and the first value out of bounds ends the try. One random generator runs through all
 * tries, so the order of the draws decides what a seed yields. The causes of failure are counted
 * and become the message when the tries run out.
 */
#include "exercise/plan.h"

#include <algorithm>
#include <numeric>

#include "exercise/random.h"
#include "run/unusable.h"

namespace kvadrix5 {

namespace {

using Wide = __int128;

// Euclid's algorithm on the magnitude of a; b is a positive denominator here. For a = 0 it returns
// b, which is what turns 0/6 into 0/1.
Wide gcdOf(Wide a, Wide b) {
  if (a < 0) a = -a;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// n/d reduced into `value` when it is within the bounds (d > 0).
bool reducedWithin(Wide n, Wide d, std::int64_t maxNumerator, std::int64_t maxDenominator, ExactValue& value) {
  const Wide g = gcdOf(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  // The bounds apply to the reduced fraction: 200/4 passes as 50 where 99 and denominator 1 are
  // the limits. They also make the narrowing to 64 bits lossless, since requestProblem holds both
  // limits to 10^6.
  if ((n < 0 ? -n : n) > maxNumerator || d > maxDenominator) return false;
  value = {static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)};
  return true;
}

bool isZero(const ExactValue& value) { return value.numerator == 0; }

// Which columns a kind pivots in: an inverse its left half, a system and an
// lp all but the right-hand side.
int pivotColumns(const ExerciseRequest& request) {
  switch (request.kind) {
    case ExerciseKind::Exchange: return request.columns;
    // The right half holds the identity, which is part of the exercise and takes no pivot.
    case ExerciseKind::Inverse: return request.columns / 2;
    case ExerciseKind::System:
    case ExerciseKind::Lp: return request.columns - 1;
  }
  return request.columns;
}

// A listed plan may name a row or column twice. The built block needs a separate one for each
// step, so generateExercise asks this before placing it.
bool distinctRowsAndColumns(const std::vector<PlannedPivot>& pivots) {
  for (std::size_t a = 0; a < pivots.size(); ++a) {
    for (std::size_t b = a + 1; b < pivots.size(); ++b) {
      if (pivots[a].row == pivots[b].row || pivots[a].column == pivots[b].column) return false;
    }
  }
  return true;
}

std::string pivotText(PlannedPivot pivot) {
  return "(" + std::to_string(pivot.row) + ", " + std::to_string(pivot.column) + ")";
}

// `count` different numbers of 1..n, in a random order.
std::vector<int> drawDistinct(SplitMix64& random, int n, int count) {
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 1);
  // A shuffle stopped after `count` places: place k takes one of the numbers not yet used. With n
  // = 4, picks 2 and 3 turn 1 2 3 4 into 3 2 1 4, then 3 4 1 2, and 3, 4 remain. It needs count <=
  // n, which requestProblem ensures for this plan.
  for (int k = 0; k < count; ++k) {
    const auto pick = static_cast<std::size_t>(uniformIn(random, k, n - 1));
    std::swap(all[static_cast<std::size_t>(k)], all[pick]);
  }
  all.resize(static_cast<std::size_t>(count));
  return all;
}

std::vector<PlannedPivot> drawPlan(const ExerciseRequest& request, SplitMix64& random) {
  std::vector<PlannedPivot> plan;
  if (request.plan == PlanKind::Listed) return request.listed;
  if (request.plan == PlanKind::Diagonal) {
    for (int k = 1; k <= request.steps; ++k) plan.push_back({k, k});
    return plan;
  }
  // Rows are drawn before columns; exchanging the two lines would change the exercises that
  // existing seeds give.
  const std::vector<int> rows = drawDistinct(random, request.rows, request.steps);
  const std::vector<int> columns = drawDistinct(random, pivotColumns(request), request.steps);
  for (std::size_t k = 0; k < rows.size(); ++k) plan.push_back({rows[k], columns[k]});
  return plan;
}

ExactValue whole(std::int64_t value) { return {value, 1}; }

// Every cell drawn from the entries, with what the kind fixes: the
// identity of an inverse, an lp's non-negative right-hand side and zero
// objective value.
ExactTableau uniformTableau(const ExerciseRequest& request, SplitMix64& random) {
  ExactTableau tableau = emptyTableau(request.rows, request.columns);
  for (int i = 1; i <= request.rows; ++i) {
    for (int j = 1; j <= request.columns; ++j) {
      tableau.at(i, j) = whole(uniformIn(random, request.entryLow, request.entryHigh));
    }
  }
  if (request.kind == ExerciseKind::Inverse) {
    const int n = request.rows;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) tableau.at(i, n + j) = whole(i == j ? 1 : 0);
    }
  }
  if (request.kind == ExerciseKind::Lp) {
    // The entries' range cut to its non-negative part, never the wrong way round: -9..9 gives
    // 0..9, 2..9 stays, and -9..-3 gives 0..0.
    const std::int64_t high = std::max<std::int64_t>(request.entryHigh, 0);
    const std::int64_t low = std::clamp<std::int64_t>(request.entryLow, 0, high);
    for (int i = 1; i < request.rows; ++i) tableau.at(i, request.columns) = whole(uniformIn(random, low, high));
    tableau.at(request.rows, request.columns) = whole(0);
  }
  return tableau;
}

// Overwrites the cells where the planned pivots' rows and columns cross
// with M = L·U (L unit lower triangular, U upper triangular, in the plan's
// order, of small integers): the pivot of step k is U's k-th diagonal entry
// when it is taken. With that diagonal of ±1 every tableau of the steps is
// integer; where fractions are allowed it goes up to the denominator (at
// most 4), and the pivot rows' other entries make fractions. The entries
// off the diagonal are kept within ±2 so that M stays near the entries;
// the exact check decides.
// False when a cell of M falls outside the entries.
bool placeBuiltBlock(ExactTableau& tableau, const std::vector<PlannedPivot>& plan,
                          const ExerciseRequest& request, SplitMix64& random) {
  const std::size_t k = plan.size();
  // Both ends are clamped so that 0 always lies between them: entries -9..9 give -2..2, entries
  // 3..9 give 0..2.
  const std::int64_t low = std::min<std::int64_t>(std::max<std::int64_t>(request.entryLow, -2), 0);
  const std::int64_t high = std::max<std::int64_t>(std::min<std::int64_t>(request.entryHigh, 2), 0);
  std::vector<std::int64_t> lower(k * k, 0), upper(k * k, 0);
  for (std::size_t i = 0; i < k; ++i) {
    const std::int64_t size = uniformIn(random, 1, std::min<std::int64_t>(request.maxDenominator, 4));
    // The sign is negative only if -size is an allowed entry, and then by necessity when +size is
    // not, otherwise by a coin toss. Entries 0..9 never give a negative pivot, -9..-1 always do.
    const bool negative = request.entryLow <= -size && (request.entryHigh < size || uniformIn(random, 0, 1) == 0);
    for (std::size_t j = 0; j < k; ++j) {
      if (j < i) lower[i * k + j] = uniformIn(random, low, high);
      if (j > i) upper[i * k + j] = uniformIn(random, low, high);
    }
    lower[i * k + i] = 1;
    upper[i * k + i] = negative ? -size : size;
  }
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      std::int64_t sum = 0;
      // Beyond the smaller index one of the factors is zero. With L = (1 0; 2 1) and U = (1 -1; 0
      // 1), M is (1 -1; 2 -1); the first step turns its last cell into -1 - 2·(-1) = 1, U's second
      // diagonal entry.
      for (std::size_t m = 0; m <= std::min(i, j); ++m) sum += lower[i * k + m] * upper[m * k + j];
      // Cells already overwritten stay so; the caller drops the whole tableau on false.
      if (sum < request.entryLow || sum > request.entryHigh) return false;
      tableau.at(plan[i].row, plan[j].column) = whole(sum);
    }
  }
  return true;
}

// Why the tries failed, counted over all of them.
struct Rejections {
  std::vector<int> reached;     // per step: tries whose tableau got to it
  std::vector<int> zeroPivot;   // per step
  std::vector<int> outside;     // per step: a value beyond the bounds
  std::vector<int> simplexEnd;  // per step: optimal or unbounded before it
  // These two count whole tries, not steps: `entries` those dropped before the first step,
  // `repeated` those that passed every step but matched an earlier exercise.
  int entries = 0;
  int repeated = 0;
};

std::string failureMessage(const ExerciseRequest& request, const Rejections& rejections) {
  const std::string within = "no exercise within the bounds in " + std::to_string(request.tries) + " tries";
  // A listed plan can force this: after a pivot at (1, 1) the rest of column 1 is zero, so a next
  // pivot at (2, 1) fails whatever was entered. Plans drawn at random and an lp's pivots change
  // from try to try, so they prove nothing about one cell.
  for (std::size_t k = 0; k < rejections.zeroPivot.size(); ++k) {
    // A pivot that every try reaching it found zero is zero by the plan.
    if (rejections.reached[k] > 0 && rejections.zeroPivot[k] == rejections.reached[k] &&
        request.plan != PlanKind::Any && request.kind != ExerciseKind::Lp) {
      // An empty list here means the diagonal plan, whose pivot at step k + 1 is (k + 1, k + 1).
      return within + ": the pivot " + pivotText(request.listed.empty() ? PlannedPivot{int(k) + 1, int(k) + 1}
                                                                         : request.listed[k]) +
             " of step " + std::to_string(k + 1) + " is zero in every tableau that reached it";
    }
  }
  int worst = 0;
  std::string why = "";
  // Keeps the text with the highest count; on a tie the one considered first stays, so earlier
  // steps win over later ones.
  const auto consider = [&](int count, std::string text) {
    if (count > worst) {
      worst = count;
      why = std::move(text);
    }
  };
  for (std::size_t k = 0; k < rejections.outside.size(); ++k) {
    consider(rejections.outside[k], "a value after step " + std::to_string(k + 1) + " beyond the bounds");
    consider(rejections.zeroPivot[k], "a zero pivot at step " + std::to_string(k + 1));
    consider(rejections.simplexEnd[k], "the simplex method ending before step " + std::to_string(k + 1));
  }
  consider(rejections.entries, "an entered value beyond --entries");
  consider(rejections.repeated, "the same tableau as an earlier exercise");
  return within + " (most often: " + why + "); allow larger numbers or fewer steps";
}

}  // namespace

ExactTableau emptyTableau(int rows, int columns) {
  ExactTableau tableau;
  tableau.rowCount = rows;
  tableau.columnCount = columns;
  for (int i = 1; i <= rows; ++i) tableau.rowLabels.push_back("e" + std::to_string(i));
  for (int j = 1; j <= columns; ++j) tableau.columnLabels.push_back("A" + std::to_string(j));
  tableau.cells.assign(static_cast<std::size_t>(rows * columns), ExactValue{});
  return tableau;
}

// The pivot row is finished first, because the other rows subtract multiples of its new cells,
// while their factors come from the untouched `before`. Rows (2, 4) and (3, 5) with the pivot at
// (1, 1) give (1, 2), then 3 - 3·1 = 0 and 5 - 3·2 = -1.
bool pivotWithin(const ExactTableau& before, PlannedPivot pivot, std::int64_t maxNumerator,
                 std::int64_t maxDenominator, ExactTableau& after) {
  const ExactValue p = before.at(pivot.row, pivot.column);
  if (isZero(p)) return false;
  after = before;
  after.rowLabels[static_cast<std::size_t>(pivot.row - 1)] =
      before.columnLabels[static_cast<std::size_t>(pivot.column - 1)];
  for (int j = 1; j <= before.columnCount; ++j) {
    // a / p = (an · pd) / (ad · pn), the sign moved to the numerator.
    const ExactValue a = before.at(pivot.row, j);
    Wide n = Wide(a.numerator) * p.denominator;
    Wide d = Wide(a.denominator) * p.numerator;
    // A negative pivot makes d negative, and reducedWithin needs d > 0: 3 / -2 arrives as 3/-2 and
    // goes on as -3/2.
    if (d < 0) {
      n = -n;
      d = -d;
    }
    if (!reducedWithin(n, d, maxNumerator, maxDenominator, after.at(pivot.row, j))) return false;
  }
  for (int i = 1; i <= before.rowCount; ++i) {
    if (i == pivot.row) continue;
    const ExactValue factor = before.at(i, pivot.column);
    for (int j = 1; j <= before.columnCount; ++j) {
      // a - factor · (the new pivot row's cell)
      const ExactValue a = before.at(i, j);
      const ExactValue r = after.at(pivot.row, j);
      const Wide productN = Wide(factor.numerator) * r.numerator;
      const Wide productD = Wide(factor.denominator) * r.denominator;
      // For 1/2 - 3/4 · 2/3 the product is 6/12, n = 1·12 - 6·2 = 0 and d = 2·12 = 24, which
      // reduces to 0/1.
      const Wide n = Wide(a.numerator) * productD - productN * a.denominator;
      const Wide d = Wide(a.denominator) * productD;
      if (!reducedWithin(n, d, maxNumerator, maxDenominator, after.at(i, j))) return false;
    }
  }
  return true;
}

bool simplexPivot(const ExactTableau& tableau, PlannedPivot& pivot) {
  const int objective = tableau.rowCount;
  const int rhs = tableau.columnCount;
  // Rows and columns count from 1, so 0 stands for none found yet, here and for `row` below.
  int column = 0;
  for (int j = 1; j < rhs; ++j) {
    const ExactValue c = tableau.at(objective, j);
    if (c.numerator >= 0) continue;
    if (column == 0) {
      column = j;
      continue;
    }
    const ExactValue best = tableau.at(objective, column);
    // Compares the fractions by cross-multiplying, which keeps the order because denominators are
    // positive: -2/3 replaces -1/2 since -2·2 = -4 is below -1·3 = -3. The strict sign keeps the
    // leftmost column on a tie.
    if (Wide(c.numerator) * best.denominator < Wide(best.numerator) * c.denominator) column = j;
  }
  if (column == 0) return false;
  int row = 0;
  for (int i = 1; i < objective; ++i) {
    const ExactValue a = tableau.at(i, column);
    if (a.numerator <= 0) continue;
    if (row == 0) {
      row = i;
      continue;
    }
    // b_i / a_i < b_row / a_row, all denominators positive, a's positive
    const ExactValue b = tableau.at(i, rhs);
    const ExactValue bestA = tableau.at(row, column);
    const ExactValue bestB = tableau.at(row, rhs);
    // Each side has four factors of up to 10^6, so it can reach 10^24 and needs the 128 bits. For
    // b = 6, a = 3 against the best row's 5 and 2, left is 6·2 = 12 and right 5·3 = 15, so the
    // ratio 2 wins over 2.5.
    const Wide left = Wide(b.numerator) * bestB.denominator * bestA.numerator * a.denominator;
    const Wide right = Wide(bestB.numerator) * b.denominator * a.numerator * bestA.denominator;
    if (left < right) row = i;
  }
  if (row == 0) return false;
  pivot = {row, column};
  return true;
}

std::string requestProblem(const ExerciseRequest& r) {
  const auto count = [](int value) { return value >= 1 && value <= kMaxDim; };
  // Tested before the general limit, so that 16 rows with 32 columns get the message about
  // inverses and not the one about 1 to 30.
  if (r.kind == ExerciseKind::Inverse && r.rows > kMaxDim / 2) return "an inverse has at most 15 rows (30 columns)";
  if (!count(r.rows) || !count(r.columns)) return "the rows and columns are 1 to 30";
  if (r.kind == ExerciseKind::Inverse && r.columns != 2 * r.rows) {
    return "an inverse has twice as many columns as rows (at most 15 rows)";
  }
  if (r.kind == ExerciseKind::System && r.columns < 2) return "a system needs at least 2 columns";
  if (r.kind == ExerciseKind::Lp && (r.rows < 2 || r.columns < 2)) {
    return "an lp needs at least 2 rows and 2 columns (the objective row and the right-hand side)";
  }
  if (r.steps < 1) return "--steps is at least 1";
  if (r.entryLow > r.entryHigh) return "--entries LOW..HIGH needs LOW <= HIGH";
  // With LOW <= HIGH already known, one test at each end covers the whole range.
  if (r.entryLow < -kMaxMagnitude || r.entryHigh > kMaxMagnitude) return "--entries lies within -1000000..1000000";
  if (r.maxNumerator < 1 || r.maxNumerator > kMaxMagnitude || r.maxDenominator < 1 ||
      r.maxDenominator > kMaxMagnitude) {
    return "--max-numerator and --max-denominator are 1 to 1000000";
  }
  // An lp leaves before the limit on steps below, since the simplex rule may pivot in the same row
  // or column again.
  if (r.kind == ExerciseKind::Lp) {
    if (r.plan != PlanKind::Diagonal) return "an lp's pivots follow the simplex rule: --plan is not for --kind lp";
    return "";
  }
  const int rowsFree = r.rows;
  const int columnsFree = pivotColumns(r);
  // Repeated rows or columns are let through, as such a plan can still work: (1, 1) then (1, 2)
  // needs only a nonzero second cell.
  if (r.plan == PlanKind::Listed) {
    if (static_cast<int>(r.listed.size()) != r.steps) return "the plan lists " + std::to_string(r.listed.size()) +
                                                              " pivots for " + std::to_string(r.steps) + " steps";
    for (const PlannedPivot& pivot : r.listed) {
      if (pivot.row < 1 || pivot.row > rowsFree || pivot.column < 1 || pivot.column > columnsFree) {
        return "the plan's pivot " + pivotText(pivot) + " is outside the " + std::to_string(rowsFree) + " x " +
               std::to_string(columnsFree) + " cells a pivot may take";
      }
    }
    return "";
  }
  if (r.steps > std::min(rowsFree, columnsFree)) {
    return "--plan " + std::string(r.plan == PlanKind::Diagonal ? "diagonal" : "any") + " takes at most " +
           std::to_string(std::min(rowsFree, columnsFree)) + " steps here, each in a row and a column of its own";
  }
  return "";
}

Exercise generateExercise(const ExerciseRequest& request, std::uint64_t seed,
                          const std::vector<Exercise>& earlier) {
  // Everything below relies on this check: the indices of listed pivots, the ranges of the draws
  // and the sizes of the products.
  if (const std::string problem = requestProblem(request); !problem.empty()) raiseUnusable(problem);
  SplitMix64 random{seed};
  const std::size_t steps = static_cast<std::size_t>(request.steps);
  Rejections rejections{std::vector<int>(steps), std::vector<int>(steps), std::vector<int>(steps),
                        std::vector<int>(steps)};
  for (int attempt = 0; attempt < request.tries; ++attempt) {
    Exercise exercise;
    exercise.seed = seed;
    // An lp starts without pivots; each is chosen in the step loop from the tableau then reached.
    exercise.pivots = request.kind == ExerciseKind::Lp ? std::vector<PlannedPivot>{} : drawPlan(request, random);
    exercise.entered = uniformTableau(request, random);
    // Every other try is built to pivot on small values (placeBuiltBlock),
    // where the plan allows it.
    if (request.kind != ExerciseKind::Lp && attempt % 2 == 0 && distinctRowsAndColumns(exercise.pivots) &&
        !placeBuiltBlock(exercise.entered, exercise.pivots, request, random)) {
      ++rejections.entries;
      continue;
    }
    bool met = true;
    exercise.after.reserve(steps);  // `before` points into it
    const ExactTableau* before = &exercise.entered;
    for (std::size_t k = 0; k < steps && met; ++k) {
      // Counted before the step can fail, so that failureMessage can compare the zero pivots with
      // all tries that got this far.
      ++rejections.reached[k];
      if (request.kind == ExerciseKind::Lp) {
        PlannedPivot pivot;
        if (!simplexPivot(*before, pivot)) {
          ++rejections.simplexEnd[k];
          met = false;
          break;
        }
        exercise.pivots.push_back(pivot);
      }
      const PlannedPivot pivot = exercise.pivots[k];
      ExactTableau after;
      // pivotWithin would refuse a zero pivot too, but its single false could not tell this cause
      // from a value out of bounds.
      if (isZero(before->at(pivot.row, pivot.column))) {
        ++rejections.zeroPivot[k];
        met = false;
      } else if (!pivotWithin(*before, pivot, request.maxNumerator, request.maxDenominator, after)) {
        ++rejections.outside[k];
        met = false;
      } else {
        exercise.after.push_back(std::move(after));
        before = &exercise.after.back();
      }
    }
    if (!met) continue;
    // Only the entered tableaux are compared; the same pivots in another exercise are no
    // repetition.
    if (std::any_of(earlier.begin(), earlier.end(),
                    [&](const Exercise& other) { return other.entered == exercise.entered; })) {
      ++rejections.repeated;
      continue;
    }
    return exercise;
  }
  raiseUnusable(failureMessage(request, rejections));
}

}  // namespace kvadrix5
