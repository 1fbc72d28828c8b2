// Every text of the dialog, on the screen and in the transcript, as the user
// reads it: written in UTF-8 here and turned into the code page 852 bytes the
// program writes when it is built (cp852Text; a letter the code page lacks
// stops the build). The program writes ö where Hungarian writes ő
// ("föelem", "nevezö", "Köszönöm"), and so do these texts; every blank
// counts. A new text is one more line in the group of the part of the run
// that writes it.
#pragma once

#include <string_view>

#include "text/cp852.h"

namespace kvadrix5 {

// Start-up: the banner and the questions before the tableau.
inline constexpr std::string_view kBanner = cp852Text<u8" VARDOLIX VÉGREHAJTASA, MEGADOTT FÖELEM ALAPJAN ">;
// Under the banner on the screen and in the transcript's header.
inline constexpr std::string_view kCreditLine = cp852Text<u8"Kvadrix5 fejlesztöi, 2026. december">;
inline constexpr std::string_view kPrinterPrompt = cp852Text<u8"Kér nyomtatót ? (i/n) ">;
inline constexpr std::string_view kPrinterWait =
    cp852Text<u8" Kapcsolja be a nyomtatót,majd nyomja le az ENTER billentyüt">;
inline constexpr std::string_view kTranscriptPrompt =
    cp852Text<u8"Kívánja a számításokat file-ba írni ? (i/n) ">;
inline constexpr std::string_view kTranscriptNamePrompt =
    cp852Text<u8"   Kérem, adja meg az output file nevét : ">;
// At a keyboard, after a transcript name that would empty a file holding
// something; only "i" or "I" empties it.
inline constexpr std::string_view kOverwritePrompt = cp852Text<u8" A file már létezik. Felülírjuk ? (i/n) ">;
inline constexpr std::string_view kCommentPrompt = cp852Text<u8" Megjegyzés (max.200 karakter) : ">;

// Tableau entry: the data source, the dimensions, the arithmetic, the cells.
inline constexpr std::string_view kSourcePrompt = cp852Text<u8"Az adatokat file -ból olvassuk be ? (i/n) ">;
inline constexpr std::string_view kFileNamePrompt = cp852Text<u8"  Kérem, adja meg a adatfile nevét: ">;
// A count prompt is its start, the largest count and kCountPromptEnd.
inline constexpr std::string_view kRowCountPrompt = cp852Text<u8" Kérem, adja meg a sorok számát (max.">;
inline constexpr std::string_view kColumnCountPrompt = cp852Text<u8"                 oszlopok száma (max.">;
inline constexpr std::string_view kCountPromptEnd = cp852Text<u8") ">;
inline constexpr std::string_view kTooMany = cp852Text<u8" Legfeljebb 30 lehet ! ">;
inline constexpr std::string_view kTooFew = cp852Text<u8" Legalább 1 legyen ! ">;
inline constexpr std::string_view kArithmeticPrompt =
    cp852Text<u8"Tizedes- vagy racionális törtekkel számolunk ? (t/r) ">;
inline constexpr std::string_view kCellsHeading = cp852Text<u8" Kérem, adja meg soronként a táblázat elemeit ">;
inline constexpr std::string_view kFractionHint =
    cp852Text<u8" A számlálót és nevezöt kérem szóközzel válassza el ! ">;
// A cell prompt: kCellPromptStart, the row, kCellPromptBetween, the column
// (each in a field of 2), kCellPromptEnd.
inline constexpr std::string_view kCellPromptStart = cp852Text<u8" A(">;
inline constexpr std::string_view kCellPromptBetween = cp852Text<u8",">;
inline constexpr std::string_view kCellPromptEnd = cp852Text<u8")=">;
inline constexpr std::string_view kZeroDenominator = cp852Text<u8"nevezö nem lehet nulla !">;
// At a keyboard, after a data file that could not be read: kBadDataFileStart,
// the name as typed, kBadDataFileLine, the line number written bare,
// kBadDataFileMessage, the failure's message, kBadDataFileEnd.
inline constexpr std::string_view kBadDataFileStart = cp852Text<u8" Hibás adatfile: ">;
inline constexpr std::string_view kBadDataFileLine = cp852Text<u8", ">;
inline constexpr std::string_view kBadDataFileMessage = cp852Text<u8". sor: ">;
inline constexpr std::string_view kBadDataFileEnd = cp852Text<u8" ">;

// At every number prompt at a keyboard, after a number that cannot be read.
inline constexpr std::string_view kRetryLine = cp852Text<u8" Hibás szám, adja meg újra ! ">;
// At a file name prompt at a keyboard, after a name that cannot be opened:
// kCannotOpenStart, the failure's message, kCannotOpenEnd.
inline constexpr std::string_view kCannotOpenStart = cp852Text<u8" A file nem nyitható meg (">;
inline constexpr std::string_view kCannotOpenEnd = cp852Text<u8"), adja meg újra ! ">;
// At a file name prompt at a keyboard, after a name longer than a name can be.
inline constexpr std::string_view kNameTooLong = cp852Text<u8" A név legfeljebb 50 karakter lehet, adja meg újra ! ">;

// The steps: the display mode, the tableau's titles, the pivot, another step.
inline constexpr std::string_view kDisplayPrompt =
    cp852Text<u8" A képernyöre az eredményeket vagy csak 01-et írjunk ? (e/0) ">;
inline constexpr std::string_view kStartingTableauTitle = cp852Text<u8" Az eredeti táblázat :">;
// The step title is its start, the step number in a field of 2, its end.
inline constexpr std::string_view kStepTitleStart = cp852Text<u8" A táblázat a(z) ">;
inline constexpr std::string_view kStepTitleEnd = cp852Text<u8". módosítás után :">;
inline constexpr std::string_view kRowPrompt = cp852Text<u8"Adja meg a föelem sorát ">;
inline constexpr std::string_view kColumnPrompt = cp852Text<u8"               oszlopát ">;
inline constexpr std::string_view kZeroPivot = cp852Text<u8" FÖELEM NEM LEHET NULLA ! ">;
inline constexpr std::string_view kAnotherPrompt = cp852Text<u8" Kér újabb bázistranszformációt? (y/n) ">;

// Closing.
inline constexpr std::string_view kClosing = cp852Text<u8" Köszönöm a munkát! ">;
// Where the console window would close with the program (a double-click
// on Windows), the last prompt, after the closing words or the report.
inline constexpr std::string_view kExitPrompt =
    cp852Text<u8" Nyomja le az ENTER billentyüt a kilépéshez ! ">;

// The transcript: its two opening lines, its header, each pivot record.
inline constexpr std::string_view kTranscriptFileNameStart = cp852Text<u8" filename: ">;
inline constexpr std::string_view kTranscriptProgramLine = cp852Text<u8" program:  Kvadrix5">;
inline constexpr std::string_view kTranscriptTitle = cp852Text<u8"VARDOLIX, MEGADOTT FÖELEMEK ALAPJAN">;
// The data line: its start, the data file name, and after keyboard entry
// (the name empty) kKeyboardSource.
inline constexpr std::string_view kDataFileStart = cp852Text<u8" adatfile: ">;
inline constexpr std::string_view kKeyboardSource = cp852Text<u8" kézi beolvasás ">;
inline constexpr std::string_view kDecimalStart = cp852Text<u8" tizedestört = ">;
inline constexpr std::string_view kDecimalTrue = cp852Text<u8".True.">;
inline constexpr std::string_view kDecimalFalse = cp852Text<u8".False.">;
// The counts line: its start, the row count, kCountsBetween, the column count.
inline constexpr std::string_view kCountsStart = cp852Text<u8" sorok és oszlopok száma:    ">;
inline constexpr std::string_view kCountsBetween = cp852Text<u8" ; ">;
inline constexpr std::string_view kEnteredTableauTitle = cp852Text<u8" A beolvasott mátrix : ">;
// A pivot record: its start, the row, kPivotRecordBetween, the column (each
// in a field of 2).
inline constexpr std::string_view kPivotRecordStart = cp852Text<u8"A föelem sora és oszlopa: ">;
inline constexpr std::string_view kPivotRecordBetween = cp852Text<u8" ,">;

}  // namespace kvadrix5
