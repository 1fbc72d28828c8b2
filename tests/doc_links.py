#!/usr/bin/env python3
"""Checks the links of the README and the guides: every relative link names
a file of the source tree, and every #anchor a heading of the page it
points at (as GitHub derives anchors from headings).

  doc_links.py SOURCE_DIRECTORY
"""

import pathlib
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(page):
    """The page's lines outside fenced and indented code blocks."""
    in_fence = False
    in_indented = False
    previous_blank = True
    for line in page.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        blank = line.strip() == ""
        # An indented block begins after a blank line and goes on through
        # blank and indented lines.
        if line.startswith("    ") and (previous_blank or in_indented):
            in_indented = True
        elif not blank:
            in_indented = False
        previous_blank = blank
        if not in_fence and not in_indented:
            yield line


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, blanks as -."""
    text = re.sub(r"`|\*\*|__", "", heading).lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(page):
    return {anchor(m.group(1)) for line in prose_lines(page) if (m := HEADING.match(line))}


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    faults = []
    for page in pages:
        for line in prose_lines(page):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue  # an address outside the tree
                path, _, fragment = target.partition("#")
                linked = (page.parent / path).resolve() if path else page
                where = f"{page.relative_to(root)}: {target}"
                if not linked.exists():
                    faults.append(f"{where}: no such file")
                elif fragment and (linked.suffix != ".md" or fragment not in anchors(linked)):
                    faults.append(f"{where}: no such heading")
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(pages)} pages checked, {len(faults)} broken links")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
