#!/usr/bin/env python3
"""Fails when two C++ sources compiled as one file define the same file-local name.

A group file includes many sources into one compilation: a static function, a name in an
anonymous namespace or a namespace-scope constant of one source is then visible in the sources
after it, where an overload of the same name is chosen silently, or one name hides the other.

    check-file-local-names.py [--stamp FILE] (SOURCE... | --group-file FILE | --list FILE)

--group-file reads the sources from a group file's #include lines, --list from a file with one
path a line. Only sources that exist and are not generated into build folders (Qt's generated
files handle their own names) are read. With --stamp the file is written when nothing clashes.
"""
import argparse
import os
import re
import sys

KEYWORDS = {
    "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "final", "float", "for", "friend",
    "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr",
    "operator", "override", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast",
    "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while",
}
TYPE_KEYS = {"class", "struct", "union", "enum"}

TOKEN = re.compile(r"""
    (?P<raw>R"(?P<delim>[^()\\\s]{0,16})\((?:.|\n)*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|->|\[\[|\]\]|[{}()\[\];,<>=*&~:.?!+\-/%^|])
""", re.VERBOSE)


SKIPPED = re.compile(r"""
    (?P<directive>^[ \t]*\#(?:[^\n\\]|\\.)*)
  | (?P<line>//[^\n]*)
  | (?P<block>/\*.*?(?:\*/|\Z))
  | (?P<raw>(?<![\w])R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
""", re.VERBOSE | re.DOTALL | re.MULTILINE)


def strip_comments_and_directives(text):
    """Text without comments and preprocessor lines, each string and character literal one empty
    string; line breaks kept, for the line numbers."""
    def replace(match):
        kind = match.lastgroup
        if kind == "delim":
            kind = "raw"
        breaks = "\n" * match.group(0).count("\n")
        if kind in ("raw", "string", "char"):
            return '""' + breaks
        return breaks or " "
    return SKIPPED.sub(replace, text)


def tokens(text):
    line = 1
    pos = 0
    for match in TOKEN.finditer(text):
        line += text.count("\n", pos, match.start())
        pos = match.start()
        kind = match.lastgroup
        if kind in ("raw", "string", "char"):
            yield ('""', line)
        elif kind == "delim":
            yield ('""', line)
        else:
            yield (match.group(0), line)


def strip_attributes_and_macros(statement):
    """The statement without [[attributes]] and leading upper-case macro calls such as
    Q_DECLARE_METATYPE(...), which end without a semicolon."""
    out = []
    i = 0
    while i < len(statement):
        text = statement[i][0]
        if text == "[[":
            while i < len(statement) and statement[i][0] != "]]":
                i += 1
            i += 1
            continue
        out.append(statement[i])
        i += 1
    while (len(out) >= 3 and re.fullmatch(r"[A-Z][A-Z0-9_]+", out[0][0]) and out[1][0] == "("):
        depth, j = 0, 1
        while j < len(out):
            if out[j][0] == "(":
                depth += 1
            elif out[j][0] == ")":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        out = out[j + 1:]
    return out


def top_level(statement):
    """(index, text, line) of the statement's tokens outside parentheses, brackets and template
    argument lists (a "<" after a name, before any "="); the outer parentheses themselves count."""
    depth = 0
    angle = 0
    assigned = False
    previous = None
    for index, (text, line) in enumerate(statement):
        if text in ("(", "["):
            if depth == 0 and angle == 0:
                yield index, text, line
            depth += 1
        elif text in (")", "]"):
            depth -= 1
            if depth == 0 and angle == 0:
                yield index, text, line
        elif depth == 0:
            if text == "<" and not assigned and (
                    angle or previous == "template"
                    or (previous and re.fullmatch(r"[A-Za-z_]\w*", previous) and previous not in KEYWORDS)):
                angle += 1
            elif text == ">" and angle:
                angle -= 1
            elif angle == 0:
                if text == "=":
                    assigned = True
                yield index, text, line
        previous = text


def declared_name(statement, stop):
    """The declared name of a namespace-scope declaration: the name before the first top-level
    token in `stop`, unless it is qualified (a member or another namespace's entity)."""
    previous = None
    for index, text, line in top_level(statement):
        if text in stop:
            break
        previous = (index, text, line)
    if previous is None:
        return None
    index, text, line = previous
    if not re.fullmatch(r"[A-Za-z_]\w*", text) or text in KEYWORDS:
        return None
    if index > 0 and statement[index - 1][0] in ("::", "~", "operator"):
        return None
    return text, line


def file_local_names(path):
    """(name, kind, line) of each name the file defines at namespace scope that is local to the
    file: in an anonymous namespace, static, or a const/constexpr variable."""
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = strip_comments_and_directives(handle.read())
    found = []
    # Each open scope: "anonymous", "namespace" (named, or extern "C"), or "other" (a class, a
    # function body or an initializer, whose contents are not namespace-scope declarations).
    scopes = []
    # The names each open named namespace adds to the enclosing path.
    names = []
    statement = []

    def in_namespace_scope():
        return all(scope in ("anonymous", "namespace") for scope in scopes)

    def anonymous():
        return "anonymous" in scopes

    def record(kind, named):
        if named:
            path = "::".join(part for part in names if part)
            found.append((named[0], kind, named[1], path))

    def declaration(parts, ended_by_body):
        parts = strip_attributes_and_macros(parts)
        if not parts:
            return
        words = [text for _, text, _ in top_level(parts)]
        if len(words) < 2:
            return
        if words[0] in ("typedef", "static_assert", "return"):
            return
        if words[0] == "template":
            words = words[1:]
        if words and words[0] == "using":
            if anonymous() and len(words) > 2 and words[2] == "=":
                record("alias of " + " ".join(words[3:]), (words[1], parts[0][1]))
            return
        if words[0] == "extern" and "static" not in words:
            return
        type_keyword = next((w for w in words if w in TYPE_KEYS), None)
        static = "static" in words
        constant = "const" in words or "constexpr" in words
        if type_keyword and not any(w in ("(", "=") for w in words):
            if anonymous() and ended_by_body:
                named = declared_name(parts, {"final", ":", "{"})
                record("type", named)
            return
        local = anonymous() or static
        first_paren = words.index("(") if "(" in words else None
        first_assign = words.index("=") if "=" in words else None
        if first_paren is not None and (first_assign is None or first_paren < first_assign):
            # A function (or a variable with a parenthesised initializer).
            named = declared_name(parts, {"("})
            if named and (local or (constant and not ended_by_body)):
                record("function" if ended_by_body or not constant else "constant", named)
            return
        if local or (constant and "inline" not in words):
            named = declared_name(parts, {"=", "{", "[", ";", ","})
            record("constant" if constant else "variable", named)

    for text, line in tokens(text):
        if text == "{":
            if in_namespace_scope():
                parts = strip_attributes_and_macros(statement)
                words = [t for _, t, _ in top_level(parts)]
                if "namespace" in words:
                    after = [w for w in words[words.index("namespace") + 1:] if w != "::"]
                    scopes.append("namespace" if after else "anonymous")
                    names.append("::".join(after))
                    statement = []
                    continue
                if words[:2] == ["extern", '""'] and len(words) == 2:
                    scopes.append("namespace")
                    names.append("")
                    statement = []
                    continue
                if "=" in words or (words and words[-1] not in (")", "const", "noexcept", "override",
                                                                "final", "mutable")
                                    and not any(w in TYPE_KEYS for w in words)
                                    and "(" not in words and "->" not in words):
                    # An initializer: the declaration goes on after it.
                    scopes.append("initializer")
                    statement.append((text, line))
                    continue
                declaration(statement, ended_by_body=True)
                statement = []
                scopes.append("other")
                continue
            scopes.append("other")
            continue
        if text == "}":
            if scopes:
                closed = scopes.pop()
                if closed in ("anonymous", "namespace"):
                    names.pop()
                if closed == "initializer":
                    statement.append((text, line))
            continue
        if scopes and scopes[-1] == "initializer":
            continue
        if not in_namespace_scope():
            continue
        if text == ";":
            declaration(statement, ended_by_body=False)
            statement = []
            continue
        statement.append((text, line))
    # A name declared and later defined in one file counts once.
    unique = {}
    for name, kind, line, path in found:
        key = (name, path)
        if key not in unique or (unique[key][0] != "function" and kind == "function"):
            unique[key] = (kind, line)
    return [(name, kind, line, path) for (name, path), (kind, line) in unique.items()]


def clash(first, second):
    """Whether two files' definitions of one name meet: one's namespace is the other's or encloses
    it (where the inner one hides the outer from code in the inner namespace). Aliases of one type
    may repeat."""
    (_, kind_a, _, path_a), (_, kind_b, _, path_b) = first, second
    if kind_a.startswith("alias of ") and kind_a == kind_b:
        return False
    inner, outer = (path_a, path_b) if len(path_a) >= len(path_b) else (path_b, path_a)
    return outer == "" or inner == outer or inner.startswith(outer + "::")


def sources_of_group_file(path):
    sources = []
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            match = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
            if match:
                sources.append(match.group(1))
    return sources


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sources", nargs="*")
    parser.add_argument("--group-file")
    parser.add_argument("--list")
    parser.add_argument("--skip-under", action="append", default=[],
                        help="ignore sources below this folder (generated files)")
    parser.add_argument("--stamp")
    args = parser.parse_args()
    sources = list(args.sources)
    name = "the given sources"
    if args.group_file:
        sources += sources_of_group_file(args.group_file)
        name = os.path.basename(args.group_file)
    if args.list:
        with open(args.list, encoding="utf-8") as handle:
            sources += [line.strip() for line in handle if line.strip()]
        name = os.path.basename(args.list)
    skipped = [os.path.join(os.path.abspath(folder), "") for folder in args.skip_under]
    owners = {}
    for source in sources:
        if any(os.path.abspath(source).startswith(folder) for folder in skipped):
            continue
        if not os.path.isfile(source):
            print(f"{name}: {source} does not exist", file=sys.stderr)
            return 2
        for local, kind, line, path in file_local_names(source):
            owners.setdefault(local, []).append((source, kind, line, path))
    clashes = {}
    for local, where in owners.items():
        meeting = set()
        for i, first in enumerate(where):
            for second in where[i + 1:]:
                if first[0] != second[0] and clash(first, second):
                    meeting.update((first, second))
        if meeting:
            clashes[local] = sorted(meeting, key=where.index)
    if clashes:
        print(f"{name}: file-local names defined in more than one source of one compilation "
              f"(rename one of each, or keep the file out of the group):", file=sys.stderr)
        for local in sorted(clashes):
            print(f"  {local}:", file=sys.stderr)
            for source, kind, line, path in clashes[local]:
                where = f" in namespace {path}" if path else ""
                print(f"    {source}:{line} ({kind}{where})", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as handle:
            handle.write(f"{len(sources)} sources, {len(owners)} file-local names, no clash\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
