#!/usr/bin/env python3
"""The program's layers include only downwards.

    layer_includes.py SOURCE_DIRECTORY

Every #include "folder/file.h" in a layer's files must name a file of the
same layer or of a layer below it; the entry point (main.cc,
command_line.*) may include any layer. output/ and record/ stand side by
side and include neither each other. Exits 1 and names each include that
runs upwards or sideways, or names a folder that is no layer.
"""
import pathlib
import re
import sys

# From the bottom up; layers of one rank stand side by side.
RANKS = {"core": 0, "text": 1, "os": 2, "io": 3, "output": 4, "record": 4, "dialog": 5}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"')


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    for layer, rank in RANKS.items():
        for path in sorted((root / layer).glob("*")):
            if path.suffix not in (".h", ".cc"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                where = f"{path.relative_to(root)}:{number}: {line.strip()}"
                if target not in RANKS:
                    faults.append(f"{where}: {target}/ is no layer of the program")
                elif target != layer and RANKS[target] >= rank:
                    faults.append(f"{where}: {target}/ is not below {layer}/")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
