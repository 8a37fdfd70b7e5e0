#!/usr/bin/env python3
"""Cases of scripts/check-architecture, each run on a small tree of its own: what a check
refuses, and where --fix points a reference after code has moved.

Usage: check_architecture_test.py PATH_OF_CHECK_ARCHITECTURE
"""
import os
import subprocess
import sys
import tempfile

# name, files of the tree, the document, with --fix, expected exit status, the document expected
# afterwards (None: unchanged), a text the output must contain.
CASES = [
    ("a reference whose line names what it points at holds",
     {"a.cpp": "// a\nvoid Foo() {}\n"},
     "see `a.cpp:2` `Foo`", False, 0, None, "1 references hold"),
    ("a line that no longer names it is refused",
     {"a.cpp": "\n\nvoid Foo() {}\n"},
     "see `a.cpp:2` `Foo`", False, 1, None, "`a.cpp:2` does not mention Foo"),
    ("the name may stand on the next line",
     {"a.cpp": "void Foo() {}\n"},
     "see `a.cpp:1`\n  `Foo`", False, 0, None, "1 references hold"),
    ("a fix prefers the definition to a call nearer by",
     {"a.cpp": "int x = Foo();\n  Foo();\n\n\nint Foo() { return 1; }\n"},
     "see `a.cpp:3` `Foo`", True, 0, "see `a.cpp:5` `Foo`", "`a.cpp:3` -> `a.cpp:5`"),
    ("a fix moves a line that only mentions the name to its definition",
     {"a.cpp": "// Foo is below\nvoid Foo() {}\n"},
     "see `a.cpp:1` `Foo`", True, 0, "see `a.cpp:2` `Foo`", "pointed anew"),
    ("a qualified name picks its own class's method",
     {"b.cpp": "void A::Run() {}\n\nvoid B::Run() {}\n"},
     "see `b.cpp:1` `B::Run`", True, 0, "see `b.cpp:3` `B::Run`", ""),
    ("a constructor is not taken for the destructor",
     {"c.cpp": "T::~T() = default;\n\nT::T() {}\n"},
     "see `c.cpp:1` `T::T`", True, 0, "see `c.cpp:3` `T::T`", ""),
    ("a destructor's line does not name its class",
     {"c.h": "class T {\n  ~T();\n};\n"},
     "see `c.h:2` `T`", False, 1, None, "`c.h:2` does not mention T"),
    ("a class is found by its definition, not by its forward declaration",
     {"c.h": "class T;\n\nclass T {\n};\n"},
     "see `c.h:1` `T`", True, 0, "see `c.h:3` `T`", ""),
    ("a table row defines its name",
     {"t.h": "#define TABLE(X) \\\n  X(ADD, 1) \\\n  X(SUB, 2)\n// SUB is last\n"},
     "see `t.h:4` `SUB`", True, 0, "see `t.h:3` `SUB`", ""),
    ("of two overloads the one nearer the old line wins",
     {"d.cpp": "void F(int) {}\n" + "\n" * 8 + "void F(double) {}\n"},
     "see `d.cpp:7` `F`", True, 0, "see `d.cpp:10` `F`", ""),
    ("a file that moved is followed when the tree holds one of its name",
     {"new/e.h": "class E {};\n"},
     "see `old/e.h:1` `E`", True, 0, "see `new/e.h:1` `E`", ""),
    ("without --fix a file that moved is refused",
     {"new/e.h": "class E {};\n"},
     "see `old/e.h:1` `E`", False, 1, None, "`old/e.h` does not exist"),
    ("a header that now forwards is followed to the one it includes",
     {"f.h": '#pragma once\n#include "g.h"\n', "g.h": "#pragma once\n\nclass G {};\n"},
     "see `f.h:5` `G`", True, 0, "see `g.h:3` `G`", ""),
    ("a name that is nowhere in its file is refused also by a fix",
     {"a.cpp": "void Foo() {}\n"},
     "see `a.cpp:1` `Bar`", True, 1, None, "Bar is nowhere in `a.cpp`"),
    ("a reference that names nothing is refused",
     {"a.cpp": "void Foo() {}\n"},
     "see `a.cpp:1` and more", False, 1, None, "names nothing"),
    ("a bare path must exist; a pattern with <...> is no path",
     {"a.cpp": "\n"},
     "`a.cpp`, `tests/<name>.sh` and `nowhere/x.h`", False, 1, None,
     "`nowhere/x.h` does not exist"),
]


def run_case(checker, files, document, fix):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        os.makedirs(os.path.join(root, "docs"))
        doc_path = os.path.join(root, "docs", "ARCHITECTURE.md")
        with open(doc_path, "w", encoding="utf-8") as out:
            out.write(document)
        command = [sys.executable, checker] + (["--fix"] if fix else []) + [root]
        result = subprocess.run(command, capture_output=True, text=True, check=False)
        with open(doc_path, encoding="utf-8") as text:
            return result.returncode, result.stdout, text.read()


def main():
    checker = sys.argv[1]
    failures = 0
    for name, files, document, fix, status, expected_doc, output in CASES:
        got_status, got_output, got_doc = run_case(checker, files, document, fix)
        wanted_doc = document if expected_doc is None else expected_doc
        problems = []
        if got_status != status:
            problems.append(f"exit status {got_status}, expected {status}")
        if got_doc != wanted_doc:
            problems.append(f"document {got_doc!r}, expected {wanted_doc!r}")
        if output not in got_output:
            problems.append(f"output lacks {output!r}")
        if problems:
            failures += 1
            print(f"FAIL {name}: " + "; ".join(problems) + f"\n  output: {got_output!r}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
