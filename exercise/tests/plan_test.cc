// The generator's planning: its random numbers against SplitMix64's
// published outputs, the exact pivot step and the simplex rule on tableaux
// worked by hand, and the requests refused before any try.
#include <gtest/gtest.h>

#include <set>

#include "exercise/exercise_command_line.h"
#include "exercise/plan.h"
#include "exercise/random.h"
#include "run/unusable.h"

namespace kvadrix5 {
namespace {

// Fills the cells row by row with whole numbers, each as a fraction over 1. The values must not
// outnumber the cells of the tableau; with fewer, the rest stay as emptyTableau left them.
ExactTableau tableauOf(int rows, int columns, const std::vector<std::int64_t>& values) {
  ExactTableau tableau = emptyTableau(rows, columns);
  for (std::size_t k = 0; k < values.size(); ++k) tableau.cells[k] = {values[k], 1};
  return tableau;
}

// Three outputs in a row check the state's advance as well as the mixing: a generator that failed
// to move on would pass the first line and fail the second.
TEST(Random, SplitMix64GivesItsReferenceOutputsFromSeedZero) {
  SplitMix64 random{0};
  EXPECT_EQ(nextBits(random), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(nextBits(random), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(nextBits(random), 0x06C45D188009454Fu);
}

// The fixed seed makes the 2000 draws the same in every run, so the test cannot fail by chance on
// one run and pass on the next.
TEST(Random, UniformInStaysInItsRangeAndReachesBothEnds) {
  SplitMix64 random{42};
  std::set<std::int64_t> seen;
  for (int k = 0; k < 2000; ++k) {
    const std::int64_t value = uniformIn(random, -3, 3);
    ASSERT_GE(value, -3);
    ASSERT_LE(value, 3);
    seen.insert(value);
  }
  // From -3 to 3 there are seven values; with the range checks above, seven distinct ones mean
  // that both ends were drawn.
  EXPECT_EQ(seen.size(), 7u);
  // A span of one leaves a single possible remainder, 0, so low itself must come back.
  EXPECT_EQ(uniformIn(random, 5, 5), 5);
}

// The last two numbers given to pivotWithin bound the numerators and the denominators of the
// result; each refusal below breaks one rule while the others hold.
TEST(PivotWithin, TakesTheStepExactlyAndRenamesThePivotRow) {
  // [2 1 3; 4 5 6] on (1, 1): [1 1/2 3/2; 0 3 0].
  const ExactTableau before = tableauOf(2, 3, {2, 1, 3, 4, 5, 6});
  ExactTableau after;
  ASSERT_TRUE(pivotWithin(before, {1, 1}, 99, 2, after));
  // Row 1 is divided by the pivot 2; then 4 times the new row is taken from row 2: 4 - 4 = 0, 5 -
  // 2 = 3 and 6 - 6 = 0.
  const std::vector<ExactValue> expected{{1, 1}, {1, 2}, {3, 2}, {0, 1}, {3, 1}, {0, 1}};
  EXPECT_EQ(after.cells, expected);
  EXPECT_EQ(after.rowLabels, (std::vector<std::string>{"A1", "e2"}));
  EXPECT_FALSE(pivotWithin(before, {1, 1}, 99, 1, after)) << "1/2 is not an integer";
  EXPECT_FALSE(pivotWithin(before, {1, 1}, 2, 2, after)) << "3 is beyond a numerator of 2";
  EXPECT_FALSE(pivotWithin(tableauOf(1, 2, {0, 1}), {1, 1}, 99, 99, after)) << "a zero pivot";
  // A negative pivot moves its sign to the numerators: [-2 3] on (1, 1).
  ASSERT_TRUE(pivotWithin(tableauOf(1, 2, {-2, 3}), {1, 1}, 99, 2, after));
  // 3 / -2 must be held as -3/2, since the comparison is made on the numerator and denominator as
  // stored.
  EXPECT_EQ(after.cells[1], (ExactValue{-3, 2}));
}

// The last row is the objective and the last column the right-hand side. The pivot found is
// counted from 1.
TEST(SimplexPivot, FollowsDantzigsRuleWithTheFirstOnTies) {
  // Objective row (-1 -3 -3 | 0): column 2, the first of the two -3s;
  // ratios 4/2 = 2 and 6/3 = 2 tie, row 1 is taken; row 3 is not positive.
  const ExactTableau tableau = tableauOf(4, 4, {1, 2, 0, 4, 1, 3, 1, 6, 1, -1, 1, 2, -1, -3, -3, 0});
  PlannedPivot pivot;
  ASSERT_TRUE(simplexPivot(tableau, pivot));
  EXPECT_EQ(pivot, (PlannedPivot{1, 2}));
  // The objective row 0 1 0 has no negative entry, so no column can enter.
  EXPECT_FALSE(simplexPivot(tableauOf(2, 3, {1, 1, 2, 0, 1, 0}), pivot)) << "optimal";
  // Column 1 would enter with its -1, but its only constraint entry is -1 too, so no row gives a
  // ratio.
  EXPECT_FALSE(simplexPivot(tableauOf(2, 3, {-1, 1, 2, -1, 0, 0}), pivot)) << "unbounded";
}

// Covers three promises: the finished tableaux keep the bounds, the result depends on the seed and
// the earlier exercises alone, and bounds that cannot be met end in an error.
TEST(GenerateExercise, MeetsTheBoundsOrSaysWhy) {
  ExerciseRequest request;
  request.rows = 4;
  request.columns = 4;
  request.steps = 4;
  const Exercise exercise = generateExercise(request, 5, {});
  ASSERT_EQ(exercise.after.size(), 4u);
  // Each step's tableau is checked, not just the last, since fractions could appear midway and
  // cancel out later.
  for (const ExactTableau& after : exercise.after) {
    for (const ExactValue& value : after.cells) {
      EXPECT_EQ(value.denominator, 1);
      EXPECT_LE(value.numerator < 0 ? -value.numerator : value.numerator, 99);
    }
  }
  EXPECT_EQ(generateExercise(request, 5, {}).entered, exercise.entered) << "the seed decides";
  EXPECT_NE(generateExercise(request, 5, {exercise}).entered, exercise.entered) << "an earlier one is not repeated";

  request.entryLow = 2;  // pivots of 2 to 9: four integer steps are beyond 100 tries
  request.tries = 100;
  try {
    generateExercise(request, 5, {});
    // Reached only when nothing is thrown.
    FAIL() << "no exercise can meet these bounds";
  } catch (const UnusableInput& unusable) {
    // rfind from position 0 finds the text at the very start or not at all, so this checks the
    // beginning and leaves the rest of the message free.
    EXPECT_EQ(unusable.message.rfind("no exercise within the bounds in 100 tries", 0), 0u) << unusable.message;
  }
}

// The messages are compared whole, down to the line end, so a change of wording must be made here
// too. Mistakes in a single option end with the hint to --help; sizes that are well formed but do
// not fit together do not. An inverse of 16 rows, for example, would need 32 columns.
TEST(ExerciseCommandLine, RefusesWithStatusTwo) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--rows", "31", "d"}, "kvadrix5-exercise: --rows takes 1 to 30, not '31' (try 'kvadrix5-exercise --help')\n"},
      {{"--kind", "lp", "--rows", "1", "d"},
       "kvadrix5-exercise: an lp needs at least 2 rows and 2 columns (the objective row and the right-hand side)\n"},
      {{"--plan", "1,1 3,4", "d"},
       "kvadrix5-exercise: the plan's pivot (3, 4) is outside the 3 x 3 cells a pivot may take\n"},
      {{"--kind", "inverse", "--rows", "16", "d"},
       "kvadrix5-exercise: an inverse has at most 15 rows (30 columns)\n"},
      {{"--plan", "1;1", "d"},
       "kvadrix5-exercise: --plan takes diagonal, any or pivots 'ROW,COLUMN ROW,COLUMN ...', not '1;1' (try "
       "'kvadrix5-exercise --help')\n"},
      {{"--count", "2", "--count", "3", "d"},
       "kvadrix5-exercise: option '--count' is given twice (try 'kvadrix5-exercise --help')\n"},
      {{}, "kvadrix5-exercise: DIR is needed (try 'kvadrix5-exercise --help')\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const ExerciseCommand command = parseExerciseCommandLine(arguments);
    EXPECT_FALSE(command.run);
    EXPECT_EQ(command.reply.exitStatus, 2);
    EXPECT_TRUE(command.reply.toStandardError);
    EXPECT_EQ(command.reply.text, message);
  }
}

// Without a plan the count comes from the kind and size: a system of 4 rows and 3 columns has two
// columns besides the right-hand side, hence 2. A written plan gives one step for each of its
// pivots.
TEST(ExerciseCommandLine, StepsFollowFromThePlanAndTheKind) {
  const std::vector<std::pair<std::vector<std::string_view>, int>> cases = {
      {{"--rows", "2", "--columns", "5", "d"}, 2},
      {{"--kind", "system", "--rows", "4", "--columns", "3", "d"}, 2},
      {{"--kind", "inverse", "--rows", "3", "d"}, 3},
      {{"--kind", "lp", "--rows", "4", "--columns", "4", "d"}, 2},
      {{"--plan", "2,1 1,2 2,2", "d"}, 3},
  };
  for (const auto& [arguments, steps] : cases) {
    const ExerciseCommand command = parseExerciseCommandLine(arguments);
    // Stops at a refused command line, whose reply then explains the failure.
    ASSERT_TRUE(command.run) << command.reply.text;
    EXPECT_EQ(command.request.steps, steps);
  }
}

}  // namespace
}  // namespace kvadrix5
