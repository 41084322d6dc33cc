"""How the test scripts run the built programs: directly, or under the emulator of a cross build.

CMake hands the emulator to a script in LAGTABLE_EMULATOR as the ;-separated list it keeps the command in (for the
Windows executables, wine). A script imports this module by a path relative to its own file, so that it runs by
hand as well as under CTest:

    sys.dont_write_bytecode = True  # the import leaves no cache in the source tree
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
    from harness import emulator  # noqa: E402
"""

import os
from typing import List


def emulator() -> List[str]:
    """The command in front of a program: empty when the programs run directly."""
    return [part for part in os.environ.get("LAGTABLE_EMULATOR", "").split(";") if part]


def emulated() -> bool:
    """Whether the programs run under an emulator."""
    return bool(emulator())
