#!/usr/bin/env python3
"""Every text the programs ask the language file for is in the shipped
English file, in its section. Reads the sources, not the running programs:

  - message look-ups (Msg, GetMessage) need their key in [Messages];
  - component texts (Text, GetComponentText) need their section with the key
    asked for ("Caption" unless the call names another);
  - the layout tables: every picture button needs its section's Caption (the
    localize walk gives it the look-up's answer, its own name when missing),
    and so does every flat check box, and every label whose text nothing else
    sets (a design text with a letter in it, or a name no code uses);
  - the file itself: no section twice (only the last one counts, so a second
    [Messages] hides the first), no key twice in a section, and no key but
    Caption and Hint outside [Messages] (a message there is never found).

A look-up whose key is not written in the call (a table, a wrapper, a loop)
is read through INDIRECT below; one that is not listed there fails the
check, so a new way of asking for texts cannot slip past it.

  check_texts.py ROOT        check the tree at ROOT
  check_texts.py --self-test check a small made-up tree with one fault of each kind
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import source_scan as ss  # noqa: E402

LANGUAGE_FILE = "resources/Languages/english.lng"
COMPONENT_KEYS = ("caption", "hint")
# Controls the localize walk gives their text: picture buttons always (their
# name when the file has none), labels and flat check boxes from their section.
LOCALIZED_KINDS = ("TqeImageExpandButton", "TLabel", "TFlatCheckBox")


# Where the keys of an indirect look-up are written.
class Table:
    """The rows of a table variable: the field (name or position) of each
    row, or each element of a flat table; `when` keeps rows whose field has
    that text. Looked for in the look-up's file, else in the one file that
    defines it (or `file`)."""

    def __init__(self, name, field=None, when=None, file=None):
        self.name, self.field, self.when, self.file = name, field, when, file

    def keys(self, files, site):
        src = find_definition(files, site.rel, self.file, lambda s: s.initializer(self.name) is not None, self.name)
        element, parts = src.initializer(self.name)
        fields = None
        if isinstance(self.field, str) or self.when:
            struct_src = find_definition(files, src.rel, None, lambda s: s.struct_fields(element) is not None, element)
            fields = struct_src.struct_fields(element)
        found = []
        for part in parts:
            part = part.strip()
            if self.field is None:
                found += ss.literals(part)
                continue
            row = ss.group(part, 0)[0] if part.startswith("{") else [part]
            if self.when and cell(row, fields, self.when[0]) != self.when[1]:
                continue
            value = cell(row, fields, self.field)
            if value is not None:
                found += ss.literals(value)
        return found


class Calls:
    """The literal at argument `arg` of every call of a function or macro, in
    the look-up's file or (`anywhere`) in every file; with `column`, the
    argument is a braced list and each element's column counts."""

    def __init__(self, name, arg=0, column=None, anywhere=False):
        self.name, self.arg, self.column, self.anywhere = name, arg, column, anywhere

    def keys(self, files, site):
        found = []
        for src in files.values() if self.anywhere else [files[site.rel]]:
            for _, args in src.calls(self.name):
                if self.arg >= len(args):
                    continue
                if self.column is None:
                    value = ss.only_literal(args[self.arg])
                    found += [value] if value is not None else []
                    continue
                for element in ss.group(args[self.arg].strip(), 0)[0]:
                    row = ss.group(element.strip(), 0)[0]
                    found += ss.literals(row[self.column]) if self.column < len(row) else []
        return found


class Returns:
    """Every literal a function returns."""

    def __init__(self, name, file=None):
        self.name, self.file = name, file

    def keys(self, files, site):
        src = find_definition(files, site.rel, self.file, lambda s: s.function_body(self.name) is not None, self.name)
        body = src.function_body(self.name)
        return [k for m in re.finditer(r"\breturn\b([^;]*);", body) for k in ss.literals(m.group(1))]


class Loop:
    """The loop variable of the range-for before the look-up: a braced list
    of literals, or a table (with a structured binding, the variable's
    column of it)."""

    def __init__(self, var):
        self.var = var

    def keys(self, files, site):
        src = files[site.rel]
        header = None
        for m in re.finditer(r"\bfor\s*\(", src.text[: site.at]):
            parts, _ = ss.group(src.text, m.end() - 1)
            if parts and re.search(r"\b%s\b" % self.var, parts[0].split(":")[0]):
                header = parts[0]
        if header is None:
            raise LookupError("no range-for of %s before it" % self.var)
        decl, _, rng = header.partition(" : ")
        binding = re.search(r"\[([^\]]*)\]", decl)
        column = [n.strip() for n in binding.group(1).split(",")].index(self.var) if binding else None
        rng = rng.strip()
        if rng.startswith("{"):
            elements = ss.group(rng, 0)[0]
            if column is None:
                return [k for e in elements for k in ss.literals(e)]
            return [k for e in elements for k in ss.literals(ss.group(e.strip(), 0)[0][column])]
        return Table(rng, column).keys(files, site)


class Keys:
    """Keys the code builds at run time, written out here."""

    def __init__(self, *keys):
        self.found = list(keys)

    def keys(self, files, site):
        return self.found


class Constant:
    """A named wide string constant of the look-up's file."""

    def __init__(self, name):
        self.name = name

    def keys(self, files, site):
        value = files[site.rel].constant(self.name)
        if value is None:
            raise LookupError("no constant " + self.name)
        return [value]


# The language plumbing itself: the helpers that are the look-ups, and the
# localize walk, whose texts the layout rows give.
PLUMBING = "plumbing"
# The result list's column tables: a column's title is a message or a section.
RESULT_COLUMNS = ("kFileColumns", "kShortcutColumns", "kEmptyFolderColumns", "kGroupColumns")

INDIRECT = {
    ("foundation/ui/LocalizeRules.cpp", "GetComponentText", "t.name"): PLUMBING,
    ("main/tools/ToolDialogs.cpp", "GetMessage", "key"): PLUMBING,
    ("main/tools/ToolDialogs.cpp", "GetComponentText", "component"): PLUMBING,
    ("main/MainForm.cpp", "GetMessage", "key"): [Calls("Status")],
    ("main/MainTexts.cpp", "GetComponentText", "section"): [
        Calls("ComponentCaption"), Table("kAreaLinks", 0), Table("kCaptionedControls")],
    ("main/MainToolbar.cpp", "GetComponentText", "name"): [Loop("name")],
    ("main/logic/Results/ArchiveNotice.cpp", "GetMessage",
     'job==TArchiveJob::Backup?L"BackupFailed":L"sArchiveFailed"'): [Keys("BackupFailed", "sArchiveFailed")],
    ("main/logic/Scans/FileScan.cpp", "GetMessage",
     'mode==TScanMode::EmptyFolders?L"sNoEmptyFoldersFound":L"sNothingFound"'): [
        Keys("sNoEmptyFoldersFound", "sNothingFound")],
    ("main/logic/Privacy/PrivacyNotice.cpp", "GetMessage", "doneKey"): [
        Table("kSteps", "doneKey", file="main/tools/Privacy/PrivacyTool.cpp"),
        Table("kCookies", "doneKey", file="main/tools/Privacy/PrivacyTool.cpp")],
    ("foundation/core/Language.cpp", "GetMessage", "key"): [
        Calls("FailWith", anywhere=True), Calls("FailOn", anywhere=True),
        Keys("sSplitSizeOutOfRange", "sUnexpectedError", "RegistryUndoFolderNotMade", "RegistryUndoNotCreated",
             "RegistryUndoNotWritten", "RegistryUndoNoFreeName", "RegistryUndoNoFolder")],
    ("foundation/core/Functions.cpp", "GetMessage", "key"): [Calls("ErrorWording")],
    ("main/logic/SplitCombine/SplitCombine.cpp", "GetMessage", "key"): [Calls("Say", 1)],
    ("main/logic/PathRules.cpp", "GetMessage", "key"): [Calls("Say", 1)],
    ("main/logic/Backup/ZipHandle.cpp", "GetMessage", "key"): [Calls("Say")],
    ("main/logic/Backup/BackupRestore.cpp", "GetMessage", "key"): [Calls("Say")],
    ("main/logic/Backup/BackupArchive.cpp", "GetMessage", "key"): [Calls("Say")],
    ("main/logic/Registry/RemovalNotice.cpp", "GetMessage", "key"): [Calls("msg")],
    ("main/logic/Registry/RemovalNotice.cpp", "GetMessage", "KeptReasonKey(outcome,findings[i])"): [
        Returns("KeptReasonKey")],
    ("main/logic/Titles.cpp", "GetMessage", "kPageTitleKeys[i]"): [Table("kPageTitleKeys")],
    ("main/logic/Titles.cpp", "GetMessage", "kToolTitleKeys[i]"): [Table("kToolTitleKeys")],
    ("main/logic/Toolbar.cpp", "GetMessage", "TellAFriendBodyKey(windowsFamily)"): [Returns("TellAFriendBodyKey")],
    ("main/tools/ValidityList.cpp", "GetMessage", "key"): [Calls("CaptionMenuItems", 1, column=1, anywhere=True)],
    ("main/tools/FolderCleaner/FolderCleanerTool.cpp", "Msg", "key"): [Loop("key")],
    ("main/tools/FolderCleaner/FolderCleanerTool.cpp", "Msg", "RefusalMessageKey(added.refusal)"): [
        Returns("RefusalMessageKey")],
    ("main/tools/FolderCleaner/FolderCleanerTool.cpp", "Msg", "RefusalMessageKey(result.refusal)"): [
        Returns("RefusalMessageKey")],
    ("main/tools/Ftp/FtpTool.cpp", "Msg", "key"): [Calls("WithReason")],
    ("main/tools/Backup/BackupNotice.cpp", "Msg", "cancelledKey"): [Calls("ArchiveProblem", 2, anywhere=True)],
    ("main/tools/Privacy/CookieListForm.cpp", "GetComponentText", "name"): [Loop("name")],
    ("main/tools/Privacy/PrivacyTool.cpp", "Msg", "step.waitKey"): [
        Table("kSteps", "waitKey"), Table("kCookies", "waitKey")],
    ("main/tools/Registry/RegistryCleanerPage.cpp", "GetComponentText", "c.section"): [Table("kColumns", "section")],
    ("main/tools/Registry/RegistryTool.cpp", "GetComponentText", "radio->Name()"): [
        Keys("rdRegistryCleanerSimple", "rdRegistryCleanerAdvanced")],
    ("main/tools/Results/FilterForm.cpp", "GetComponentText", "name"): [Table("kCaptioned")],
    ("main/tools/Results/FilterOrganize.cpp", "Msg", "results::OrganizeFolderErrorKey(error)"): [
        Returns("OrganizeFolderErrorKey")],
    ("main/tools/Results/OrganizeForm.cpp", "GetMessage", "results::OrganizeFolderErrorKey(error)"): [
        Returns("OrganizeFolderErrorKey")],
    ("main/tools/Results/OrganizeForm.cpp", "GetComponentText", "name"): [Loop("name")],
    ("main/tools/Results/ResultActions.cpp", "Msg", "way.oneCaption"): [Table("kWays", "oneCaption")],
    ("main/tools/Results/ResultActions.cpp", "Msg", "way.tickedCaption"): [Table("kWays", "tickedCaption")],
    ("main/tools/Results/ResultActions.cpp", "Msg", "way.oneQuestion"): [Table("kWays", "oneQuestion")],
    ("main/tools/Results/ResultActions.cpp", "Msg", "way.tickedQuestion"): [Table("kWays", "tickedQuestion")],
    ("main/tools/Results/ResultActions.cpp", "Msg", "way.progress"): [Table("kWays", "progress")],
    ("main/tools/Results/ResultList.cpp", "GetMessage", "c.Key"): [
        Table(t, "Key", when=("IsMessage", "true")) for t in RESULT_COLUMNS],
    ("main/tools/Results/ResultList.cpp", "GetComponentText", "c.Key"): [
        Table(t, "Key", when=("IsMessage", "false")) for t in RESULT_COLUMNS],
    ("main/tools/Results/ResultsTool.cpp", "GetComponentText", 'L"labProgress"+std::to_wstring(i+1)'): [
        Keys("labProgress1", "labProgress2", "labProgress3", "labProgress4")],
    ("main/tools/Results/ViewReportForm.cpp", "GetComponentText", "name"): [Loop("name")],
    ("main/tools/Scans/DuplicateGroupView.cpp", "GetMessage", "c.Key"): [Table("kGroupColumns", "Key")],
    ("main/tools/Scans/DuplicatesPage.cpp", "GetComponentText", "r->Name()"): [
        Keys("chkDupFileNameOnly", "chkDupFileNameAndSize")],
    ("main/tools/Scans/OptionsPages.cpp", "GetMessage", "JunkEntryErrorKey(error)"): [Returns("JunkEntryErrorKey")],
    ("main/tools/Scans/ScansTool.cpp", "GetMessage", "o.title"): [
        Table("kOptionsPages", "title", when=("titleIsMessage", "true"))],
    ("main/tools/Scans/ScansTool.cpp", "GetComponentText", "o.title"): [
        Table("kOptionsPages", "title", when=("titleIsMessage", "false"))],
    ("main/tools/Shutdown/ShutdownTool.cpp", "Msg", "kUnitMessages[kind]"): [Table("kUnitMessages")],
    ("main/tools/Startup/StartupTool.cpp", "Msg", "captionKey"): [Calls("MakeEditor")],
    ("main/tools/Startup/StartupTool.cpp", "Msg", "logKey"): [Calls("Report", 1)],
    ("main/tools/Tweaks/TweaksTool.cpp", "Msg", "r.message"): [Table("kSelectorRows", "message")],
    ("main/tools/Tweaks/TweaksTool.cpp", "GetComponentText", "name"): [Loop("name")],
    ("scheduler/MainForm.cpp", "GetMessage", "kTasks[t].nameMessage"): [Table("kTasks", "nameMessage")],
    ("scheduler/TaskPage.cpp", "GetMessage", "kvn::foldercleaner::RefusalMessageKey(refusal)"): [
        Returns("RefusalMessageKey")],
    ("scheduler/MainLayout.cpp", "GetMessage", "kTasks[t].buttonMessage"): [Table("kTasks", "buttonMessage")],
    ("scheduler/MainLayout.cpp", "GetMessage", "row.message"): [Table("kPrivacyRows", "message")],
    ("scheduler/MainLayout.cpp", "GetMessage", "kRuleCaptions[rule]"): [Table("kRuleCaptions")],
    ("scheduler/MainLayout.cpp", "GetComponentText", "kGroup"): [Constant("kGroup")],
    ("scheduler/MainLayout.cpp", "GetMessage", "day"): [Loop("day")],
    ("scheduler/MainLayout.cpp", "GetMessage", "key"): [Loop("key")],
}


def cell(row, fields, field):
    """The text of a field of a braced row: designated or by position."""
    for part in row:
        m = re.match(r"\s*\.(\w+)\s*=\s*(.*)$", part, re.S)
        if m and m.group(1) == field:
            return m.group(2).strip()
    index = field if isinstance(field, int) else (fields.index(field) if fields and field in fields else None)
    if index is None or index >= len(row) or re.match(r"\s*\.\w+\s*=", row[index]):
        return None
    return row[index].strip()


def source_name(source):
    return getattr(source, "name", "")


def find_definition(files, own, named, test, what):
    if named:
        return files[named]
    if test(files[own]):
        return files[own]
    found = [s for s in files.values() if test(s)]
    if len(found) != 1:
        raise LookupError("%s is defined in %d files" % (what, len(found)))
    return found[0]


class Site:
    def __init__(self, rel, at, line, call, expr, key_name):
        self.rel, self.at, self.line, self.call, self.expr, self.key_name = rel, at, line, call, expr, key_name

    def where(self):
        return "%s:%d: %s(%s)" % (self.rel, self.line, self.call, self.expr)


# (call, what it asks for, number of arguments, only in files below) of each look-up
LOOKUPS = (
    ("Msg", "message", None, "main/"),
    ("GetMessage", "message", 1, ""),
    ("Text", "component", 1, "main/"),
    ("GetComponentText", "component", 2, ""),
)
DIRECT = re.compile(r'\s*(?:L"(?:[^"\\]|\\.)*"|[\w.>-]+\s*\?\s*L"(?:[^"\\]|\\.)*"\s*:\s*L"(?:[^"\\]|\\.)*")\s*')


def read_language(path):
    """(sections as {section: {key: value}}, faults of the file's structure)."""
    with open(path, "rb") as f:
        text = f.read().decode("cp1252")
    sections, seen_sections, faults, current, name = {}, {}, [], None, None
    for number, line in enumerate(re.split(r"\r\n|\r|\n", text), 1):
        line = line.strip(" \t\x00\x0b\x0c\x1a")
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            name = line[1:-1].strip()
            if name.lower() in seen_sections:
                faults.append("%s:%d: section [%s] again (line %d): only this one counts" %
                              (LANGUAGE_FILE, number, name, seen_sections[name.lower()]))
            seen_sections[name.lower()] = number
            current = sections[name.lower()] = {}
            continue
        if current is None or "=" not in line:
            continue
        key = line.split("=", 1)[0].strip()
        if key.lower() in current:
            faults.append("%s:%d: key %s again in [%s]" % (LANGUAGE_FILE, number, key, name))
        if name.lower() != "messages" and key.lower() not in COMPONENT_KEYS:
            faults.append("%s:%d: key %s stands in [%s]: a message belongs in [Messages], a control's text "
                          "is its Caption or Hint" % (LANGUAGE_FILE, number, key, name))
        current[key.lower()] = line.split("=", 1)[1].strip()
    return sections, faults


def lookup_sites(files):
    for rel, src in files.items():
        for call, asks, argc, below in LOOKUPS:
            if not rel.startswith(below):
                continue
            for at, args in src.calls(call):
                member = src.text[:at].rstrip().endswith((".", "->"))
                if (argc is not None and len(args) != argc) or (call in ("Msg", "Text") and member):
                    continue
                if call == "Msg" and not args:
                    continue
                key_name = "Caption"
                if call == "GetComponentText":
                    key_name = ss.only_literal(args[1])
                expr = re.sub(r"\s+", "", args[0]) if not DIRECT.fullmatch(args[0]) else None
                yield asks, Site(rel, at, ss.line_of(src.text, at), call, expr or args[0].strip(), key_name), expr


def check(root):
    sections, faults = read_language(os.path.join(root, LANGUAGE_FILE))
    messages = sections.get("messages", {})
    files = {rel: ss.Source(root, rel) for rel in ss.sources(root)}

    def need(asks, key, key_name, where):
        if not key:
            return
        if asks == "message":
            if key.lower() not in messages:
                faults.append("%s: message %s is not in [Messages]" % (where, key))
        elif key.lower() not in sections:
            faults.append("%s: section [%s] is missing" % (where, key))
        elif key_name is None:
            faults.append("%s: the key of [%s] is not written in the call" % (where, key))
        elif key_name.lower() not in sections[key.lower()]:
            faults.append("%s: [%s] has no %s" % (where, key, key_name))

    used = set()
    for asks, site, indirect in lookup_sites(files):
        if indirect is None:
            for key in ss.literals(site.expr):
                need(asks, key, site.key_name, site.where())
            continue
        entry = (site.rel, site.call, indirect)
        used.add(entry)
        sources = INDIRECT.get(entry)
        if sources is None:
            faults.append("%s: cannot tell which keys this look-up takes; say where they are in INDIRECT of %s" %
                          (site.where(), os.path.basename(__file__)))
            continue
        if sources == PLUMBING:
            continue
        keys = []
        for source in sources:
            try:
                keys += source.keys(files, site)
            except (LookupError, ValueError, IndexError) as e:
                faults.append("%s: %s %s: %s" % (site.where(), type(source).__name__, source_name(source), e))
        if not keys:
            faults.append("%s: its entry in INDIRECT finds no keys" % site.where())
        for key in keys:
            need(asks, key, site.key_name, site.where())
    for entry in sorted(set(INDIRECT) - used):
        if os.path.isfile(os.path.join(root, entry[0])):
            faults.append("%s:0: no look-up %s(%s) any more: drop it from INDIRECT" % entry)

    rows = ss.layout_rows(root, files)
    mentions = name_mentions(files)
    for row in rows:
        where = "%s:%d: %s" % (row.rel, row.line, row.kind)
        if row.kind not in LOCALIZED_KINDS:
            continue
        if row.name is None:
            faults.append("%s: cannot read the row's name" % where)
            continue
        if row.kind == "TLabel":
            design = ss.only_literal(row.field("caption") or "") or ""
            if (design and not re.search(r"[A-Za-z]", design)) or (not design and mentions.get(row.name, 0) > 1):
                continue   # punctuation, or a text its form's code sets
        need("component", row.name, "Caption", "%s %s" % (where, row.name))
    return sorted(dict.fromkeys(faults), key=fault_order)


def fault_order(fault):
    m = re.match(r"([^:]*):(\d+):", fault)
    return (m.group(1), int(m.group(2))) if m else (fault, 0)


def name_mentions(files):
    """How often each wide literal is written in the sources."""
    counts = {}
    for src in files.values():
        for key in ss.WIDE.findall(src.text):
            counts[key] = counts.get(key, 0) + 1
    return counts


def self_test():
    files = {
        LANGUAGE_FILE: "[btnGo]\r\nCaption=Go\r\n[labTitle]\r\nCaption=Title\r\n[Messages]\r\nsKnown=Known\r\n"
                       "sAgain=1\r\nsAgain=2\r\nsYes=Yes\r\n[btnStray]\r\nCaption=x\r\nsLost=Lost\r\n"
                       "[BTNGO]\r\nCaption=Go\r\n[labHint]\r\nHint=only a hint\r\n",
        "main/A.cpp": 'void F() {\n  Msg(L"sKnown");\n  Msg(L"sMissing", {x});\n'
                      '  lang.GetMessage(flag ? L"sYes" : L"sNo");\n  ::GetMessage(&m, 0, 0, 0);\n'
                      '  Text(L"labHint");\n  lang.GetComponentText(L"labTitle", L"Hint");\n'
                      '  Msg(table[i].key);\n}\nstd::wstring Msg(std::wstring_view key);\n',
        "main/B.cpp": 'const TLayoutItem kLayout[] = {\n'
                      '  {.name = L"btnGo", .make = Make<TqeImageExpandButton>, .tag = 2},\n'
                      '  {.name = L"btnNoText", .make = Make<TqeImageExpandButton>},\n'
                      '  {.name = L"labWords", .make = Make<TLabel>, .caption = L"Some words"},\n'
                      '  {.name = L"labColon", .make = Make<TLabel>, .caption = L":"},\n'
                      '  {.name = L"labSetByCode", .make = Make<TLabel>},\n'
                      '  Check(L"chkMade"),\n};\n'
                      'TLayoutItem Check(const wchar_t* name) {\n'
                      '  return {.name = name, .make = Make<TFlatCheckBox>};\n}\n'
                      'void G() { Get<TLabel>(L"labSetByCode").SetCaption(L""); }\n',
        "main/C.cpp": 'struct TRow {\n  const wchar_t* button;\n  const wchar_t* key;\n};\n'
                      'const TRow kRows[] = {{L"btnA", L"sKnown"}, {.button = L"btnB", .key = L"sTableGone"}};\n'
                      'void H() { for (const TRow& r : kRows) Msg(r.key); }\n'
                      'void Ask(const wchar_t* key) { Msg(key); }\n'
                      'const std::pair<const wchar_t*, const wchar_t*> kItems[] = {{L"m1", L"sLoopGone"}};\n'
                      'void J() {\n  Ask(L"sAskGone");\n'
                      '  for (auto [item, key] : kItems) lang.GetMessage(key);\n}\n'
                      'const wchar_t* Why(int e) {\n  if (e) return L"sReturnGone";\n  return L"sKnown";\n}\n'
                      'void K() { Msg(Why(1)); }\n',
    }
    indirect = {
        ("main/C.cpp", "Msg", "r.key"): [Table("kRows", "key")],
        ("main/C.cpp", "Msg", "key"): [Calls("Ask")],
        ("main/C.cpp", "GetMessage", "key"): [Loop("key")],
        ("main/C.cpp", "Msg", "Why(1)"): [Returns("Why")],
        ("main/C.cpp", "Msg", "gone"): [Keys("sKnown")],
    }
    expected = [
        "main/A.cpp:3: Msg(L\"sMissing\"): message sMissing is not in [Messages]",
        "main/A.cpp:4: GetMessage(flag ? L\"sYes\" : L\"sNo\"): message sNo is not in [Messages]",
        "main/A.cpp:6: Text(L\"labHint\"): [labHint] has no Caption",
        "main/A.cpp:7: GetComponentText(L\"labTitle\"): [labTitle] has no Hint",
        "main/A.cpp:8: Msg(table[i].key): cannot tell which keys this look-up takes; say where they are in "
        "INDIRECT of check_texts.py",
        "main/B.cpp:3: TqeImageExpandButton btnNoText: section [btnNoText] is missing",
        "main/B.cpp:4: TLabel labWords: section [labWords] is missing",
        "main/B.cpp:7: TFlatCheckBox chkMade: section [chkMade] is missing",
        "main/C.cpp:0: no look-up Msg(gone) any more: drop it from INDIRECT",
        "main/C.cpp:6: Msg(r.key): message sTableGone is not in [Messages]",
        "main/C.cpp:7: Msg(key): message sAskGone is not in [Messages]",
        "main/C.cpp:11: GetMessage(key): message sLoopGone is not in [Messages]",
        "main/C.cpp:17: Msg(Why(1)): message sReturnGone is not in [Messages]",
        LANGUAGE_FILE + ":8: key sAgain again in [Messages]",
        LANGUAGE_FILE + ":12: key sLost stands in [btnStray]: a message belongs in [Messages], "
                        "a control's text is its Caption or Hint",
        LANGUAGE_FILE + ":13: section [BTNGO] again (line 1): only this one counts",
    ]
    global INDIRECT
    kept, INDIRECT = INDIRECT, indirect
    try:
        with tempfile.TemporaryDirectory() as root:
            ss.write_tree(root, files)
            got = check(root)
    finally:
        INDIRECT = kept
    return ss.self_test_verdict(expected, got)


def main(argv):
    return ss.run(argv, __doc__, check, self_test, "every text the programs ask for is in the English language file",
                  "%d text(s) the programs ask for are not where the English language file keeps them")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
