#!/usr/bin/env python3
"""The layers as a build fact: reads every #include of the sources and fails
when a layer reaches above itself.

  foundation/core   window-free; includes only itself (and no window-kit
                    system header such as commctrl.h)
  foundation/ui     the window layer; includes core, never a program
  <program>/logic/  window-free logic of a program (main/logic, main/logic/<Tool>,
  <program>/core/   scheduler/core, ...): no foundation/ui, no window file
  scheduler/        never the main program's window files

A quoted include is resolved as the compiler does (the including file's own
folder, then the source roots); one that names no file of the tree is
reported, so a rule cannot be dodged by a spelling the check does not know.

  check_layers.py ROOT        check the tree at ROOT
  check_layers.py --self-test check a small made-up tree with one fault of each kind
"""
import os
import re
import sys
import tempfile

SOURCE_DIRS = ("foundation", "main", "scheduler")
# The targets' include folders; the tree's root too ("scheduler/core/..."
# names the scheduler's core, "core/..." alone being the foundation's).
INCLUDE_ROOTS = ("foundation", "main", "scheduler", "")
SOURCE_EXTS = (".h", ".hpp", ".c", ".cpp", ".inl")
WINDOW_FREE_FOLDERS = ("logic", "core")               # below a program folder
# System headers of the window kit (common controls, dialogs, themes).
WINDOW_SYSTEM_HEADERS = ("commctrl.h", "commdlg.h", "richedit.h", "uxtheme.h", "windowsx.h")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    """The layer of a file given relative to the root, with forward slashes."""
    parts = rel.split("/")
    if parts[0] == "foundation":
        return {"core": "core", "ui": "ui"}.get(parts[1], "foundation")
    program = parts[0]   # main, scheduler
    if any(p in WINDOW_FREE_FOLDERS for p in parts[1:-1]):
        return program + "-logic"
    return program + "-window"


def window_free(layer):
    return layer == "core" or layer.endswith("-logic")


def fault(source_layer, target_layer):
    """Why source may not include target; None when it may."""
    program, _, kind = source_layer.partition("-")
    if source_layer == "core" and target_layer != "core":
        return "the window-free core includes " + target_layer
    if source_layer == "ui" and target_layer not in ("core", "ui"):
        return "the window layer includes the program file of " + target_layer
    if kind == "logic" and (target_layer == "ui" or target_layer.endswith("-window")):
        return "window-free logic includes window code (" + target_layer + ")"
    if program == "scheduler" and target_layer == "main-window":
        return "the scheduler includes the main program's window code"
    return None


def resolve(root, source_rel, quote, name):
    """The included file relative to root, or None when the tree has none."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(source_rel), name))
    # The file's own program (or the foundation) first: "logic/X.h" of the
    # scheduler is its own logic before the main program's.
    own = source_rel.split("/")[0]
    roots = [own] + [r for r in INCLUDE_ROOTS if r != own]
    candidates += [os.path.join(r, name) for r in roots]
    for c in candidates:
        c = os.path.normpath(c)
        if not c.startswith("..") and os.path.isfile(os.path.join(root, c)):
            return c.replace(os.sep, "/")
    return None


def check(root):
    faults = []
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith(SOURCE_EXTS):
                    continue
                rel = os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE_RE.match(line)
                        if not m:
                            continue
                        quote, name = m.groups()
                        target = resolve(root, rel, quote, name)
                        where = "%s:%d: %s" % (rel, number, name)
                        if target is None:
                            if quote == '"':
                                faults.append(where + ": names no file of the tree")
                            elif name.lower() in WINDOW_SYSTEM_HEADERS and window_free(layer_of(rel)):
                                faults.append(where + ": window-free code includes a window-kit header")
                            continue   # a system or library header
                        why = fault(layer_of(rel), layer_of(target))
                        if why:
                            faults.append(where + ": " + why)
    return faults


def self_test():
    files = {
        "foundation/core/A.h": "#include <windows.h>\n#include \"core/B.h\"\n",
        "foundation/core/B.h": "#include <CommCtrl.h>\n",
        "foundation/core/Bad.cpp": "#include \"ui/W.h\"\n",
        "foundation/ui/W.h": "#include \"core/A.h\"\n#include \"W2.h\"\n",
        "foundation/ui/W2.h": "#include <commctrl.h>\n",
        "foundation/ui/Bad.cpp": "#include \"MainForm.h\"\n",
        "main/MainForm.h": "#include \"ui/W.h\"\n#include \"logic/Nav.h\"\n",
        "main/logic/Nav.h": "#include \"core/A.h\"\n",
        "main/logic/Bad.cpp": "  #  include \"ui/W.h\"\n",
        "main/logic/Scans/Junk.cpp": "#include \"logic/Nav.h\"\n#include \"../../MainForm.h\"\n",
        "main/tools/Scans/Page.cpp": "#include \"MainForm.h\"\n#include \"logic/Scans/Junk.h\"\n",
        "main/logic/Scans/Junk.h": "",
        "main/logic/Missing.cpp": "#include \"logic/Nope.h\"\n",
        "scheduler/SchedForm.cpp": "#include \"ui/W.h\"\n#include \"core/Task.h\"\n#include \"MainForm.h\"\n",
        "scheduler/core/Task.h": "#include \"logic/Nav.h\"\n#include \"SchedForm.h\"\n",
        "scheduler/SchedForm.h": "",
    }
    expected = [
        "foundation/core/B.h:1: CommCtrl.h: window-free code includes a window-kit header",
        "foundation/core/Bad.cpp:1: ui/W.h: the window-free core includes ui",
        "foundation/ui/Bad.cpp:1: MainForm.h: the window layer includes the program file of main-window",
        "main/logic/Bad.cpp:1: ui/W.h: window-free logic includes window code (ui)",
        "main/logic/Missing.cpp:1: logic/Nope.h: names no file of the tree",
        "main/logic/Scans/Junk.cpp:2: ../../MainForm.h: window-free logic includes window code (main-window)",
        "scheduler/SchedForm.cpp:3: MainForm.h: the scheduler includes the main program's window code",
        "scheduler/core/Task.h:2: SchedForm.h: window-free logic includes window code (scheduler-window)",
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        got = check(root)
    if got != expected:
        print("self-test: expected\n  " + "\n  ".join(expected) + "\ngot\n  " + "\n  ".join(got))
        return 1
    print("self-test: every kind of fault found, nothing else")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for f in faults:
        print(f)
    if faults:
        print("%d include(s) break the layers" % len(faults))
        return 1
    print("every include keeps to its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
