#!/usr/bin/env python3
"""Fails when an #include crosses the layers of the tree.

Game code (the game folders below, present or future) sees the engine only through platform/;
engine/ implements platform/ and knows nothing of the game; platform/ includes only itself.
Run by ctest; `check-layering.py ROOT` prints one line per offending include and exits 1.
`check-layering.py --self-test` runs the check on a small made-up tree.
"""

import os
import re
import sys
import tempfile

GAME = {"mission", "frontend", "garage", "wheel", "world", "helicopter", "ads", "sandbox"}
# Which top-level folders each layer may include from (standard headers are always fine).
ALLOWED = {
    "game": GAME | {"platform"},
    "engine": {"engine", "platform"},
    "platform": {"platform"},
}
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(top):
    if top in GAME:
        return "game"
    if top in ("engine", "platform"):
        return top
    return None


def top_folder(root, path):
    rel = os.path.relpath(os.path.normpath(path), root)
    return None if rel.startswith("..") else rel.split(os.sep)[0]


def target_of(root, source, name):
    """The top-level folder an include lands in: beside the including file first, then the root."""
    beside = os.path.join(os.path.dirname(source), name)
    if os.path.exists(beside):
        return top_folder(root, beside)
    return top_folder(root, os.path.join(root, name))


def check(root):
    problems = []
    for top in sorted(os.listdir(root)):
        layer = layer_of(top)
        if layer is None or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith(SOURCES):
                    continue
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = target_of(root, path, m.group(1))
                        if target and layer_of(target) and target not in ALLOWED[layer]:
                            rel = os.path.relpath(path, root)
                            problems.append(f'{rel}:{number}: {layer} code includes "{m.group(1)}"')
    return problems


def self_test():
    files = {
        "mission/Good.cpp": '#include "platform/Game.h"\n#include "world/Fire.h"\n#include <vector>\n',
        "mission/Bad.cpp": '#include "engine/core/Engine.h"\n',
        "helicopter/Rotor.h": '#include "../engine/core/Access.h"\n',
        "engine/core/Engine.cpp": '#include "engine/core/Engine.h"\n#include "platform/Game.h"\n',
        "engine/core/Peek.cpp": '#include "mission/Good.h"\n',
        "platform/Game.h": '#include "engine/core/Engine.h"\n',
        "tests/AnyTest.cpp": '#include "engine/core/Engine.h"\n#include "mission/Good.h"\n',
    }
    expected = [
        'engine/core/Peek.cpp:1: engine code includes "mission/Good.h"',
        'helicopter/Rotor.h:1: game code includes "../engine/core/Access.h"',
        'mission/Bad.cpp:1: game code includes "engine/core/Engine.h"',
        'platform/Game.h:1: platform code includes "engine/core/Engine.h"',
    ]
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        for name in ("engine/core/Access.h", "world/Fire.h", "mission/Good.h"):
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            open(os.path.join(root, name), "w").close()
        found = check(root)
    if found != expected:
        print("layering self-test: expected", *expected, "got", *found, sep="\n  ")
        return 1
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print("usage: check-layering.py ROOT | --self-test", file=sys.stderr)
        return 2
    problems = check(os.path.abspath(argv[1]))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
