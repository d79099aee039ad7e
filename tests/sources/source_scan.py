"""Reading the C++ sources as the checks beside this file need them: comments
blanked (lines kept), wide string literals, bracketed argument lists, calls,
table initializers, struct fields, function bodies and the rows of the form
layout tables. A small reader for the way this tree writes its code, not a
C++ parser: what it cannot follow, the checks report instead of guessing."""
import os
import re

SOURCE_DIRS = ("foundation", "main", "scheduler")
SOURCE_EXTS = (".h", ".cpp")
WIDE = re.compile(r'L"((?:[^"\\]|\\.)*)"')
IDENT = re.compile(r"[A-Za-z_]\w*")
OPENERS = {"(": ")", "{": "}", "[": "]"}


TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank_comments(text):
    """The text with every comment turned into blanks (line breaks kept);
    string and character literals are left as they are."""
    def blank(m):
        t = m.group(0)
        return t if t[0] in "\"'" else re.sub(r"[^\n]", " ", t)
    return TOKENS.sub(blank, text)


def skip_literal(text, i):
    """The index after the string or character literal that starts at i."""
    quote, j = text[i], i + 1
    while j < len(text) and text[j] != quote:
        j += 2 if text[j] == "\\" else 1
    return j + 1


def group(text, i):
    """text[i] opens a bracket: (parts split at top-level commas, index after
    the closing bracket). Parts keep their blanks."""
    close = OPENERS[text[i]]
    depth, j, start, parts = 0, i + 1, i + 1, []
    while j < len(text):
        c = text[j]
        if c in "\"'":
            j = skip_literal(text, j)
            continue
        if c in OPENERS:
            depth += 1
        elif c in ")]}":
            if depth == 0:
                parts.append(text[start:j])
                if len(parts) == 1 and not parts[0].strip():
                    parts = []
                return parts, j + 1
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:j])
            start = j + 1
        j += 1
    raise ValueError("unclosed bracket")


def literals(expr):
    return WIDE.findall(expr)


def only_literal(expr):
    """The text of an expression that is only wide literals (adjacent ones
    joined, as the compiler does), else None."""
    if not re.fullmatch(r'\s*(?:L"(?:[^"\\]|\\.)*"\s*)+', expr):
        return None
    return "".join(WIDE.findall(expr))


def line_of(text, i):
    return text.count("\n", 0, i) + 1


class Source:
    def __init__(self, root, rel):
        self.rel = rel
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            self.text = blank_comments(f.read())

    def calls(self, name):
        """(index of the name, arguments) of each call of name: not a
        declaration or definition of it. Member calls are included."""
        for m in re.finditer(r"(?<![\w~])%s\s*(?:<[^<>;()]*>)?\s*\(" % re.escape(name), self.text):
            if is_declaration(self.text, m.start()):
                continue
            args, _ = group(self.text, m.end() - 1)
            yield m.start(), args

    def initializer(self, name):
        """(type, rows) of the table variable name: the rows of an array (of
        std::array too), or the one row of a single struct; None when the
        file defines no such variable."""
        m = re.search(r"\b%s\s*(\[[^\]]*\]\s*)?=\s*\{" % re.escape(name), self.text)
        t = m and re.search(r"([\w:]+(?:\s*<[^;{}=]*>)?)[\s*]+$", self.text[max(0, m.start() - 200):m.start()])
        if not t:
            return None
        type_text, array = t.group(1), m.group(1) is not None
        parts = group(self.text, m.end() - 1)[0]
        element = re.search(r"\barray\s*<\s*([\w:]+)", type_text)
        if element:
            array, type_text = True, element.group(1)
            if len(parts) == 1 and parts[0].strip().startswith("{"):
                parts = group(parts[0].strip(), 0)[0]   # std::array's inner braces
        if not array:
            parts = ["{" + ",".join(parts) + "}"]
        return type_text.split("::")[-1], parts

    def struct_fields(self, type_name):
        """Member names of struct type_name in declaration order, or None."""
        m = re.search(r"\bstruct\s+%s\s*\{" % re.escape(type_name), self.text)
        if not m:
            return None
        body = self.text[m.end():group(self.text, m.end() - 1)[1] - 1]
        fields = []
        for decl in body.split(";"):
            decl = re.sub(r"=[^,]*", "", decl)   # default member values
            if "(" in decl or not decl.strip():
                continue
            for declarator in decl.split(","):
                names = IDENT.findall(declarator)
                if names:
                    fields.append(names[-1])
        return fields

    def function_body(self, name):
        """The text of the body of the function name defined here, or None."""
        for m in re.finditer(r"(?<![\w.>])%s\s*\(" % re.escape(name), self.text):
            if not is_declaration(self.text, m.start()):
                continue
            _, end = group(self.text, m.end() - 1)
            head = re.match(r"[\s\w:&*<>]*?\{", self.text[end:])
            if head:
                start = end + head.end() - 1
                return self.text[start:group(self.text, start)[1]]
        return None

    def constant(self, name):
        """The text of a constant wide string named name in this file, or None."""
        m = re.search(r"\b%s\s*(?:\[\s*\])?\s*=\s*L\"((?:[^\"\\]|\\.)*)\"" % re.escape(name), self.text)
        return m.group(1) if m else None


def is_declaration(text, i):
    """Whether the name at i is declared or defined there rather than
    called: a type (or a qualified name after a type) stands before it."""
    before = re.sub(r"(?:\w+\s*::\s*)+$", "", text[max(0, i - 200):i]).rstrip()
    if before.endswith(("::", ".", "->")):
        return False
    m = re.search(r"([\w>*&]+)$", before)
    return bool(m) and m.group(1) not in ("return", "co_return", "throw", "case", "else", "do")


def sources(root):
    """Every source file of the programs, relative to root with forward slashes."""
    found = []
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCE_EXTS):
                    found.append(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
    return found


class LayoutRow:
    def __init__(self, rel, line, name, kind, fields):
        self.rel, self.line, self.name, self.kind, self.fields = rel, line, name, kind, fields

    def field(self, key):
        return self.fields.get(key)


ROW_START = re.compile(r"\{\s*\.name\s*=")


def row_fields(parts):
    fields = {}
    for part in parts:
        m = re.match(r"\s*\.(\w+)\s*=\s*(.*?)\s*$", part, re.S)
        if m:
            fields[m.group(1)] = m.group(2)
    return fields


def row_kind(fields):
    m = re.fullmatch(r"Make<(\w+)>", fields.get("make", ""))
    return m.group(1) if m else None


def layout_rows(root, files):
    """Every row of the form layout tables: written out, or made by a helper
    function or macro whose row takes its name from a parameter. Rows whose
    name is neither a literal nor a constant of their file carry name None."""
    rows = []
    helpers = []   # (helper, index of the name parameter, fields of its row, template parameter)
    for rel, src in files.items():
        text = src.text
        for m in ROW_START.finditer(text):
            parts, _ = group(text, m.start())
            fields = row_fields(parts)
            owner = enclosing_helper(text, m.start())
            if owner and fields.get("name") in owner[1]:
                helpers.append((owner[0], owner[1].index(fields["name"]), fields, owner[2]))
                continue
            name = only_literal(fields.get("name", ""))
            if name is None and IDENT.fullmatch(fields.get("name", "")):
                name = src.constant(fields["name"])
            rows.append(LayoutRow(rel, line_of(text, m.start()), name, row_kind(fields), fields))
    for rel, src in files.items():
        for helper, index, fields, template in helpers:
            for at, args in src.calls(helper):
                if index >= len(args):
                    continue
                kind = row_kind(fields)
                if kind == template:
                    t = re.match(r"%s\s*<(\w+)>" % re.escape(helper), src.text[at:])
                    kind = t.group(1) if t else None
                rows.append(LayoutRow(rel, line_of(src.text, at), only_literal(args[index]), kind, fields))
    return rows


def enclosing_helper(text, i):
    """(name, parameter names, template parameter) of the function or macro
    that returns the row written at i, or None when the row stands in a table."""
    head = text[:i]
    m = None
    for m in re.finditer(r"(?:template\s*<\s*typename\s+(\w+)\s*>\s*)?TLayoutItem\s+(\w+)\s*\(|#define\s+(\w+)\s*\(", head):
        pass
    if not m:
        return None
    name = m.group(2) or m.group(3)
    params, end = group(text, m.end() - 1)
    body_open = text.find("{", end) if m.group(2) else end
    if m.group(2):
        body_end = group(text, body_open)[1]
        if not (body_open < i < body_end):
            return None
    else:
        # a macro reaches to its first line without a closing backslash
        macro_end = end
        for line in text[end:].split("\n"):
            macro_end += len(line) + 1
            if not line.rstrip().endswith("\\"):
                break
        if not (end <= i < macro_end):
            return None
    names = [IDENT.findall(p.split("=")[0])[-1] for p in params if IDENT.findall(p.split("=")[0])]
    return name, names, m.group(1)


def write_tree(root, files):
    """Writes a made-up tree for a self-test: {path below root: text}."""
    for rel, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        with open(os.path.join(root, rel), "w", newline="") as f:
            f.write(text)


def self_test_verdict(expected, got):
    if got != expected:
        print("self-test: expected\n  " + "\n  ".join(expected) + "\ngot\n  " + "\n  ".join(got))
        return 1
    print("self-test: every kind of fault found, nothing else")
    return 0


def run(argv, doc, check, self_test, passed, failed):
    """A check's command line: ROOT, or --self-test. `failed` takes the count."""
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(doc)
        return 2
    faults = check(argv[1])
    for f in faults:
        print(f)
    if faults:
        print(failed % len(faults))
        return 1
    print(passed)
    return 0
