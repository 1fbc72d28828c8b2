#!/usr/bin/env python3
"""Inlines the web page of Kvadrix5 into one self-contained file.

  build.py --program BUILD/kvadrix5.js --companions BUILD/kvadrix5-companions.js
           --output BUILD/kvadrix5.html

The page holds everything it runs: the program's WebAssembly (gzipped and
base64, beside kvadrix5.js) and the companions' (kvadrix5-export and
kvadrix5-check as calls, beside kvadrix5-companions.js), their JavaScript,
and the page's own modules (web/page/main.js and what it imports: the
terminal, xterm.js and its fit addon, from web/node_modules as pinned by
web/package-lock.json) bundled by esbuild into one script, with the code
page 852 table taken from text/cp852.h; and its style. (The program tells the page which
question it asks: the page needs none of the dialog's texts.) Nothing is fetched when it runs, so it works opened as a file and
from any static server.

The table is also written beside the page as cp852-table.json, for the tests.
"""

import argparse
import base64
import gzip
import json
import os
import re
import subprocess
import sys

WEB = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(WEB)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def cp852_table(source_path):
    """The code points of the bytes 0x80..0xFF, from the C++ initializer."""
    source = read_text(source_path)
    match = re.search(r"kCp852Upper\s*=\s*\{(.*?)\};", source, re.S)
    if not match:
        sys.exit("%s: no kCp852Upper initializer found" % source_path)
    body = re.sub(r"//[^\n]*", "", match.group(1))
    points = [int(token, 16) for token in re.findall(r"0x[0-9A-Fa-f]+", body)]
    leftover = re.sub(r"0x[0-9A-Fa-f]+|[\s,]", "", body)
    if len(points) != 128 or leftover or len(set(points)) != 128 or min(points) < 0x80:
        sys.exit("%s: kCp852Upper must hold 128 distinct code points from 0x80 up" % source_path)
    return points


def header_constants():
    """The constants the page shares with the program, read from its C++
    headers: the record's keys and names (record/record_format.h), the most
    decimals an export takes (run/value_text.h), the zero tolerance of the
    Pattern display and the assistant (assist/assist.h), and each export
    format's name and file extension (export/formats.h)."""
    def found(pattern, path, many=False):
        text = read_text(os.path.join(ROOT, path))
        matches = re.findall(pattern, text)
        if not matches:
            sys.exit("%s: no %s" % (path, pattern))
        return matches if many else matches[0]

    record = dict(found(r'inline constexpr std::string_view (k\w+) = "([^"]*)";', os.path.join("record", "record_format.h"),
                        many=True))
    formats = dict(found(r'\{ExportFormat::\w+, "(\w+)", "(\.\w+)",', os.path.join("export", "formats.h"), many=True))
    return {
        "record": record,
        "maxDecimals": int(found(r"constexpr int kMaxDecimals = (\d+);", os.path.join("run", "value_text.h"))),
        "zeroTolerance": float(found(r"constexpr double kZeroTolerance = ([0-9.e+-]+);",
                                     os.path.join("assist", "assist.h"))),
        "exportExtensions": formats,
    }


def script_text(path):
    """A script for an inline <script> element, without its source map link.
    Such an element ends at the first "</script", whatever the JavaScript
    around it means, so a script that holds one is refused."""
    text = re.sub(r"^//# sourceMappingURL=.*$", "", read_text(path), flags=re.M)
    if re.search(r"</script|<!--", text, re.I):
        sys.exit("%s: holds </script or <!--, which would break its inline element" % path)
    return text


def style_text(path):
    text = re.sub(r"/\*# sourceMappingURL=.*?\*/", "", read_text(path))
    if re.search(r"</style", text, re.I):
        sys.exit("%s: holds </style" % path)
    return text


def module_path(modules, *parts):
    path = os.path.join(modules, *parts)
    if not os.path.exists(path):
        sys.exit("%s is missing: run `npm ci` in %s first" % (path, WEB))
    return path


# The browsers the page is for: WebAssembly, DecompressionStream and
# ResizeObserver are older than these.
BUNDLE_TARGET = "es2020"


def bundle(modules, table):
    """The page's modules as one script, by the esbuild of the lock file.
    The code page table is put in for the identifier kvadrix5Cp852Upper,
    the headers' constants for kvadrix5Constants."""
    esbuild = module_path(modules, ".bin", "esbuild")
    run = subprocess.run(
        [esbuild, os.path.join(WEB, "page", "main.js"), "--bundle", "--format=iife",
         "--target=" + BUNDLE_TARGET, "--charset=utf8", "--legal-comments=none", "--log-level=warning",
         "--define:kvadrix5Cp852Upper=" + json.dumps(table, separators=(",", ":")),
         "--define:kvadrix5Constants=" + json.dumps(header_constants(), separators=(",", ":"))],
        capture_output=True, text=True, encoding="utf-8")
    if run.returncode != 0:
        sys.exit("esbuild failed:\n" + run.stderr)
    if run.stderr:
        sys.exit("esbuild warned:\n" + run.stderr)
    text = run.stdout
    if re.search(r"</script|<!--", text, re.I):
        sys.exit("the bundle holds </script or <!--, which would break its inline element")
    return text


def wasm_element(element_id, program_js):
    """The WebAssembly beside a module's JavaScript, gzipped (the page has
    the browser's DecompressionStream undo it) and as base64 in an element:
    a third of its size. The same bytes give the same page."""
    with open(os.path.splitext(program_js)[0] + ".wasm", "rb") as f:
        wasm = base64.b64encode(gzip.compress(f.read(), 9, mtime=0)).decode("ascii")
    return '<script type="application/gzip-base64" id="%s">%s</script>' % (element_id, wasm)


def build_page(program_js, companions_js, modules, table):
    style = "\n".join(style_text(p) for p in (
        module_path(modules, "@xterm", "xterm", "css", "xterm.css"),
        os.path.join(WEB, "page.css")))
    # The two modules emscripten made define createKvadrix5 and
    # createKvadrix5Companions for the bundle that follows them.
    scripts = [
        script_text(program_js),
        script_text(companions_js),
        bundle(modules, table),
    ]
    elements = [wasm_element("kvadrix5-wasm", program_js),
                wasm_element("kvadrix5-companions-wasm", companions_js)]
    elements += ["<script>\n%s\n</script>" % s for s in scripts]
    page = read_text(os.path.join(WEB, "page.html"))
    for marker in ("@STYLE@", "@SCRIPTS@"):
        if page.count(marker) != 1:
            sys.exit("page.html: %s must occur once" % marker)
    return page.replace("@STYLE@", style).replace("@SCRIPTS@", "\n".join(elements))


def write_file(path, text):
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="kvadrix5.js of the web build")
    parser.add_argument("--companions", required=True, help="kvadrix5-companions.js of the web build")
    parser.add_argument("--output", required=True, help="the page to write")
    parser.add_argument("--modules", default=os.path.join(WEB, "node_modules"),
                        help="the node modules installed from web/package-lock.json")
    args = parser.parse_args()
    table = cp852_table(os.path.join(ROOT, "text", "cp852.h"))
    write_file(args.output, build_page(args.program, args.companions, args.modules, table))
    write_file(os.path.join(os.path.dirname(args.output), "cp852-table.json"), json.dumps(table))


if __name__ == "__main__":
    main()
