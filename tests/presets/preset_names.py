#!/usr/bin/env python3
"""Every preset that the README and the documents name exists.

Reads README.md and docs/*.md for the commands that take a preset
(`cmake --preset`, `cmake --build --preset`, `ctest --preset`,
`cpack --preset`, `cmake --workflow --preset`) and checks each name against
the presets of that kind in CMakePresets.json and the files it includes;
hidden presets cannot be named on a command line, so they do not count.
Prints every name that is missing, with its place, and fails.
"""

import argparse
import json
import pathlib
import re
import sys

KINDS = {
    "configure": "configurePresets",
    "build": "buildPresets",
    "test": "testPresets",
    "package": "packagePresets",
    "workflow": "workflowPresets",
}

# The command, then the options before --preset that choose its kind.
COMMAND = re.compile(
    r"\b(?P<tool>cmake|ctest|cpack)(?P<mode>\s+--(?:build|workflow))?\s+--preset(?:=|\s+)(?P<name>[A-Za-z0-9_.-]+)"
)


def kind_of(tool, mode):
    if tool == "ctest":
        return "test"
    if tool == "cpack":
        return "package"
    if mode:
        return mode.strip().removeprefix("--")
    return "configure"


def presets_of(path, seen=None):
    """The visible presets of each kind in the file and the files it includes."""
    seen = set() if seen is None else seen
    path = path.resolve()
    names = {kind: set() for kind in KINDS}
    if path in seen:
        return names
    seen.add(path)
    document = json.loads(path.read_text(encoding="utf-8"))
    for kind, key in KINDS.items():
        for preset in document.get(key, []):
            if not preset.get("hidden", False):
                names[kind].add(preset["name"])
    for included in document.get("include", []):
        for kind, more in presets_of(path.parent / included, seen).items():
            names[kind] |= more
    return names


def mentions(document):
    """(line, kind, name, command text) for every preset the document names."""
    text = document.read_text(encoding="utf-8")
    for match in COMMAND.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, kind_of(match["tool"], match["mode"]), match["name"], match[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", type=pathlib.Path, required=True)
    arguments = parser.parse_args()
    source = arguments.source_dir
    presets = presets_of(source / "CMakePresets.json")
    documents = [source / "README.md", *sorted((source / "docs").glob("**/*.md"))]

    missing = []
    named = 0
    for document in documents:
        for line, kind, name, command in mentions(document):
            named += 1
            if name not in presets[kind]:
                place = document.relative_to(source)
                missing.append(f"{place}:{line}: `{command}`: CMakePresets.json has no {kind} preset {name}")
    if named == 0:
        print("no command with a preset found in the README or docs/: the pattern no longer matches them")
        return 1
    for message in missing:
        print(message)
    if missing:
        return 1
    print(f"{named} preset names in the README and docs/, each one a preset of its kind")
    return 0


if __name__ == "__main__":
    sys.exit(main())
