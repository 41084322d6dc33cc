#!/usr/bin/env python3
"""Runs the examples of a manual page or of the README against the built
programs and compares what they print with what the document shows, so
that no example can drift from the programs.

    examples_test.py --document man/lagtable.1 --lagtable PATH --lagcheck PATH --lagplot PATH --lagfit PATH
                     --lagsim PATH
    examples_test.py --document README.md ...

How a document's examples are found and marked
-----------------------------------------------
CMake runs this test once for each page man/*.1 and for README.md, so a
new page is covered as soon as it is there. An example block is a literal
block of the document: in a manual page the lines between .nf and .fi or
between .EX and .EE; in the README a fenced block (``` ... ```). Every block
of a manual page, and every fenced block of the README that has no
language (``` alone, or ```text) or begins with "$ ", must be one of:

  a transcript   a block whose first line that is not empty begins with
                 "$ ". It needs no mark and is always run: each "$ " line
                 is a command for sh, the lines after it up to the next
                 "$ " line are what it prints (standard output and error
                 together). So a new example written as a transcript is
                 picked up by itself.
  a marked block the line just before the block (in a manual page, before
                 its .RS, .PP or .nf/.EX; in the README, before the fence)
                 is a mark:
                   manual page   .\\" example: WHAT
                   README        <!-- example: WHAT -->
                 where WHAT is one of
                   file NAME           the block is the text of the file NAME,
                                       written to the example folder;
                   output COMMAND      the block is exactly what COMMAND
                                       prints;
                   output-part COMMAND the block's lines stand, in a run of
                                       whole lines, in what COMMAND prints
                                       (for "the report reads, in part");
                   result NAME after COMMAND
                                       COMMAND is run (what it prints is not
                                       compared), then the block is the text
                                       of the file NAME;
                   not run             the block is not compared (a command
                                       whose output is not shown, a form, a
                                       sketch).
                 A "file" mark may give the file's text itself, for a file
                 the document does not show, and then marks no block: in a
                 manual page each following line ".\\" | TEXT" is one line
                 of it; in the README the lines of the comment after the
                 mark are its lines, up to "-->", less the indentation of
                 the mark (so that a mark inside a list item keeps it).

A block that is neither fails the test with a note of how to mark it: a
new example always gets a decision.

All examples of one document run in order, in one fresh folder, as a reader
following the document would run them; the folder holds a copy of the
project's examples/ folder, and the commands find lagtable, lagcheck,
lagplot, lagfit and lagsim on the PATH as the built programs (under LAGTABLE_EMULATOR, a
;-separated command as CMake writes it, when it is set). Text is compared
after roff's escapes are read (\\- as -, \\(aq as ', \\e as \\, ...), with
CR LF read as LF on both sides; a file's text ends with a line end. In a
manual page \\[charN] (N below 256) stands for the byte N, so that a file's
text may hold any byte.
"""
import argparse
import difflib
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import List, Optional

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "support"))
from harness import emulator  # noqa: E402

PROGRAMS = ("lagtable", "lagcheck", "lagplot", "lagfit", "lagsim")

ROFF_ESCAPES = {
    "\\-": "-", "\\(aq": "'", "\\(dq": '"', "\\e": "\\", "\\&": "", "\\%": "", "\\ ": " ",
    "\\fB": "", "\\fI": "", "\\fR": "", "\\fP": "", "\\(em": "\u2014", "\\(en": "\u2013",
    "\\(ti": "~", "\\(rs": "\\",
}
ROFF_ESCAPE = re.compile(r"\\(\[char\d+\]|\(..|f.|.)")
ROFF_MARK = re.compile(r'^\.\\"\s*example:\s*(.*)$')
ROFF_FILE_LINE = re.compile(r'^\.\\" \|(?: (.*))?$')
README_MARK = re.compile(r"^\s*<!--\s*example:\s*(.*?)\s*(-->)?\s*$")
FENCE = re.compile(r"^(\s*)```(\S*)\s*$")


class DocumentError(Exception):
    pass


@dataclass
class Block:
    line: int  # where it starts in the document, for messages
    lines: List[str]
    mark: Optional[str] = None


@dataclass
class InlineFile:
    line: int
    name: str
    lines: List[str] = field(default_factory=list)


def roff_text(text, line_number):
    def replace(match):
        escape = match.group(0)
        number = re.fullmatch(r"\\\[char(\d+)\]", escape)
        if number and int(number.group(1)) < 256:  # one byte, written as it is (surrogateescape)
            code = int(number.group(1))
            return chr(code) if code < 128 else chr(0xDC00 + code)
        if escape not in ROFF_ESCAPES:
            raise DocumentError(f"line {line_number}: the escape {escape} in an example is not known to this test")
        return ROFF_ESCAPES[escape]
    return ROFF_ESCAPE.sub(replace, text)


def read_manual_page(text):
    """The page's blocks and inline files, in their order."""
    items = []
    mark = None
    inline = None
    block = None
    for number, line in enumerate(text.splitlines(), start=1):
        if block is not None:
            if line in (".fi", ".EE"):
                items.append(block)
                block = None
            elif line.startswith('.\\"'):
                continue
            elif line.startswith("."):
                raise DocumentError(f"line {number}: the request {line.split()[0]} inside an example block")
            else:
                block.lines.append(roff_text(line, number))
            continue
        if inline is not None:
            file_line = ROFF_FILE_LINE.match(line)
            if file_line:
                inline.lines.append(roff_text(file_line.group(1) or "", number))
                continue
            if inline.lines:  # the mark gave the file's text: it marks no block
                items.append(inline)
                mark = None
            inline = None
        found = ROFF_MARK.match(line)
        if found:
            mark = found.group(1).strip()
            if mark.startswith("file "):
                inline = InlineFile(number, mark.split(None, 1)[1])
            continue
        if line in (".nf", ".EX"):
            block = Block(number + 1, [], mark)
            mark = None
        elif mark is not None and not re.match(r"^\.(PP|RS|RE|IP|TP|sp|br)\b", line):
            raise DocumentError(f"line {number}: the mark 'example: {mark}' is not followed by a block")
    if block is not None:
        raise DocumentError(f"line {block.line}: an example block without its end")
    return items


def read_readme(text):
    """The README's plain fenced blocks and inline files, in their order."""
    items = []
    mark = None
    lines = text.splitlines()
    at = 0
    while at < len(lines):
        line = lines[at]
        found = README_MARK.match(line)
        if found:
            what = found.group(1)
            if found.group(2):
                mark = what
            elif what.startswith("file "):  # the file's lines follow, up to -->, indented as the mark
                inline = InlineFile(at + 1, what.split(None, 1)[1])
                indent = line[:len(line) - len(line.lstrip())]
                at += 1
                while at < len(lines) and lines[at].strip() != "-->":
                    inline.lines.append(lines[at][len(indent):] if lines[at].startswith(indent) else lines[at])
                    at += 1
                items.append(inline)
            else:
                raise DocumentError(f"line {at + 1}: the mark 'example: {what}' is not closed on its line")
            at += 1
            continue
        fence = FENCE.match(line)
        if fence:
            indent, language = fence.groups()
            start = at + 1
            at += 1
            body = []
            while at < len(lines) and not FENCE.match(lines[at]):
                body.append(lines[at][len(indent):] if lines[at].startswith(indent) else lines[at].lstrip())
                at += 1
            if at == len(lines):
                raise DocumentError(f"line {start}: a fenced block without its end")
            first = next((text for text in body if text.strip()), "")
            if language in ("", "text") or mark is not None or first.startswith("$ "):
                items.append(Block(start + 1, body, mark))
            mark = None
        elif mark is not None and line.strip():
            raise DocumentError(f"line {at + 1}: the mark 'example: {mark}' is not followed by a block")
        at += 1
    return items


def text_of(lines):
    return "".join(line + "\n" for line in lines)


def plain(data):
    return data.decode("utf-8", errors="replace").replace("\r\n", "\n")


class Folder:
    """The example folder, with the programs on the PATH."""

    def __init__(self, path, programs):
        self.path = Path(path)
        bin_folder = self.path.parent / "bin"
        bin_folder.mkdir()
        for name, binary in programs.items():
            wrapper = bin_folder / name
            wrapper.write_text("#!/bin/sh\nexec " + shlex.join(emulator() + [os.path.abspath(binary)]) + ' "$@"\n')
            wrapper.chmod(wrapper.stat().st_mode | stat.S_IXUSR)
        self.environment = dict(os.environ, PATH=f"{bin_folder}{os.pathsep}{os.environ.get('PATH', '')}", LC_ALL="C")

    def run(self, command):
        completed = subprocess.run(["sh", "-c", command], cwd=self.path, env=self.environment,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   timeout=300)
        return plain(completed.stdout)

    def write(self, name, text):
        (self.path / name).write_bytes(text.encode("utf-8", errors="surrogateescape"))

    def read(self, name):
        path = self.path / name
        return plain(path.read_bytes()) if path.is_file() else f"(no file {name})\n"


def difference(expected, actual):
    return "".join(difflib.unified_diff(expected.splitlines(keepends=True), actual.splitlines(keepends=True),
                                        "the document", "the programs"))


def transcript(block, folder):
    """Each command of the transcript with what it printed, against what the block shows."""
    problems = []
    lines = block.lines
    start = next(i for i, line in enumerate(lines) if line.strip())
    if any(line.strip() for line in lines[:start]):
        raise DocumentError(f"line {block.line}: a transcript that does not begin with a command")
    commands = [i for i in range(start, len(lines)) if lines[i].startswith("$ ")]
    for position, i in enumerate(commands):
        end = commands[position + 1] if position + 1 < len(commands) else len(lines)
        expected = text_of(lines[i + 1:end])
        actual = folder.run(lines[i][2:])
        if actual != expected:
            problems.append(f"line {block.line + i}: {lines[i]}\n{difference(expected, actual)}")
    return problems


def run_block(block, folder):
    mark = block.mark
    if mark is None:
        if any(line.strip() for line in block.lines) and next(
                line for line in block.lines if line.strip()).startswith("$ "):
            return transcript(block, folder)
        return [f"line {block.line}: an example block that is neither a transcript nor marked; mark it as "
                "examples_test.py describes (file, output, output-part, result or not run)"]
    what, _, rest = mark.partition(" ")
    expected = text_of(block.lines)
    if what == "not" and rest == "run":
        return []
    if what == "file" and rest:
        folder.write(rest, expected)
        return []
    if what in ("output", "output-part") and rest:
        actual = folder.run(rest)
        if what == "output" and actual == expected:
            return []
        if what == "output-part" and any(actual.splitlines()[i:i + len(block.lines)] == block.lines
                                         for i in range(len(actual.splitlines()) - len(block.lines) + 1)):
            return []
        return [f"line {block.line}: {mark}\n{difference(expected, actual)}"]
    result = re.fullmatch(r"(\S+) after (.+)", rest) if what == "result" else None
    if result:
        folder.run(result.group(2))
        actual = folder.read(result.group(1))
        return [] if actual == expected else [f"line {block.line}: {mark}\n{difference(expected, actual)}"]
    raise DocumentError(f"line {block.line}: the mark 'example: {mark}' is not one this test knows")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--document", required=True)
    for program in PROGRAMS:
        parser.add_argument(f"--{program}", required=True)
    arguments = parser.parse_args()
    document = Path(arguments.document)
    text = document.read_text(encoding="utf-8")
    try:
        items = read_readme(text) if document.suffix == ".md" else read_manual_page(text)
        problems = []
        with tempfile.TemporaryDirectory(prefix="examples-") as scratch:
            (Path(scratch) / "work").mkdir()
            folder = Folder(Path(scratch) / "work", {name: getattr(arguments, name)
                                                      for name in PROGRAMS})
            shutil.copytree(Path(__file__).resolve().parent.parent / "examples", Path(scratch) / "work" / "examples")
            for item in items:
                if isinstance(item, InlineFile):
                    folder.write(item.name, text_of(item.lines))
                else:
                    problems += run_block(item, folder)
    except DocumentError as error:
        print(f"{document.name}: {error}")
        return 1
    for problem in problems:
        print(f"{document.name}: {problem}")
    blocks = sum(isinstance(item, Block) for item in items)
    print(f"{document.name}: {blocks} example blocks, {len(problems)} differ from the programs")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
