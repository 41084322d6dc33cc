#!/usr/bin/env python3
"""Checks that the DIAGNOSTICS section of a manual page lists the error table.

The table is the run-time's: error_table.h gives each error its number,
error_table.cpp its message, and the order of the entries there is the order
of the page. An entry that names a second error after its message is a second
message of that error's number, and is listed under that number. Errors of the RunTimeError kind carry the letter F, the
floating-point ones (FloatingPointError) the letter M.

In the page, each error is a .TP entry whose tag begins with the letter and
the number (F6501, M6104) and whose next line is the message, as the report
shows it after its "- ". Each italic part of that line stands for one "{}"
of the table's message, the place a run fills in.

    diagnostics_test.py --page man/lagtable.1 --source-dir .

Exit status 0 when page and table agree, 1 with the differences otherwise.
"""
import argparse
import difflib
import re
import sys
from pathlib import Path

LETTERS = {"RunTimeError": "F", "FloatingPointError": "M"}
PLACE = object()  # an italic part of a message line

STRING_LITERAL = r'"(?:[^"\\\n]|\\.)*"'
CPP_ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "?": "?", "0": "\0"}

# The roff escapes a message line may use, as the characters they print.
ROFF_ESCAPES = {
    r"\-": "-", r"\(aq": "'", r"\(dq": '"', r"\e": "\\", r"\&": "", r"\ ": " ",
    r"\(ti": "~", r"\(ha": "^", r"\(rs": "\\", r"\[aq]": "'", r"\[dq]": '"', r"\[ti]": "~", r"\[ha]": "^",
}


def find_one(source_dir, name):
    """The single file of that name in the run-time's folders (or anywhere)."""
    for root in (source_dir / "runtime", source_dir):
        found = [path for path in root.rglob(name) if "build" not in path.relative_to(source_dir).parts]
        if len(found) == 1:
            return found[0]
        if len(found) > 1:
            sys.exit(f"{name}: more than one in {root}: {', '.join(map(str, found))}")
    sys.exit(f"{name}: not found under {source_dir}")


def without_comments(code):
    """C++ text with its comments blanked out, string literals kept."""
    token = re.compile(STRING_LITERAL + r"|'(?:[^'\\\n]|\\.)*'|//[^\n]*|/\*.*?\*/", re.S)
    return token.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", code)


def decode_literals(text):
    """The value of one or more adjacent C++ string literals."""
    value = []
    for literal in re.findall(STRING_LITERAL, text):
        body = literal[1:-1]
        value.append(re.sub(r"\\(.)", lambda m: CPP_ESCAPES.get(m.group(1), m.group(1)), body))
    return "".join(value)


def error_numbers(header):
    """{kind: {enumerator: number}} from the enum classes of error_table.h."""
    numbers = {}
    code = without_comments(header.read_text())
    for kind in LETTERS:
        block = re.search(r"enum\s+class\s+" + kind + r"\b[^{]*\{(.*?)\}", code, re.S)
        if not block:
            sys.exit(f"{header}: no enum class {kind}")
        numbers[kind] = {name: int(value) for name, value in re.findall(r"(\w+)\s*=\s*(\d+)", block.group(1))}
    return numbers


def table_entries(header, table):
    """[(letter, number, message)] in the order of the entries of error_table.cpp."""
    numbers = error_numbers(header)
    code = without_comments(table.read_text())
    # The enumerator, then the first string literals in the same braces,
    # after any other fields, and the error a second message of a number is
    # reported as, when the entry names one after its message.
    entry = re.compile(r"\b(" + "|".join(LETTERS) + r")::(\w+)\s*,[^\"{};]*?((?:" + STRING_LITERAL +
                       r"\s*)+)(?:,\s*(?:" + "|".join(LETTERS) + r")::(\w+)\s*)?\}")
    entries = []
    for match in entry.finditer(code):
        kind, name, literals, reported_as = match.groups()
        for enumerator in (name, reported_as or name):
            if enumerator not in numbers[kind]:
                sys.exit(f"{table}: {kind}::{enumerator} has no number in {header}")
        entries.append((LETTERS[kind], numbers[kind][reported_as or name], decode_literals(literals)))
    if not entries:
        sys.exit(f"{table}: no entries found")
    return entries


def plain_message(line, where):
    """A message line of the page as text, each italic part as "{}"."""
    text, italic = [], False
    for part in re.split(r"(\\f(?:[BIRP1-4]|\(..|\[[^]]*\]))", line):
        if part.startswith("\\f"):
            italic = part[2:].strip("([]") in ("I", "BI", "2", "4")
        elif part and italic:
            if not text or text[-1] is not PLACE:
                text.append(PLACE)
        elif part:
            text.append(part)
    plain = "".join("{}" if part is PLACE else part for part in text)
    for escape, character in ROFF_ESCAPES.items():
        plain = plain.replace(escape, character)
    if "\\" in plain:
        sys.exit(f"{where}: an escape the test does not know in {line!r}")
    return plain


def page_entries(page):
    """[(letter, number, message)] of the .TP entries of the DIAGNOSTICS section."""
    lines = page.read_text().splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if re.match(r'\.SH\s+"?DIAGNOSTICS"?\s*$', line))
    except StopIteration:
        sys.exit(f"{page}: no DIAGNOSTICS section")
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH")), len(lines))
    tag = re.compile(r"^(?:\.B[RI]?\s+)?(?:\\f[BIRP])?([FM])(\d{4})\b")
    entries = []
    for i in range(start, end - 1):
        if lines[i].strip() != ".TP":
            continue
        match = tag.match(lines[i + 1])
        if not match:
            continue
        where = f"{page}:{i + 3}"
        message = lines[i + 2] if i + 2 < end else ""
        if not message.startswith("\\- "):
            sys.exit(f"{where}: the entry of {match.group(1)}{match.group(2)} has no message line starting with '\\- '")
        entries.append((match.group(1), int(match.group(2)), plain_message(message[3:], where)))
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, type=Path)
    parser.add_argument("--source-dir", required=True, type=Path)
    args = parser.parse_args()
    source_dir = args.source_dir.resolve()
    header, table = find_one(source_dir, "error_table.h"), find_one(source_dir, "error_table.cpp")

    def show(entries):
        return [f"{letter}{number}: {message}" for letter, number, message in entries]

    expected, listed = show(table_entries(header, table)), show(page_entries(args.page))
    if expected == listed:
        print(f"{args.page}: all {len(expected)} errors of {table.name}, in its order")
        return 0
    print(f"{args.page}: DIAGNOSTICS differs from {table} ('-' the table, '+' the page):")
    sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(expected, listed, "table", "page", lineterm="",
                                                                      n=1))
    return 1


if __name__ == "__main__":
    sys.exit(main())
