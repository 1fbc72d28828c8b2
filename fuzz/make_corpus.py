#!/usr/bin/env python3
"""Writes the seed corpus of the dialog fuzzer into fuzz/corpus/.

  make_corpus.py

Every end-to-end session's input (tests/sessions/<name>/input, ASCII with
LF) becomes session_<name>, with CR LF line ends as typed at a console
and the run recorded; a session with --interactive among its args is a
keyboard seed, and one that also runs as an answer file (as_answer_file/)
gives a second seed, session_<name>_as_answer_file, without a keyboard. A
few hand-made dialogs follow, written in UTF-8 and converted to code page
852.
Each seed begins with the byte that chooses the console (a person at a
keyboard or not) and, for the seeds with a data file, carries the file's
content before a NUL byte.
"""

import pathlib

# The first byte of a fuzzer input chooses the console (see dialog_fuzz.cc).
KEYBOARD = 1
WITH_DATA_FILE = 2
RECORDED = 4


def program_bytes(text):
    """UTF-8 text with LF line ends in the program's bytes: code page 852, CR LF."""
    return text.replace("\n", "\r\n").encode("cp852")


def seed(text, keyboard=False, data_file=None, recorded=False):
    flags = ((KEYBOARD if keyboard else 0) | (WITH_DATA_FILE if data_file is not None else 0) |
             (RECORDED if recorded else 0))
    data = b"" if data_file is None else program_bytes(data_file) + b"\0"
    return bytes([flags]) + data + program_bytes(text)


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

# Seeds at a keyboard: typos at every kind of number prompt.
KEYBOARD_MADE = {
    "typos_decimal": "n\nn\nn\n2x\n2\n1,5\n2\nt\n1e400\n1\n2\n3\n4\ne\n\x1b[A1\n1\nx\n1\nn\n",
    "typos_rational": "n\nn\nn\n2\n2\nr\n3/4\n3 4\n0.5\n1 2\n2 x\n2 1\n5\n0\n1 1\ne\n1\n1\nn\n",
    "typo_then_end": "n\nn\nn\n1\n1\nt\n1,5\n",
    # A transcript name with a lone CR, read back as the data file: the
    # bad-data-file line writes the name back.
    "lone_cr_name_as_data": "n\ni\nt.\rtxt\n\ni\nt.\rtxt\n\n1\n1\n4\nt\ne\n1\n1\nn\n",
}

# Seeds with a data file "adat.txt", read by name or with a typo in it.
DATA_FILE_MADE = {
    "data_decimal": ("n\ni\nt.txt\n\ni\nadat.txt\nt\ne\n1\n1\ny\n2\n2\nn\n", "2\n2\n1 2 remark\n3 4\n"),
    "data_rational_pattern": ("n\nn\ni\nadat.txt\nr\n0\n1\n1\nn\n", "\n3\n2\n2.5 -0.5\n\n7 3.5\n1 1\n"),
    "data_typo": ("n\nn\ni\nadat.txt\nt\ne\n1\n1\nn\n", "2\n2\n1,5 2\n3 4\n"),
}

# Seeds at a keyboard with a data file "adat.txt": a file that cannot be
# read or opened, and a transcript name that would empty it.
KEYBOARD_DATA_FILE_MADE = {
    "bad_data_file": ("n\nn\ni\nadat.txt\nnope.txt\n\n1\n1\n5\nt\ne\n1\n1\nn\n", "2\n2\n1 2\n3,5 4\n"),
    "transcript_over_data": ("n\ni\nadat.txt\nn\nadat.txt\ni\n\ni\nadat.txt\n\n1\n1\n4\nt\ne\n1\n1\nn\n",
                             "1\n1\n4\n"),
}


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    corpus = root / "fuzz" / "corpus"
    corpus.mkdir(exist_ok=True)
    for old in corpus.iterdir():
        old.unlink()
    for session in sorted((root / "tests" / "sessions").iterdir()):
        text = (session / "input").read_text(encoding="utf-8")
        args = session / "args"
        keyboard = args.exists() and "--interactive" in args.read_text().split()
        (corpus / f"session_{session.name}").write_bytes(seed(text, keyboard, recorded=True))
        if (session / "as_answer_file").is_dir():
            (corpus / f"session_{session.name}_as_answer_file").write_bytes(seed(text, recorded=True))
    for name, text in HAND_MADE.items():
        (corpus / f"hand_{name}").write_bytes(seed(text))
    for name, text in KEYBOARD_MADE.items():
        (corpus / f"keyboard_{name}").write_bytes(seed(text, keyboard=True))
    for name, (text, data) in DATA_FILE_MADE.items():
        (corpus / f"file_{name}").write_bytes(seed(text, data_file=data))
    for name, (text, data) in KEYBOARD_DATA_FILE_MADE.items():
        (corpus / f"keyboard_file_{name}").write_bytes(seed(text, keyboard=True, data_file=data))


if __name__ == "__main__":
    main()
