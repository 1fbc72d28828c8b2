#!/usr/bin/env python3
"""Every layer's files include only what the layer links.

    layer_includes.py SOURCE_DIRECTORY LAYERS_FILE

LAYERS_FILE is the build's own account of the layers (cmake/layers.cmake):
a line per layer with its folder, the include path of its sources and that
of its users, each a folder of links to the layers that path brings. A
layer's source file may include a file of a layer its target links; a
header only one its users are given, so that no header needs what the
layer links privately. This holds every layer to the links even where no
build of this system compiles it (the page's library, the Windows seam)
and every header even where nothing outside its layer includes it.

Besides: every folder of the project that holds sources is a layer's or
one of PROGRAM_FOLDERS, whose files stand above the layers. Exits 1 and
names each include that the links do not allow, or each folder of sources
that no layer claims.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Folders whose files are programs, tests or tools over the layers: the
# compiler holds them to what their targets link.
PROGRAM_FOLDERS = {"tests", "bench", "fuzz", "web", "cmake", "packaging", "examples", "docs", "man"}
# Folders that a build leaves out where what they need is missing
# (nlohmann/json; kvadrix5-utf8 on Windows): checked where configured.
OPTIONAL_FOLDERS = {"run", "check", "export", "utf8"}
# The entry points of the programs, in their layers' folders but no part
# of them.
MAINS = {"main.cc", "export/main.cc", "check/main.cc", "utf8/main.cc"}


def reachable(include_path):
    """The files and folders the include path's layer folders hold, by name."""
    names = set()
    for directory in include_path.split(";"):
        directory = pathlib.Path(directory)
        if directory.parent.name != "layers" or not directory.is_dir():
            continue  # a library's own path (GoogleTest, nlohmann/json)
        names.update(entry.name for entry in directory.iterdir())
    return names


def read_layers(path):
    layers = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        folder, sources, headers = line.split("\t")
        layers[folder] = (reachable(sources), reachable(headers))
    return layers


def faults_of(root, folder, sources, headers):
    faults = []
    directory = root / folder
    for path in sorted(directory.iterdir()):
        name = path.relative_to(root).as_posix()
        if path.suffix not in (".h", ".cc") or name in MAINS:
            continue
        if folder == "." and path.name != "command_line.h" and path.name != "command_line.cc":
            continue
        allowed = headers if path.suffix == ".h" else sources
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            first = target.split("/")[0]
            if first not in allowed:
                kind = "its users are" if path.suffix == ".h" else "it is"
                faults.append(f"{name}:{number}: {line.strip()}: {first} is not linked where {kind} built")
    return faults


def unclaimed_folders(root, layers):
    faults = []
    for path in sorted(root.iterdir()):
        if not path.is_dir() or path.name.startswith(".") or path.name.startswith("build"):
            continue
        if path.name in layers or path.name in PROGRAM_FOLDERS or path.name in OPTIONAL_FOLDERS:
            continue
        if any(child.suffix in (".h", ".cc") for child in path.rglob("*")):
            faults.append(f"{path.name}/: sources in a folder that is no layer's")
    return faults


def main():
    root = pathlib.Path(sys.argv[1])
    layers = read_layers(sys.argv[2])
    faults = []
    for folder, (sources, headers) in layers.items():
        faults += faults_of(root, folder, sources, headers)
    faults += unclaimed_folders(root, layers)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
