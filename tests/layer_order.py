#!/usr/bin/python3
"""The program's layers, read from its own #include lines.

Every folder of src/ (and the public headers of include/lcladder/) stands on
a floor; a file may include its own floor and the floors below it, never one
above, and no two folders may include each other round a cycle. Run with the
source tree's root; exits 1 and names every include that breaks the order.
With --self-test it runs itself on small trees that break the order and
fails unless it catches each of them.
"""

import os
import re
import sys
import tempfile

# Top to bottom. Folders on one floor may include each other, but not round
# a cycle.
FLOORS = [
    ["main.cpp", "serve_main.cpp"], # the programs' entries
    ["dialogue", "cli", "server"],  # the front ends
    ["lcladder"],                   # the library's public headers
    ["design"],                     # the design service
    ["analysis", "export", "report"],
    ["synthesis"],
    ["ladder"],
    ["record"],
    ["console"],                    # the ground
]
HEIGHT = {folder: len(FLOORS) - i for i, floor in enumerate(FLOORS) for folder in floor}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def source_files(root):
    """(folder, path) of every header and source the layers cover."""
    for top, folder_of in ((os.path.join(root, "src"), None), (os.path.join(root, "include"), "lcladder")):
        if not os.path.isdir(top):
            continue
        for directory, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, top)
                parts = relative.split(os.sep)
                folder = folder_of or (parts[0] if len(parts) > 1 else name)
                yield folder, path


def folder_of_include(including_folder, target):
    """The folder an include names: its first part, or the including file's own."""
    parts = target.split("/")
    return parts[0] if len(parts) > 1 else including_folder


def check(root):
    """The faults of the tree as lines of text (none when it keeps the order)."""
    faults = []
    edges = {}
    for folder, path in source_files(root):
        if folder not in HEIGHT:
            faults.append(f"{os.path.relpath(path, root)}: folder '{folder}' stands on no floor of the layer order")
            continue
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                found = INCLUDE.match(line)
                if not found:
                    continue
                target = found.group(1)
                to = folder_of_include(folder, target)
                where = f"{os.path.relpath(path, root)}:{number}"
                if to not in HEIGHT:
                    faults.append(f"{where}: includes \"{target}\" from '{to}', a folder on no floor")
                    continue
                if HEIGHT[to] > HEIGHT[folder]:
                    faults.append(f"{where}: '{folder}' includes \"{target}\" of the higher layer '{to}'")
                if to != folder:
                    edges.setdefault(folder, {}).setdefault(to, where)
    faults.extend(cycles(edges))
    return faults


def cycles(edges):
    """One line for every cycle of includes between folders."""
    found = []
    state = {}
    stack = []

    def visit(folder):
        state[folder] = "open"
        stack.append(folder)
        for to, where in sorted(edges.get(folder, {}).items()):
            if state.get(to) == "open":
                ring = stack[stack.index(to):] + [to]
                found.append(f"{where}: include cycle between folders: {' -> '.join(ring)}")
            elif to not in state:
                visit(to)
        stack.pop()
        state[folder] = "done"

    for folder in sorted(edges):
        if folder not in state:
            visit(folder)
    return found


def self_test():
    """Small trees, each with one fault the check must name."""
    trees = {
        "a lower layer including a higher one": {
            "src/synthesis/step.cpp": '#include "dialogue/loop.h"\n',
            "src/dialogue/loop.h": "",
        },
        "a cycle on one floor": {
            "src/export/a.h": '#include "analysis/b.h"\n',
            "src/analysis/b.h": '#include "export/a.h"\n',
        },
        "a folder on no floor": {
            "src/misc/x.h": '#include "console/console.h"\n',
            "src/console/console.h": "",
        },
        "a public header including a front end": {
            "include/lcladder/design.h": '#include "cli/command_line.h"\n',
            "src/cli/command_line.h": "",
        },
    }
    failures = 0
    for fault, files in trees.items():
        with tempfile.TemporaryDirectory() as root:
            for name, content in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as out:
                    out.write(content)
            if not check(root):
                print(f"missed: {fault}")
                failures += 1
    # And a tree in order passes.
    with tempfile.TemporaryDirectory() as root:
        for name, content in {
            "src/main.cpp": '#include "cli/command_line.h"\n',
            "src/cli/command_line.h": '#include "design/service.h"\n#include "cli/words.h"\n',
            "src/cli/words.h": "",
            "src/design/service.h": '#include "ladder/ladder.h"\n',
            "src/ladder/ladder.h": '#include "record/design_record.h"\n',
            "src/record/design_record.h": "",
        }.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(content)
        for fault in check(root):
            print(f"wrongly refused: {fault}")
            failures += 1
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print("usage: layer_order.py SOURCE_ROOT | --self-test", file=sys.stderr)
        return 2
    faults = check(arguments[0])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
