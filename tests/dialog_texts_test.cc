#include "text/dialog_texts.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kvadrix5 {
namespace {

struct TextCase {
  const char* what;
  std::string_view text;
  std::string_view bytes;
};

// The documented bytes of the accented letters the program writes, and
// ASCII (blanks and punctuation included) unchanged.
TEST(DialogTexts, LettersBecomeTheirCodePage852Bytes) {
  const TextCase cases[] = {
      {"á", cp852Text<u8"á">, "\xA0"},
      {"é", cp852Text<u8"é">, "\x82"},
      {"í", cp852Text<u8"í">, "\xA1"},
      {"ó", cp852Text<u8"ó">, "\xA2"},
      {"ö", cp852Text<u8"ö">, "\x94"},
      {"ú", cp852Text<u8"ú">, "\xA3"},
      {"ü", cp852Text<u8"ü">, "\x81"},
      {"É", cp852Text<u8"É">, "\x90"},
      {"Ö", cp852Text<u8"Ö">, "\x99"},
      {"ASCII", cp852Text<u8"  A(30, 1)=? (i/n) ! ">, "  A(30, 1)=? (i/n) ! "},
      {"empty", cp852Text<u8"">, ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(c.text, c.bytes) << c.what;
}

// Whole texts, each as the program writes it: ö where Hungarian writes ő,
// every blank kept.
TEST(DialogTexts, PromptsAreTheBytesTheProgramWrites) {
  const TextCase cases[] = {
      {"banner", kBanner, " VARDOLIX V\x90GREHAJTASA, MEGADOTT F\x99" "ELEM ALAPJAN "},
      {"printer", kPrinterPrompt, "K\x82r nyomtat\xA2t ? (i/n) "},
      {"another step", kAnotherPrompt, " K\x82r \xA3jabb b\xA0zistranszform\xA0" "ci\xA2t? (y/n) "},
      {"retry", kRetryLine, " Hib\xA0s sz\xA0m, adja meg \xA3jra ! "},
      {"zero denominator", kZeroDenominator, "nevez\x94 nem lehet nulla !"},
      {"closing", kClosing, " K\x94sz\x94n\x94m a munk\xA0t! "},
      {"overwrite", kOverwritePrompt, " A file m\xA0r l\x82tezik. Fel\x81l\xA1rjuk ? (i/n) "},
      {"too few", kTooFew, " Legal\xA0" "bb 1 legyen ! "},
      {"cannot open", kCannotOpenStart, " A file nem nyithat\xA2 meg ("},
      {"bad data file", kBadDataFileStart, " Hib\xA0s adatfile: "},
  };
  for (const TextCase& c : cases) EXPECT_EQ(c.text, c.bytes) << c.what;
}

}  // namespace
}  // namespace kvadrix5
