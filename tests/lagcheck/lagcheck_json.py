#!/usr/bin/env python3
"""lagcheck's JSON document against its manual page: the schema there, and
the example there, which is the bundled examples/TPM.TXT with the document
lagcheck writes for it, compared in full. The documents of a table of
other files (an absorbing chain, a periodic class, a chain of 13 states,
a matrix that is not stochastic, a reading that fails, a product that
overflows, one with warnings and bytes left unread) must each fit the
schema: every member it lists, in its order, of its type, and no member it
does not list; some must also say what their chain is (the stationary
distribution of each closed class, or no analyses at all for a table that
grows into asterisks). --json=FILE writes the same document to the file and leaves
the report on standard output.

    lagcheck_json.py --binary PATH --page man/lagcheck.1 --example examples/TPM.TXT

A Windows executable runs under the command in LAGTABLE_EMULATOR (a
;-separated list, as CMake writes it).
"""
import argparse
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from harness import emulator  # noqa: E402

PRIMITIVES = {"string", "integer", "number", "boolean", "null", "object"}

OTHER_FILES = {
    "gamblers_ruin": b"6 20\n1 0 0 0 0 0\n.75 0 .25 0 0 0\n0 .75 0 .25 0 0\n0 0 .75 0 .25 0\n"
                     b"0 0 0 .75 0 .25\n0 0 0 0 0 1\n",
    "periodic_class": b"4 5\n.5 .25 0 .25\n0 0 1 0\n0 .25 0 .75\n0 0 1 0\n",
    "thirteen_states": b"13 3\n" + b"".join(
        (" ".join("1" if j == (i + 1) % 13 else "0" for j in range(13)) + "\n").encode() for i in range(13)),
    "not_stochastic": b"2 3\n.5 .6\n-.5 1.5\n",
    "reading_fails": b"2 2\n.5 x\n.5 .5\n",
    "product_overflows": b"2 10\n1e200 1e200\n1e200 1e200\n",
    "no_states": b"0 5\n",
    "warnings_and_leftovers": b"2 2\n.9 .1 extra\n.5 .5\n\n1 1\n",
    "grows_into_asterisks": b"1 10\n1.9\n",
    "rows_summing_nearly_to_1": b"4 1000\n.26 .25 .24 .25\n.25 .24 .26 .26\n.26 .24 .26 .23\n.25 .26 .24 .25\n",
}
# Arguments beside --json, where a file needs them.
ARGUMENTS = {"grows_into_asterisks": ["--tolerance", "1"], "gamblers_ruin": ["--committor", "1:6"]}
ANALYSIS_KEYS = ["classes", "states", "stationary", "limits", "settling", "absorption", "passage_times",
                 "recurrence_times", "hitting", "committor", "summary"]


def stationary_of_classes(document):
    """stationary is the chain's one distribution, or null; each closed class has its own."""
    closed = [c for c in document["classes"] if c["closed"]]
    if any(c["stationary"] is None or len(c["stationary"]) != len(c["states"]) for c in closed):
        return "a closed class without its own stationary distribution"
    if any(c["stationary"] is not None for c in document["classes"] if not c["closed"]):
        return "a transient class with a stationary distribution"
    if len(closed) > 1:
        return None if document["stationary"] is None else "stationary given for a chain of several closed classes"
    if abs(sum(document["stationary"]) - 1) > 1e-12:
        return "stationary does not sum to 1"
    return None


def not_analysed(document):
    """lagtable's table grows into asterisks: no analysis is stated."""
    if document["outcome"]["analysed"] is not False:
        return "analysed is not false"
    if any(document[key] is not None for key in ANALYSIS_KEYS):
        return "an analysis key is not null"
    return None


def committor_of_ruin(document):
    """From each stake, reaching 5 coins before 0 is ending in the top: the hitting chance of the last state."""
    committor = document["committor"]
    if committor["from"] != [1] or committor["to"] != [6]:
        return "the committor's sets are not 1 and 6"
    if committor["probabilities"] != [row[5] for row in document["hitting"]]:
        return "the committor is not the chance of hitting state 6"
    return None


# What the documents of some files must say, beyond the schema.
CONTENT_CHECKS = {
    "example": [stationary_of_classes],
    "gamblers_ruin": [stationary_of_classes, committor_of_ruin],
    "periodic_class": [stationary_of_classes],
    "grows_into_asterisks": [not_analysed],
}


def roff_text(line):
    return line.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")


def blocks_after(lines, start):
    """The .EX blocks of the page from line index start, with the line before each (its mark)."""
    found = []
    for at in range(start, len(lines)):
        if lines[at] == ".EX":
            end = lines.index(".EE", at)
            mark = next((lines[k] for k in range(at - 1, -1, -1) if not lines[k].startswith((".PP", ".RS"))), "")
            found.append((mark, [roff_text(line) for line in lines[at + 1:end]]))
    return found


def page_parts(page):
    lines = page.read_text().splitlines()
    start = lines.index(".SS The JSON document")
    blocks = blocks_after(lines, start)
    schema = blocks[0][1]
    example_input = next(text for mark, text in blocks if mark == '.\\" example: file TPM.TXT')
    example_output = next(text for mark, text in blocks if mark == '.\\" example: output lagcheck \\-\\-json')
    return schema, "\n".join(example_input) + "\n", "\n".join(example_output) + "\n"


def split_top(text, separator):
    """text split at separator outside brackets and braces."""
    parts, depth, current = [], 0, ""
    for char in text:
        depth += char in "[{"
        depth -= char in "]}"
        if char == separator and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += char
    return parts + [current.strip()]


def parse_type(text):
    choices = split_top(text, "|")
    if len(choices) > 1:
        return ("choice", [parse_type(choice) for choice in choices])
    text = choices[0]
    if text.startswith("["):
        assert text.endswith("]"), text
        return ("array", parse_type(text[1:-1]))
    if text.startswith("{"):
        assert text.endswith("}"), text
        members = []
        for member in split_top(text[1:-1], ","):
            name, member_type = member.split(":", 1)
            members.append((name.strip(), parse_type(member_type)))
        return ("record", members)
    return ("name", text)


def parse_schema(lines):
    """The members by their paths, and the types, whose names begin with a capital."""
    paths, named = {}, {}
    for line in lines:
        name, text = line.split(None, 1)
        (named if name[0].isupper() else paths)[name] = parse_type(text)
    return paths, named


class Schema:
    def __init__(self, lines):
        self.paths, self.named = parse_schema(lines)

    def members(self, prefix):
        depth = prefix.count(".") + 1 if prefix else 0
        return [path for path in self.paths
                if path.count(".") == depth and (not prefix or path.startswith(prefix + "."))]

    def check(self, value, kind, where):
        tag, detail = kind
        if tag == "choice":
            errors = []
            for choice in detail:
                try:
                    self.check(value, choice, where)
                    return
                except AssertionError as error:
                    errors.append(str(error))
            raise AssertionError(f"{where}: {json.dumps(value)[:60]} is none of the choices ({'; '.join(errors)})")
        if tag == "array":
            assert isinstance(value, list), f"{where}: not an array"
            for at, element in enumerate(value):
                self.check(element, detail, f"{where}[{at}]")
            return
        if tag == "record":
            assert isinstance(value, dict), f"{where}: not an object"
            assert list(value) == [name for name, _ in detail], f"{where}: members {list(value)}"
            for name, member_type in detail:
                self.check(value[name], member_type, f"{where}.{name}")
            return
        if detail in self.named:
            self.check(value, self.named[detail], where)
        elif detail == "object":
            assert isinstance(value, dict), f"{where}: not an object"
            self.check_object(value, where)
        else:
            expected = {"string": str, "boolean": bool, "null": type(None)}.get(detail)
            if detail == "integer":
                assert isinstance(value, int) and not isinstance(value, bool), f"{where}: not an integer"
            elif detail == "number":
                assert isinstance(value, (int, float)) and not isinstance(value, bool), f"{where}: not a number"
            else:
                assert expected is not None, f"{where}: unknown type {detail}"
                assert isinstance(value, expected), f"{where}: not a {detail}"

    def check_object(self, value, prefix):
        members = self.members(prefix)
        names = [path.rsplit(".", 1)[-1] for path in members]
        assert list(value) == names, f"{prefix or 'document'}: members {list(value)}, schema {names}"
        for path in members:
            self.check(value[path.rsplit(".", 1)[-1]], self.paths[path], path)


def run(binary, folder, arguments):
    command = emulator() + [str(Path(binary).resolve())] + arguments
    return subprocess.run(command, cwd=folder, capture_output=True, check=False)


def text_of(output):
    return output.decode().replace("\r\n", "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--page", required=True, type=Path)
    parser.add_argument("--example", required=True, type=Path)
    options = parser.parse_args()
    schema_lines, example_input, example_output = page_parts(options.page)
    schema = Schema(schema_lines)
    failures = []
    if example_input != options.example.read_text():
        failures.append(f"the page's example is not {options.example}")
    with tempfile.TemporaryDirectory() as folder:
        Path(folder, "TPM.TXT").write_bytes(options.example.read_bytes())
        result = run(options.binary, folder, ["--json"])
        if text_of(result.stdout) != example_output or result.returncode != 0:
            failures.append("the example's document is not the page's:\n" + text_of(result.stdout))
        documents = {"example": result.stdout}
        for name, content in OTHER_FILES.items():
            Path(folder, "TPM.TXT").write_bytes(content)
            arguments = ARGUMENTS.get(name, [])
            documents[name] = run(options.binary, folder, ["--json"] + arguments).stdout
            report = run(options.binary, folder, arguments)
            to_file = run(options.binary, folder, ["--json=out.json"] + arguments)
            if Path(folder, "out.json").read_bytes() != documents[name] or to_file.stdout != report.stdout or \
                    to_file.returncode != report.returncode:
                failures.append(f"{name}: --json=FILE is not the document beside the report")
        for name, document in documents.items():
            try:
                parsed = json.loads(document)
                schema.check_object(parsed, "")
            except (AssertionError, ValueError) as error:
                failures.append(f"{name}: {error}")
                continue
            for check in CONTENT_CHECKS.get(name, []):
                problem = check(parsed)
                if problem:
                    failures.append(f"{name}: {problem}")
    for failure in failures:
        print(failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
