// Each format's bytes for the example runs, worked out from what the format
// is documented to write.
#include "export/formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "export/exporter.h"
#include "run/tests/example_runs.h"
#include "run/unusable.h"

namespace kvadrix5 {
namespace {

using testing::decimalExample;
using testing::rationalExample;

// Leaves the input's transcript unset, so the text format is built from the record itself; the
// transcript test below fills its own RunInput for that reason.
std::string exported(const RunRecord& run, ExportOptions options) {
  RunInput input;
  input.run = run;
  return exportRun(input, options);
}

// The options not named here keep their defaults, four decimals among them; tests change single
// fields of the result.
ExportOptions inFormat(ExportFormat format, std::string steps = "all") {
  ExportOptions options;
  options.format = format;
  options.steps = std::move(steps);
  return options;
}

// A decimal cell's value is its first member, a rational cell's the two after it, as numerator and
// denominator. The halves used, such as 0.125 and 1/32 = 0.03125, are exact in binary, so they are
// true ties: at four decimals 0.03125 becomes 0.0313. A sign survives rounding to zero, and 2^133,
// about 1.09e40, is written as 1.1E+0040. The cell's own text is kept for the scientific form
// only: "    2.5000" is rounded anew to 2.50.
TEST(ValueText, RoundsAsTheProgramAndKeepsFractionsExact) {
  const struct {
    ArithmeticMode arithmetic;
    RecordedCell cell;
    int decimals;
    char decimalSign;
    std::string text;
  } cases[] = {
      {ArithmeticMode::Decimal, {0.125, 0, 1, {}}, 2, '.', "0.13"},  // halves away from zero
      {ArithmeticMode::Decimal, {-0.125, 0, 1, {}}, 2, '.', "-0.13"},
      {ArithmeticMode::Decimal, {1.0 / 32, 0, 1, {}}, 4, '.', "0.0313"},
      {ArithmeticMode::Decimal, {-0.0, 0, 1, {}}, 4, '.', "-0.0000"},  // the sign bit shows
      {ArithmeticMode::Decimal, {-0.001, 0, 1, {}}, 2, '.', "-0.00"},
      {ArithmeticMode::Decimal, {2.5, 0, 1, {}}, 0, '.', "3"},  // no decimals, no point
      {ArithmeticMode::Decimal, {-0.375, 0, 1, {}}, 0, '.', "-0"},
      {ArithmeticMode::Decimal, {123456.5, 0, 1, {}}, 4, '.', "123456.5000"},
      {ArithmeticMode::Decimal, {1.5, 0, 1, {}}, 1, ',', "1,5"},
      {ArithmeticMode::Decimal, {std::ldexp(1.0, 120), 0, 1, {}}, 4, '.', "1.3E+0036"},
      {ArithmeticMode::Decimal, {-std::ldexp(1.0, 133), 0, 1, {}}, 4, ',', "-1,1E+0040"},
      // A transcript's scientific cell as the transcript wrote it, though the
      // double read back from it lies below 2^120 (about 1.33e36).
      {ArithmeticMode::Decimal, {1.3e36, 0, 1, " 1.3E+0036"}, 4, '.', "1.3E+0036"},
      {ArithmeticMode::Decimal, {-2.7e40, 0, 1, "-2.7E+0040"}, 4, ',', "-2,7E+0040"},
      {ArithmeticMode::Decimal, {2.5, 0, 1, "    2.5000"}, 2, '.', "2.50"},
      {ArithmeticMode::Rational, {0, -7, 2, {}}, 4, '.', "-7/2"},
      {ArithmeticMode::Rational, {0, 10, 1, {}}, 4, '.', "10"},
      {ArithmeticMode::Rational, {0, 0, 1, {}}, 4, '.', "0"},
      {ArithmeticMode::Rational, {0, -2147483648, 1, {}}, 4, '.', "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // valueText rounds and plainText sets the decimal sign, so each case passes through both, and
    // the comma must reach the scientific form too.
    EXPECT_EQ(plainText(valueText(c.arithmetic, c.cell, c.decimals), c.decimalSign), c.text);
  }
}

// The second tableau can be checked by hand: row e1 divided by the pivot 2 gives 1, 0.5, -1.75,
// and row e2 less that row gives 0, 0.125 - 0.5 = -0.375 and 10 + 1.75 = 11.75.
TEST(TextFormat, ARecordIsWhatItsTranscriptHoldsFromTheArithmeticLineOn) {
  // The transcript of the worked example, from its line 16.
  const std::string expected =
      " tizedestört = .True.\n"
      "\n"
      " sorok és oszlopok száma:    2 ; 3\n"
      "\n"
      " A beolvasott mátrix : \n"
      "\n"
      "           A1         A2         A3\n"
      "---------------------------------\n"
      " e1|    2.0000     1.0000    -3.5000 \n"
      " e2|    1.0000     0.1250    10.0000 \n"
      "\n"
      "\n"
      "A föelem sora és oszlopa:  1 , 1\n"
      "\n"
      " A1|    1.0000     0.5000    -1.7500 \n"
      " e2|    0.0000    -0.3750    11.7500 \n";
  EXPECT_EQ(exported(decimalExample(), inFormat(ExportFormat::Text)), expected);
  // The same text with each line end widened and nothing else altered.
  ExportOptions crlf = inFormat(ExportFormat::Text);
  crlf.crlf = true;
  EXPECT_EQ(exported(decimalExample(), crlf), withCrLf(expected));
}

TEST(TextFormat, ATranscriptIsItsOwnTextInUtf8) {
  // Byte 0x94 is ö in code page 852 and takes two bytes in UTF-8. The CR inside "lone\rCR" has no
  // line feed after it, so it is no line end and must come through both conversions as it is.
  const std::string transcript = " tizedest\x94rt = .False.\r\n\r\n e1|     2/     1 \r\nlone\rCR\r\n";
  EXPECT_EQ(transcriptAsUtf8(transcript, false), " tizedestört = .False.\n\n e1|     2/     1 \nlone\rCR\n");
  EXPECT_EQ(transcriptAsUtf8(transcript, true),
            " tizedestört = .False.\r\n\r\n e1|     2/     1 \r\nlone\rCR\r\n");
  // The run and the transcript differ on purpose: were the text rendered from the run, it would
  // hold the rational example's tableaux instead of these lines.
  RunInput input;
  input.run = rationalExample();
  input.transcript = transcript;
  EXPECT_EQ(exportRun(input, inFormat(ExportFormat::Text)), transcriptAsUtf8(transcript, false));
}

// A letter, a line end and a lone CR at every place in and across the
// eight-byte words that ASCII is passed over in, at the end too.
TEST(TextFormat, EveryLetterAndLineEndIsFoundWhereverItStands) {
  // The letter grows from one byte to two, and CR LF shrinks to one when LF is asked for, so the
  // output drifts against the input. "\r" and "\rx" are CRs that must stay, and the last piece
  // puts a letter right against a line end.
  const struct {
    std::string cp852;
    std::string lf;
    std::string crlf;
  } pieces[] = {
      {"\x94", "ö", "ö"}, {"\r\n", "\n", "\r\n"}, {"\r", "\r", "\r"}, {"\rx", "\rx", "\rx"}, {"\x94\r\n", "ö\n", "ö\r\n"},
  };
  for (const auto& piece : pieces) {
    // Up to 17 letters before the piece move it through each offset of two eight-byte words and
    // into a third. With 0 to 9 after it, the piece stands at the very end, where a CR has no next
    // byte to look at, or is followed by more than a whole word.
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after = 0; after <= 9; ++after) {
        const std::string a(before, 'a');
        const std::string b(after, 'b');
        SCOPED_TRACE(std::to_string(before) + " before, " + std::to_string(after) + " after " + piece.lf);
        EXPECT_EQ(transcriptAsUtf8(a + piece.cp852 + b, false), a + piece.lf + b);
        EXPECT_EQ(transcriptAsUtf8(a + piece.cp852 + b, true), a + piece.crlf + b);
      }
    }
  }
}

// The box in the entered tableau is at (1, 1), the pivot of step 1. The last tableau has no box,
// since no step follows it.
TEST(LatexFormat, ArraysWithLabelsTheNextPivotBoxedAndACaption) {
  EXPECT_EQ(exported(decimalExample(), inFormat(ExportFormat::Latex)),
            "% Tableaux of a Kvadrix5 run; a box marks the pivot of the next step.\n"
            "\n"
            "\\begin{center}\n"
            "\\begin{minipage}{\\linewidth}\\centering\n"
            "$\\begin{array}{l|rrr}\n"
            " & \\mathrm{A}_{1} & \\mathrm{A}_{2} & \\mathrm{A}_{3} \\\\\n"
            "\\hline\n"
            "\\mathrm{e}_{1} & \\fbox{$2.0000$} & 1.0000 & -3.5000 \\\\\n"
            "\\mathrm{e}_{2} & 1.0000 & 0.1250 & 10.0000 \\\\\n"
            "\\end{array}$\\\\[1ex]\n"
            "Entered tableau\n"
            "\\end{minipage}\n"
            "\\end{center}\n"
            "\n"
            "\\begin{center}\n"
            "\\begin{minipage}{\\linewidth}\\centering\n"
            "$\\begin{array}{l|rrr}\n"
            " & \\mathrm{A}_{1} & \\mathrm{A}_{2} & \\mathrm{A}_{3} \\\\\n"
            "\\hline\n"
            "\\mathrm{A}_{1} & 1.0000 & 0.5000 & -1.7500 \\\\\n"
            "\\mathrm{e}_{2} & 0.0000 & -0.3750 & 11.7500 \\\\\n"
            "\\end{array}$\\\\[1ex]\n"
            "After step 1: pivot (1, 1)\n"
            "\\end{minipage}\n"
            "\\end{center}\n");
}

TEST(LatexFormat, FractionsAsFracWithTheMinusInFrontAndAWholeDocumentOnRequest) {
  // Only step 1 is exported, yet its cell (2, 2) is boxed: the next pivot comes from the run, not
  // from the steps listed.
  ExportOptions options = inFormat(ExportFormat::Latex, "1");
  options.standalone = true;
  // \resizebox needs the graphicx package, which the preamble loads; the arrays of the test above,
  // without a preamble, are not wrapped in it. The width test shrinks an array wider than the line
  // and leaves a narrower one at its own size. \fbox leaves math mode, hence the dollar signs
  // inside it.
  EXPECT_EQ(exported(rationalExample(), options),
            "\\documentclass{article}\n"
            "\\usepackage[a4paper,landscape,margin=12mm]{geometry}\n"
            "\\usepackage{graphicx}\n"
            "\\pagestyle{empty}\n"
            "\\begin{document}\n"
            "\n"
            "\\begin{center}\n"
            "\\begin{minipage}{\\linewidth}\\centering\n"
            "\\renewcommand{\\arraystretch}{1.4}\n"
            "\\resizebox{\\ifdim\\width>\\linewidth\\linewidth\\else\\width\\fi}{!}{$\\begin{array}{l|rrr}\n"
            " & \\mathrm{A}_{1} & \\mathrm{A}_{2} & \\mathrm{A}_{3} \\\\\n"
            "\\hline\n"
            "\\mathrm{A}_{1} & 1 & \\frac{1}{2} & -\\frac{7}{4} \\\\\n"
            "\\mathrm{e}_{2} & 0 & \\fbox{$-\\frac{3}{8}$} & \\frac{47}{4} \\\\\n"
            "\\end{array}$}\\\\[1ex]\n"
            "After step 1: pivot (1, 1)\n"
            "\\end{minipage}\n"
            "\\end{center}\n"
            "\n"
            "\\end{document}\n");
}

TEST(LatexFormat, EscapesALabelThatIsNotLettersAndANumber) {
  RunRecord run = decimalExample();
  // Neither label has the form of letters and then a number, as A1 has, which would be set as a
  // letter with an index. Unescaped, "_" would be an error in text and "%" would turn the rest of
  // the line into a comment.
  run.entered.rowLabels = {"a_%", "x"};
  const std::string latex = exported(run, inFormat(ExportFormat::Latex, "0"));
  EXPECT_NE(latex.find("\\mbox{a\\_\\%} & \\fbox{$2.0000$}"), std::string::npos) << latex;
  EXPECT_NE(latex.find("\\mbox{x} & 1.0000"), std::string::npos) << latex;
}

// The sentence about bold type belongs to a tableau with a next pivot, so step 2, the last, has
// none. Its last column by hand: 47/4 divided by -3/8 is -94/3, and -7/4 + 1/2 * 94/3 = 167/12.
TEST(MarkdownFormat, AHeadingAndAPipeTablePerTableauTheNextPivotInBold) {
  EXPECT_EQ(exported(rationalExample(), inFormat(ExportFormat::Markdown, "1-")),
            "## After step 1: pivot (1, 1)\n"
            "\n"
            "|   | A1 | A2 | A3 |\n"
            "|:---|---:|---:|---:|\n"
            "| A1 | 1 | 1/2 | -7/4 |\n"
            "| e2 | 0 | **-3/8** | 47/4 |\n"
            "\n"
            "In bold: the pivot of step 2.\n"
            "\n"
            "## After step 2: pivot (2, 2)\n"
            "\n"
            "|   | A1 | A2 | A3 |\n"
            "|:---|---:|---:|---:|\n"
            "| A1 | 1 | 0 | 167/12 |\n"
            "| A2 | 0 | 1 | -94/3 |\n");
}

TEST(MarkdownFormat, EscapesPunctuationInLabels) {
  RunRecord run = decimalExample();
  // Unescaped, the pipe would start another column and the star could start emphasis.
  run.entered.columnLabels = {"|*", "A2", "A3"};
  EXPECT_NE(exported(run, inFormat(ExportFormat::Markdown, "0")).find("|   | \\|\\* | A2 | A3 |\n"),
            std::string::npos);
}

TEST(CsvFormat, OneBlockPerTableauWithTheCaptionInTheCornerQuotedWhereNeeded) {
  ExportOptions options = inFormat(ExportFormat::Csv);
  // Two decimals make ties of the example's own cells: 0.125 becomes 0.13 and -0.375 becomes
  // -0.38.
  options.decimals = 2;
  // The caption of step 1 holds a comma and so is quoted, unlike the entered tableau's. The pivot
  // line gives row and column of the next pivot and is left out after the last tableau; an empty
  // line parts the blocks.
  EXPECT_EQ(exported(decimalExample(), options),
            "Entered tableau,A1,A2,A3\n"
            "e1,2.00,1.00,-3.50\n"
            "e2,1.00,0.13,10.00\n"
            "pivot,1,1\n"
            "\n"
            "\"After step 1: pivot (1, 1)\",A1,A2,A3\n"
            "A1,1.00,0.50,-1.75\n"
            "e2,0.00,-0.38,11.75\n");
}

// For a Hungarian course: the captions, the page's language and its texts.
TEST(Export, CaptionsInHungarianOnRequest) {
  // One options object serves all three formats, so the language set once must hold in each.
  ExportOptions options = inFormat(ExportFormat::Markdown);
  options.language = Language::Hungarian;
  const std::string markdown = exported(rationalExample(), options);
  EXPECT_NE(markdown.find("## A megadott t\u00E1bl\u00E1zat\n"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("## A(z) 2. m\u00F3dos\u00EDt\u00E1s ut\u00E1n: f\u00F6elem (2, 2)\n"), std::string::npos);
  options.format = ExportFormat::Html;
  const std::string html = exported(rationalExample(), options);
  EXPECT_NE(html.find("<html lang=\"hu\">"), std::string::npos);
  EXPECT_NE(html.find("<h2>A(z) 1. m\u00F3dos\u00EDt\u00E1s ut\u00E1n: f\u00F6elem (1, 1)</h2>"), std::string::npos);
  // The English sentence above the tables must be gone, not merely joined by a Hungarian one.
  EXPECT_EQ(html.find("Highlighted"), std::string::npos);
  options.format = ExportFormat::Csv;
  // Unquoted, because this caption has no comma.
  EXPECT_TRUE(exported(rationalExample(), options).starts_with("A megadott t\u00E1bl\u00E1zat,A1,A2,A3\n"));
}

TEST(CsvFormat, SemicolonsWithDecimalCommasAndCrLfOnRequest) {
  ExportOptions options = inFormat(ExportFormat::Csv, "1");
  // The semicolon alone brings the decimal comma with it; no other option is set for that. The
  // comma in the caption then needs no quotes.
  options.separator = ';';
  options.crlf = true;
  EXPECT_EQ(exported(decimalExample(), options),
            "After step 1: pivot (1, 1);A1;A2;A3\r\n"
            "A1;1,0000;0,5000;-1,7500\r\n"
            "e2;0,0000;-0,3750;11,7500\r\n");
  RunRecord run = decimalExample();
  // A quote inside a label is doubled and the label quoted, while "c;d" stays bare, since the
  // separator here is the comma.
  run.entered.rowLabels = {"a\"b", "c;d"};
  // The header line "Entered tableau,A1,A2,A3" with its line end is 25 characters; the 39 after it
  // reach to the first cell of the second row.
  EXPECT_EQ(exported(run, inFormat(ExportFormat::Csv, "0")).substr(25, 39),
            "\"a\"\"b\",2.0000,1.0000,-3.5000\nc;d,1.0000");
}

TEST(HtmlFormat, HeaderCellsForLabelsTheNextPivotHighlightedAndTheProperMinus) {
  // The list "2,0" is out of order, and the sections must follow it: step 2 first, with no cell
  // highlighted as the run ends there, then the entered tableau.
  const std::string html = exported(rationalExample(), inFormat(ExportFormat::Html, "2,0"));
  ASSERT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
  // The print sizes in this test and the next are reckoned from this landscape page.
  EXPECT_NE(html.find("@page { size: A4 landscape;"), std::string::npos);
  // The widest texts: "e1" (2 characters), "2", "1/8", "−7/2" (4, the
  // minus one character); 0.6 em each and 0.6 em more per column give 9 em,
  // so the 10 pt at most that a table is printed in.
  EXPECT_EQ(html.substr(html.find("<body>")),
            "<body>\n"
            "<h1>Kvadrix5 run in rational arithmetic</h1>\n"
            "<p>Highlighted: the pivot of the next step.</p>\n"
            "<section>\n"
            "<h2>After step 2: pivot (2, 2)</h2>\n"
            "<table style=\"--print-size: 10.0pt\">\n"
            "<thead><tr><td></td><th scope=\"col\">A1</th><th scope=\"col\">A2</th><th scope=\"col\">A3</th></tr></thead>\n"
            "<tbody>\n"
            "<tr><th scope=\"row\">A1</th><td>1</td><td>0</td><td>167/12</td></tr>\n"
            "<tr><th scope=\"row\">A2</th><td>0</td><td>1</td><td>\u221294/3</td></tr>\n"
            "</tbody>\n"
            "</table>\n"
            "</section>\n"
            "<section>\n"
            "<h2>Entered tableau</h2>\n"
            "<table style=\"--print-size: 10.0pt\">\n"
            "<thead><tr><td></td><th scope=\"col\">A1</th><th scope=\"col\">A2</th><th scope=\"col\">A3</th></tr></thead>\n"
            "<tbody>\n"
            "<tr><th scope=\"row\">e1</th><td class=\"pivot\">2</td><td>1</td><td>\u22127/2</td></tr>\n"
            "<tr><th scope=\"row\">e2</th><td>1</td><td>1/8</td><td>10</td></tr>\n"
            "</tbody>\n"
            "</table>\n"
            "</section>\n"
            "</body>\n"
            "</html>\n");
}

TEST(HtmlFormat, AWideTableIsPrintedSmallerAndLabelsAreEscaped) {
  RunRecord run = decimalExample();
  // All three characters that HTML text must escape in one label; an ampersand escaped after the
  // others would show as "&amp;lt;".
  run.entered.rowLabels = {"<&>", "e2"};
  const std::string html = exported(run, inFormat(ExportFormat::Html, "0"));
  EXPECT_NE(html.find("<tr><th scope=\"row\">&lt;&amp;&gt;</th>"), std::string::npos);
  // A record without steps, for which "all" is just the entered tableau.
  RunRecord wide;
  wide.arithmetic = ArithmeticMode::Decimal;
  // Thirty equal cells in one row, so every column is equally wide and the sum can be done by
  // hand.
  wide.entered = testing::decimalTableau({"e1"}, std::vector<double>(30, -123.25));
  // Per column "-123.2500" (9 characters): 6 em each, 180 em, and the label
  // column 1.8 em; the page is (297 - 20) mm wide within its margins, 785.2
  // pt, of which 96 % is 753.8 pt, and 753.8 pt / 181.8 em is 4.1 pt.
  EXPECT_NE(exported(wide, inFormat(ExportFormat::Html)).find("<table style=\"--print-size: 4.1pt\">"),
            std::string::npos);
}

TEST(Export, TheReadOffStandsUnderEachTableauInItsFormatsWords) {
  // The rational example: both rows labelled e and every cell not zero at
  // step 0, so the first rule takes (1, 1) of 6; after step 1 row e2 holds
  // -3/8 and 47/4; after step 2 no row is labelled e, the rank is 2 and the
  // determinant of the square part 2 * (-3/8) = -3/4, that of 2 1 / 1 1/8.
  ExportOptions markdown = inFormat(ExportFormat::Markdown);
  // The Markdown line is escaped at each punctuation mark, so "(1, 1)" is expected as "\(1\, 1\)";
  // in HTML and LaTeX below the same words stand plain.
  markdown.readOff = true;
  const std::string text = exported(rationalExample(), markdown);
  EXPECT_NE(text.find("\n\nNext pivot \\(rule first\\)\\: \\(1\\, 1\\) e1\\/A1\\, of 6 admissible\\.\n\n## After step 1"),
            std::string::npos) << text;
  // Row A1 has left the choice, and the zero in column A1 of row e2 cannot be a pivot, which
  // leaves two of the three cells.
  EXPECT_NE(text.find("\\(2\\, 2\\) e2\\/A2\\, of 2 admissible\\."), std::string::npos) << text;
  // Matched at the very end of the export: after the last tableau the rank and determinant take
  // the place of a next pivot.
  EXPECT_TRUE(text.ends_with("\nNo admissible pivot left\\: rank 2\\. Determinant \\-3\\/4\\.\n")) << text;

  // The decimal example after step 1 in HTML and LaTeX, with the
  // largest rule: of -0.375 and 11.75 in row e2 the first column's.
  ExportOptions html = inFormat(ExportFormat::Html, "1");
  html.readOff = true;
  html.assist.rule = AssistRule::Largest;
  EXPECT_NE(exported(decimalExample(), html)
                .find("</table>\n<p>Next pivot (rule largest): (2, 2) e2/A2, of 2 admissible.</p>\n</section>"),
            std::string::npos);
  // The read-off must come before the end of the minipage, which LaTeX does not break across
  // pages, so tableau, caption and line stay together.
  ExportOptions latex = inFormat(ExportFormat::Latex, "1");
  latex.readOff = true;
  EXPECT_NE(exported(decimalExample(), latex)
                .find("After step 1: pivot (1, 1)\n\\\\[1ex]\nNext pivot (rule first): (2, 2) e2/A2, of 2 admissible.\n"
                      "\\end{minipage}"),
            std::string::npos);

  // A view the tableau cannot take is refused as the assistant refuses it.
  ExportOptions lp = inFormat(ExportFormat::Html);
  lp.readOff = true;
  lp.assist.lp = true;
  lp.assist.rule = AssistRule::Dantzig;
  // One row beyond the example's two.
  lp.assist.objective = {Placement::Numbered, 3};
  try {
    exported(decimalExample(), lp);
    // Reached only if nothing was raised; without it the test would pass in silence, since the
    // catch block would not run.
    ADD_FAILURE() << "an objective row beyond the tableau is taken";
  } catch (const UnusableInput& unusable) {
    EXPECT_EQ(unusable.message, "objective row 3 is beyond the tableau's 2 rows");
  }
}

TEST(Export, RefusesStepsTheRunHasNotAndDecimalsATranscriptHasNot) {
  // Gives success a text of its own, so that refusals and exports are compared in the same way.
  const auto messageOf = [](const RunRecord& run, const ExportOptions& options) {
    try {
      exported(run, options);
    } catch (const UnusableInput& unusable) {
      return unusable.message;
    }
    return std::string("(exported)");
  };
  EXPECT_EQ(messageOf(decimalExample(), inFormat(ExportFormat::Csv, "2")),
            "there is no step 2: the run has steps 0 to 1");
  // Steps 1 and 0 both exist in this run, so the checks on them pass and the refusal for the order
  // is the one raised.
  EXPECT_EQ(messageOf(decimalExample(), inFormat(ExportFormat::Csv, "1-0")),
            "the range 1-0 in the step list runs backwards");
  // The empty item between the commas is no number, and the message quotes the whole list, not the
  // item.
  EXPECT_EQ(messageOf(decimalExample(), inFormat(ExportFormat::Csv, "0,,1")),
            "the step list '0,,1' is not numbers and ranges such as 0,2-4,7-");
  RunRecord transcriptRun = decimalExample();
  // Marks the run as one read from a transcript, whose cells were already rounded to four
  // decimals. Two decimals are then refused, while the default of four is exported below.
  transcriptRun.decimalsKnown = 4;
  ExportOptions twoDecimals = inFormat(ExportFormat::Csv);
  twoDecimals.decimals = 2;
  EXPECT_EQ(messageOf(transcriptRun, twoDecimals), "a transcript holds 4 decimals; --decimals is for a run record");
  EXPECT_EQ(messageOf(transcriptRun, inFormat(ExportFormat::Csv, "1")), "(exported)");
}

// "3,0-1" is not sorted, "2-" runs to the given last step, and "1-1" is a range of one step, since
// only an end below the start counts as backwards.
TEST(StepList, NumbersAndRangesInTheOrderGiven) {
  EXPECT_EQ(parseStepList("all", 3), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(parseStepList("3,0-1", 3), (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(parseStepList("2-", 3), (std::vector<int>{2, 3}));
  EXPECT_EQ(parseStepList("1-1", 3), (std::vector<int>{1}));
}

}  // namespace
}  // namespace kvadrix5
