#!/usr/bin/env python3
"""The include-cycle check on small trees: each case writes a few files into
a temporary src/ and says whether the check must refuse the tree."""
import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]

CASES = [
    # The circle the engine once had: the link held its dispatcher by value,
    # and the dispatcher's code called back into the link.
    ("link and dispatcher include each other", {
        "irc/server_link.h": '#include "irc/dispatcher.h"\n',
        "irc/server_link.cpp": '#include "irc/server_link.h"\n',
        "irc/dispatcher.h": "class TIRCServerLink;\n",
        "irc/dispatcher.cpp": '#include "irc/dispatcher.h"\n#include "irc/server_link.h"\n',
    }, True),
    # The same through a third file, with the link in a sub-folder.
    ("link in a longer circle, in a sub-folder", {
        "irc/protocol/server_link.h": "",
        "irc/protocol/server_link.cpp": '#include "irc/state/target_list.h"\n',
        "irc/state/target_list.h": "",
        "irc/state/target_list.cpp": '#include "irc/commands/command_interpreter.h"\n',
        "irc/commands/command_interpreter.h": "",
        "irc/commands/command_interpreter.cpp": '#include "irc/protocol/server_link.h"\n',
    }, True),
    # Handlers include the link; the link's own files include none of theirs.
    ("the link included one way", {
        "irc/server_link.h": '#include "irc/line_routing.h"\n',
        "irc/server_link.cpp": '#include "irc/server_link.h"\n',
        "irc/line_routing.h": "", "irc/line_routing.cpp": '#include "irc/line_routing.h"\n',
        "irc/dispatcher.h": "", "irc/dispatcher.cpp": '#include "irc/server_link.h"\n',
    }, False),
    # A circle elsewhere is reported but does not fail the check.
    ("a circle without the link", {
        "irc/masked_modes.h": "", "irc/masked_modes.cpp": '#include "irc/masked_mode_performers.h"\n',
        "irc/masked_mode_performers.h": "",
        "irc/masked_mode_performers.cpp": '#include "irc/masked_modes.h"\n#include "irc/server_link.h"\n',
        "irc/server_link.h": "", "irc/server_link.cpp": "",
    }, False),
]

failures = 0
for name, files, refused in CASES:
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        if (run.returncode != 0) != refused:
            failures += 1
            print(f"FAIL {name}: exit {run.returncode}\n{run.stdout}")
        else:
            print(f"ok   {name}")
sys.exit(1 if failures else 0)
