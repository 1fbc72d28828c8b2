#!/usr/bin/env python3
"""Writes the seed corpus of the dialog fuzzer into fuzz/corpus/.

  make_corpus.py

Every end-to-end session's input (tests/sessions/<name>/input, UTF-8 with
LF) becomes session_<name>, in the program's bytes: code page 852 and CR LF,
the same conversion the session runner makes. A few hand-made dialogs
follow, written the same way. The fuzzer's standard input is its only input,
so a data file is either typed on standard input (an empty data file name)
or it is a file the run itself has written.
"""

import pathlib
import sys

# The letters the program's texts use; any other non-ASCII character is an error.
LETTERS = {"á": 0xA0, "é": 0x82, "í": 0xA1, "ó": 0xA2, "ö": 0x94,
           "ú": 0xA3, "ü": 0x81, "É": 0x90, "Ö": 0x99}


def program_bytes(text):
    out = bytearray()
    for ch in text:
        if ch == "\n":
            out += b"\r\n"
        elif ord(ch) < 0x80:
            out.append(ord(ch))
        elif ch in LETTERS:
            out.append(LETTERS[ch])
        else:
            sys.exit(f"no code page 852 letter for {ch!r}")
    return bytes(out)


HAND_MADE = {
    # Data typed on standard input (empty data file name), Rational, values.
    "stdin_data_rational": "n\nn\ni\n\n2\n2\n1 2\n3 4\nr\ne\n1\n1\ny\n2\n2\nn\n",
    # Keyboard Rational with negative and hexadecimal items, Pattern display.
    "rational_pattern": "n\nn\nn\n3\n3\nr\n1 2\n-3 4\n$10 -x3\n0 1\n2 3\n5 -7\n-1 1\n4 9\n0X7 2\n0\n1\n1\ny\n2\n2\ny\n3\n3\nn\n",
    # The same with 2^31 - 1 in a cell: the first step overflows.
    "rational_overflow": "n\nn\nn\n3\n3\nr\n1 2\n-3 4\n$10 -x3\n0 1\n2 3\n5 -7\n-1 1\n4 9\n0X7fffffff 2\n0\n1\n1\ny\n2\n2\ny\n3\n3\nn\n",
    # Decimal with exponents, a zero pivot refused, transcript on the screen.
    "decimal_transcript_screen": "n\ni\n\nMegjegyz\u00e9s a k\u00e9perny\u00f6n\nn\n2\n2\nt\n1.5e2\n-.25\n0\n3E-3\ne\n0\n0\n1\n1\ny\n2\n2\nn\n",
    # A transcript file that the run then reads back as its data file.
    "transcript_as_data": "n\ni\nt.txt\n3 3\ni\nt.txt\nt\ne\n1\n1\nn\n",
    # Printer wait, then a transcript name and a comment with a lone CR in each.
    "lone_cr_texts": "i\n\nI\nt\r.txt\nsor\rk\u00f6zben\nn\n1\n1\nt\n2.5\ne\n1\n1\nn\n",
}


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    corpus = root / "fuzz" / "corpus"
    corpus.mkdir(exist_ok=True)
    for old in corpus.iterdir():
        old.unlink()
    for session in sorted((root / "tests" / "sessions").iterdir()):
        text = (session / "input").read_text(encoding="utf-8")
        (corpus / f"session_{session.name}").write_bytes(program_bytes(text))
    for name, text in HAND_MADE.items():
        (corpus / f"hand_{name}").write_bytes(program_bytes(text))


if __name__ == "__main__":
    main()
