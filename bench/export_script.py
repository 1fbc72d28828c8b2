#!/usr/bin/env python3
"""A run record as CSV or Markdown, written as a user would write it with
json and "%.4f": the measure that bench/compare.py holds kvadrix5-export to.

  export_script.py csv|markdown RECORD > OUT
"""
import json
import sys


def block(form, step, line, next_pivot):
    pivot = line.get("pivot")
    caption = "After step %d: pivot (%d, %d)" % (step, pivot["row"], pivot["column"]) if pivot else "Entered tableau"
    rows = [["%.4f" % value for value in row] for row in line["cells"]]
    if form == "csv":
        out = [",".join(['"%s"' % caption if "," in caption else caption] + line["columnLabels"])]
        out += [",".join([label] + row) for label, row in zip(line["rowLabels"], rows)]
        if next_pivot:
            out.append("pivot,%d,%d" % (next_pivot["row"], next_pivot["column"]))
        return "\n".join(out) + "\n"
    if next_pivot:
        marked = rows[next_pivot["row"] - 1]
        marked[next_pivot["column"] - 1] = "**%s**" % marked[next_pivot["column"] - 1]
    out = ["## " + caption, "", "|   |" + "".join(" %s |" % label for label in line["columnLabels"]),
           "|:---|" + "---:|" * len(line["columnLabels"])]
    out += ["| %s |" % label + "".join(" %s |" % text for text in row) for label, row in zip(line["rowLabels"], rows)]
    if next_pivot:
        out += ["", "In bold: the pivot of step %d." % (step + 1)]
    return "\n".join(out) + "\n"


def main():
    form, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as record:
        before = None
        for step, text in enumerate(record):
            line = json.loads(text)
            if before is not None:
                sys.stdout.write(("\n" if step > 1 else "") + block(form, step - 1, before, line["pivot"]))
            before = line
        sys.stdout.write(("\n" if step > 0 else "") + block(form, step, before, None))


if __name__ == "__main__":
    main()
